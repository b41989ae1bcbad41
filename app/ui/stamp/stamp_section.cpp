/*
 * Runs the settings card that shows the current stamp and lets the user design, upload or remove
 * one. Each button spawns a task that first checks busy_ and changeable_; the saving or removing
 * itself runs inside busyWith, which keeps the buttons disabled meanwhile. The picture does not
 * come from the result of a save: showStamp rebuilds it whenever stampImageNotifier reports a
 * change. The section can be destroyed during any wait, so the tasks hold a QPointer to it and
 * check that before touching a member again.
 */
#include "ui/stamp/stamp_section.h"

#include "async/spawn.h"
#include "base/errors.h"
#include "documents/stamp_file.h"
#include "state/app_state.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/dialog_presenter.h"
#include "flows/error_texts.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/stamp_image.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/stamp/stamp_designer.h"
#include "ui/stamp/stamp_designer_rules.h"
#include "ui/stamp/stamp_texts.h"

#include <QBoxLayout>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPushButton>

namespace {

constexpr int kStampBoxSide = 80;
constexpr int kOneRowWidth = 460;

QLabel* brokenStampIcon() {
  auto* icon = new QLabel;
  icon->setPixmap(Icons::icon(QStringLiteral("broken_image"), QColor::fromRgb(theme_colors::kMutedText), 40)
                      .pixmap(40, 40));
  icon->setFixedSize(kStampBoxSide, kStampBoxSide);
  icon->setAlignment(Qt::AlignCenter);
  return icon;
}

// The picked file's bytes, at most one byte past the size a stamp may have (so a huge file is
// refused by its size without being read whole).
QByteArray readPickedFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw AppError(StampTexts::kUnreadableFile);
  return file.read(kMaxStampFileBytes + 1);
}

}  // namespace

StampSection::StampSection(PageServices services, StampSaver& stamps, UiMotion motion, QWidget* parent)
    : SettingsCard(QStringLiteral("image"), StampTexts::kCardTitle, parent),
      s_(services),
      stamps_(stamps),
      motion_(motion),
      network_(new QNetworkAccessManager(this)) {
  setObjectName(QStringLiteral("stampCard"));
  stampRow_ = new QWidget(this);
  auto* row = new QHBoxLayout(stampRow_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(theme_metrics::kSpaceLarge);
  line_ = new QLabel(stampRow_);
  line_->setWordWrap(true);
  setTextRole(line_, TextRole::detail);
  row->addWidget(line_, 1);
  body()->addWidget(stampRow_);

  auto* buttonRow = new QWidget(this);
  // The row's own width never widens the card: on a narrow card the buttons stack instead.
  buttonRow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  buttons_ = new QBoxLayout(QBoxLayout::LeftToRight, buttonRow);
  buttons_->setContentsMargins(0, 0, 0, 0);
  buttons_->setSpacing(theme_metrics::kSpaceMedium);
  create_ = new QPushButton(Icons::icon(QStringLiteral("brush"), QColor::fromRgb(theme_colors::kSurface), 18),
                            StampTexts::kCreateStamp, buttonRow);
  create_->setObjectName(QStringLiteral("createStampButton"));
  setButtonRole(create_, ButtonRole::settingsAction);
  upload_ = new QPushButton(Icons::icon(QStringLiteral("file_upload"), QColor::fromRgb(theme_colors::kAccentText), 18),
                            StampTexts::kUploadStamp, buttonRow);
  upload_->setObjectName(QStringLiteral("uploadStampButton"));
  setButtonRole(upload_, ButtonRole::settingsSecondary);
  remove_ = new QPushButton(Icons::icon(QStringLiteral("delete"), QColor::fromRgb(theme_colors::kError), 18),
                            StampTexts::kRemove, buttonRow);
  remove_->setObjectName(QStringLiteral("removeStampButton"));
  setButtonRole(remove_, ButtonRole::sheetRemove);
  // Equal stretches at both ends keep the buttons centred while they stand in one row.
  buttons_->addStretch(1);
  for (QPushButton* button : {create_, upload_, remove_}) {
    pressOnEnter(button);
    buttons_->addWidget(button);
  }
  buttons_->addStretch(1);
  body()->addWidget(buttonRow);

  connect(create_, &QPushButton::clicked, this, [this] { spawn(createStamp()); });
  connect(upload_, &QPushButton::clicked, this, [this] { spawn(pickAndUploadStamp()); });
  connect(remove_, &QPushButton::clicked, this, [this] { spawn(removeStamp()); });
  s_.state.stampImageNotifier.addListener(this, [this] { showStamp(); });
  // The line's text and the visibility of Remove are set only in showStamp, so this first call
  // completes the card.
  showStamp();
}

StampDesigner* StampSection::designer() const { return designer_.data(); }

// Affects the buttons and the checks at the start of the tasks; a save that is already running
// goes on.
void StampSection::setChangeable(bool changeable) {
  changeable_ = changeable;
  applyState();
}

// A missing value and one of blanks only both count as no stamp. The image widget is built anew on
// each call.
void StampSection::showStamp() {
  const QString source = s_.state.stampImageNotifier.value().value_or(QString()).trimmed();
  const bool present = !source.isEmpty();
  if (image_ != nullptr) image_->deleteLater();
  // Cleared at once, because without a new stamp the pointer would otherwise still lead to the
  // deleted widget at the next change.
  image_ = nullptr;
  if (present) {
    image_ = new StampImage(source, QSize(kStampBoxSide, kStampBoxSide), brokenStampIcon(), network_, stampRow_);
    image_->setObjectName(QStringLiteral("stampImage"));
    // The constructor gave stampRow_ a QHBoxLayout, which the cast relies on. Index 0 puts the
    // picture before the text.
    static_cast<QHBoxLayout*>(stampRow_->layout())->insertWidget(0, image_, 0, Qt::AlignVCenter);
  }
  line_->setText(present ? StampTexts::kStampShown : StampTexts::kNoStamp);
  upload_->setText(present ? StampTexts::kChangeStamp : StampTexts::kUploadStamp);
  remove_->setVisible(present);
  applyState();
}

// Has to be called after every change of busy_ or changeable_, since the buttons do not follow the
// flags by themselves.
void StampSection::applyState() {
  for (QPushButton* button : {create_, upload_, remove_}) button->setEnabled(changeable_ && !busy_);
}

void StampSection::resizeEvent(QResizeEvent* event) {
  SettingsCard::resizeEvent(event);
  const bool oneRow = width() >= kOneRowWidth;
  const QBoxLayout::Direction direction = oneRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
  // At 460 px the buttons stand in a row, at 459 they stack. Resizes that stay on one side of that
  // width end here, so no further layout pass is queued for them.
  if (buttons_->direction() == direction) return;
  buttons_->setDirection(direction);
  for (QPushButton* button : {create_, upload_, remove_})
    button->setSizePolicy(oneRow ? QSizePolicy::Preferred : QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The card's height follows the new arrangement once the current layout pass is over.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // The button row is told first, then the card around it. With `this` as context, the
        // queued call is dropped if the card is destroyed before it runs.
        buttons_->parentWidget()->updateGeometry();
        updateGeometry();
      },
      Qt::QueuedConnection);
}

// Awaits `step` with the buttons disabled. It does not check busy_ itself; the callers do that
// before they start. A failure is either rethrown to the awaiting task or shown after
// `failurePrefix`, depending on whether the prefix is empty.
Task<> StampSection::busyWith(Task<> step, QString failurePrefix) {
  QPointer<StampSection> self(this);
  busy_ = true;
  applyState();
  std::exception_ptr failure;
  try {
    co_await std::move(step);
  } catch (...) {
    // Kept rather than handled here, so that success and failure both pass through the same lines
    // that release the buttons.
    failure = std::current_exception();
  }
  // The wait may have outlived the section, and its members must not be touched then.
  if (!self) co_return;
  busy_ = false;
  applyState();
  if (!failure) co_return;
  // A designed stamp that could not be kept goes to the application's error handler; a picked
  // file's failure is the user's to read.
  if (failurePrefix.isEmpty()) std::rethrow_exception(failure);
  // Rethrown only to be caught by type; an exception not derived from std::exception passes on to
  // the awaiting task.
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    s_.snackBars.showMessage(failurePrefix + userErrorText(error, ErrorForm::messageOnly));
  }
}

// With nothingBound the user gets no message. The two successes differ only in their text, and a
// failed cloud backup arrives here as a result, not as an exception.
void StampSection::report(StampSaveResult result) {
  switch (result) {
    case StampSaveResult::nothingBound:
      return;
    case StampSaveResult::savedOnDevice:
    case StampSaveResult::savedToCloud:
      s_.snackBars.showMessage(SnackBarMessage{
          .text = result == StampSaveResult::savedOnDevice ? StampTexts::kSavedOnDevice : StampTexts::kSavedToCloud,
          .background = QColor::fromRgb(theme_colors::kSuccessFill)});
      return;
    case StampSaveResult::cloudBackupFailed:
      s_.snackBars.showMessage(StampTexts::kCloudBackupFailed);
      return;
  }
}

Task<> StampSection::createStamp() {
  // busy_ is still false while the designer is open, as busyWith sets it only for the save; the
  // check of designer_ is what refuses a second designer.
  if (busy_ || !changeable_ || designer_) co_return;
  QPointer<StampSection> self(this);
  const StampFonts fonts{.family = font().family(),
                         .fallback = StampDesignerRules::fontFallback(s_.state.fontSettingsNotifier.value().urdu)};
  designer_ = new StampDesigner(s_.state.appNameNotifier.value(), fonts, s_.dialogs, window(), motion_);
  const int result = co_await s_.dialogs.show(designer_.data());
  if (!self) co_return;
  QByteArray png;
  // png() returns a reference into the designer, so the bytes are copied out before it is deleted.
  // The designer may also have been destroyed during the wait, which leaves `png` empty and ends
  // the task below.
  if (designer_) {
    png = designer_->png();
    designer_->deleteLater();
  }
  if (result != QDialog::Accepted || png.isEmpty()) co_return;
  // The coroutine gets everything as parameters because those are copied into its own frame,
  // whereas captures would stay in the lambda object. It reaches the section only through the
  // QPointer, but the StampSaver has to outlive the save.
  auto save = [](StampSaver* stamps, QByteArray bytes, QPointer<StampSection> section) -> Task<> {
    const StampSaveResult outcome = co_await stamps->save(std::move(bytes), QStringLiteral("png"));
    if (section) section->report(outcome);
  };
  Task<> saving = busyWith(save(&stamps_, std::move(png), self), QString());
  co_await std::move(saving);
}

// Unlike createStamp this also needs a non-blank scope owner, and without one it ends before
// opening the file dialog.
Task<> StampSection::pickAndUploadStamp() {
  if (busy_ || !changeable_ || s_.state.scopeOwnerUid.value_or(QString()).trimmed().isEmpty()) co_return;
  QPointer<StampSection> self(this);
  QPointer<QFileDialog> dialog = new QFileDialog(window(), StampTexts::kPickTitle);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilter(StampTexts::kPickFilter);
  const int result = co_await s_.dialogs.show(dialog.data());
  // The dialog is a child of the window and can be destroyed with it during the wait, so both
  // pointers are checked.
  if (!self || !dialog) co_return;
  // value(0) gives an empty path when nothing is selected, which the check below treats like a
  // cancelled dialog.
  const QString path = dialog->selectedFiles().value(0);
  dialog->deleteLater();
  if (result != QDialog::Accepted || path.isEmpty()) co_return;
  auto save = [](StampSaver* stamps, QString file, QPointer<StampSection> section) -> Task<> {
    // Reading inside the awaited step lets an unreadable file's AppError reach busyWith, which
    // shows it after the kFailedToSave prefix.
    const QByteArray bytes = readPickedFile(file);
    const StampSaveResult outcome = co_await stamps->saveFile(bytes, QFileInfo(file).fileName());
    if (section) section->report(outcome);
  };
  Task<> saving = busyWith(save(&stamps_, path, self), StampTexts::kFailedToSave);
  co_await std::move(saving);
}

// Asks no question and reports no success; with an empty prefix, busyWith rethrows a failure to
// this task.
Task<> StampSection::removeStamp() {
  if (busy_ || !changeable_) co_return;
  Task<> removing = busyWith(stamps_.remove(), QString());
  co_await std::move(removing);
}
