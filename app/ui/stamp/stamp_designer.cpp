/*
 * Lets the user edit a stamp design with a live preview and ends with the drawn image in png_ or
 * with nothing. Edits from the form pass through showDesign(), which keeps design_, the preview
 * and the form in step. Saving draws the design and calls finish(); the close button, Cancel,
 * Escape and the window system's close all go through requestClose(), which may ask before it
 * calls finish() too. The flags saving_, asking_, leaving_ and finishing_ keep these paths from
 * overlapping. Depending on the window's width at construction, the form is a side panel or a page
 * covering the window.
 */
#include "ui/stamp/stamp_designer.h"

#include "async/awaiters.h"
#include "async/spawn.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/bar_roles.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/side_panel.h"
#include "ui/kit/surface_roles.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/stamp/stamp_designer_form.h"
#include "ui/stamp/stamp_designer_rules.h"
#include "ui/stamp/stamp_preview.h"
#include "ui/stamp/stamp_texts.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kPreviewSide = 220;
}  // namespace

// design_ is copied from initial_, so initial_ has to be declared before it in the class: members
// are initialised in the order of declaration.
StampDesigner::StampDesigner(const QString& appName, StampFonts fonts, DialogPresenter& dialogs, QWidget* window,
                             UiMotion motion, Renderer render)
    : QDialog(window, Qt::Dialog | Qt::FramelessWindowHint),
      dialogs_(dialogs),
      appName_(appName),
      fonts_(std::move(fonts)),
      render_(std::move(render)),
      initial_(StampDesignerRules::defaultDesign(appName)),
      design_(initial_) {
  setObjectName(QStringLiteral("stampDesigner"));
  setAccessibleName(StampTexts::kDesignerTitle);
  // The object must outlive its closing, because png_ is a member and finish() still writes
  // finishing_ after done() returns.
  setAttribute(Qt::WA_DeleteOnClose, false);
  QWidget* host = window != nullptr ? window->window() : nullptr;
  // Decided once, from the host window's width at this moment. Later resizes move the dialog but
  // do not switch between panel and page; without a host it is always a page.
  panel_ = host != nullptr && StampDesignerRules::showsPanel(host->width());
  sheet_ = new QWidget(this);
  sheet_->setObjectName(QStringLiteral("stampDesignerSheet"));
  sheet_->setAccessibleName(StampTexts::kDesignerTitle);
  setSurfaceRole(sheet_, SurfaceRole::plain);
  if (panel_) {
    // The dimmed window around the panel.
    setAccessibleName(StampTexts::kBuilderLabel);
    side_ = new SidePanel(*this, *sheet_, &StampDesignerRules::panelWidth, motion);
    connect(side_, &SidePanel::backdropClicked, this, [this] { spawn(requestClose()); });
  } else {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(sheet_);
  }

  auto* layout = new QVBoxLayout(sheet_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The back arrow belongs to the page form only. The panel gets a close button instead, and
  // closeButton_ points to whichever exists, so showSaving() can treat both alike.
  titleBar_ = new PageTitleBar(StampTexts::kDesignerTitle, {.back = !panel_}, this);
  if (panel_) {
    closeButton_ = titleBar_->addAction(QStringLiteral("closeButton"),
                                        Icons::icon(QStringLiteral("close"), QColor::fromRgb(theme_colors::kText)),
                                        StampTexts::kClose);
    connect(closeButton_, &QAbstractButton::clicked, this, [this] { spawn(requestClose()); });
  } else {
    closeButton_ = titleBar_->backButton();
    connect(titleBar_, &PageTitleBar::backClicked, this, [this] { spawn(requestClose()); });
  }
  layout->addWidget(titleBar_);

  preview_ = new StampPreview(true, this);
  preview_->setObjectName(QStringLiteral("stampPreview"));
  preview_->setFixedSize(kPreviewSide, kPreviewSide);
  auto* caption = new QLabel(StampTexts::kTransparent, this);
  setTextRole(caption, TextRole::caption);
  error_ = new QLabel(this);
  error_->setWordWrap(true);
  error_->setAlignment(Qt::AlignCenter);
  setTextRole(error_, TextRole::failureLine);
  error_->hide();
  layout->addSpacing(theme_metrics::kSpaceLarge);
  layout->addWidget(preview_, 0, Qt::AlignHCenter);
  layout->addSpacing(6);
  layout->addWidget(caption, 0, Qt::AlignHCenter);
  layout->addWidget(error_);

  form_ = new StampDesignerForm(this);
  layout->addWidget(form_, 1);
  // The form receives its own edit back through showDesign(), so its showDesign() must not emit
  // `edited` in turn, or the two would call each other again.
  connect(form_, &StampDesignerForm::edited, this, [this](const StampDesign& design) { showDesign(design); });
  layout->addWidget(makeActionBar());

  showDesign(design_);
  // The dialog has no frame and does not follow its window by itself, so it watches the window's
  // moves and resizes. The filter reports only later changes, hence the direct place() call that
  // follows.
  if (host != nullptr) host->installEventFilter(this);
  place();
  setStartingFocus(this, form_->centerField());
}

// Builds the foot of the sheet: Reset on the left, Cancel and Save on the right, held apart by the
// stretch.
QWidget* StampDesigner::makeActionBar() {
  auto* bar = new QWidget(this);
  // Named, so the bar's fill and line are its own and do not reach its buttons.
  bar->setObjectName(QStringLiteral("stampActionBar"));
  setBarRole(bar, BarRole::footBar);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(theme_metrics::kSpaceXLarge, theme_metrics::kSpaceLarge, theme_metrics::kSpaceXLarge,
                          theme_metrics::kSpaceLarge);
  reset_ = new QPushButton(Icons::icon(QStringLiteral("refresh"), QColor::fromRgb(theme_colors::kAccentText), 18),
                           StampTexts::kReset, bar);
  setButtonRole(reset_, ButtonRole::sheetSecondary);
  cancel_ = new QPushButton(StampTexts::kCancel, bar);
  setButtonRole(cancel_, ButtonRole::sheetSecondary);
  save_ = new QPushButton(Icons::icon(QStringLiteral("check"), QColor::fromRgb(theme_colors::kSurface), 18),
                          StampTexts::kSave, bar);
  setButtonRole(save_, ButtonRole::sheetSave);
  for (QPushButton* button : {reset_, cancel_, save_}) {
    pressOnEnter(button);
    // Push buttons in a QDialog are auto-default, so Enter in a text field could press one of
    // them; this turns that off.
    button->setAutoDefault(false);
  }
  row->addWidget(reset_);
  row->addStretch(1);
  row->addWidget(cancel_);
  row->addWidget(save_);
  connect(reset_, &QPushButton::clicked, this, &StampDesigner::reset);
  connect(cancel_, &QPushButton::clicked, this, [this] { spawn(requestClose()); });
  connect(save_, &QPushButton::clicked, this, [this] { spawn(save()); });
  return bar;
}

// Asks isHidden() rather than isVisible(), so the answer depends on the label's own state and not
// on whether the dialog is on screen. A text left from an earlier failure is not reported once the
// label is hidden.
QString StampDesigner::error() const { return error_->isHidden() ? QString() : error_->text(); }

void StampDesigner::showDesign(const StampDesign& design) {
  design_ = design;
  preview_->setDesign(design_, fonts_);
  form_->showDesign(design_, fonts_);
}

// Goes back to the default design without asking and clears an old failure line. It is made by the
// same call that made initial_, so a reset returns to the starting state.
void StampDesigner::reset() {
  if (saving_) return;
  error_->hide();
  showDesign(StampDesignerRules::defaultDesign(appName_));
}

// Locks the controls, draws the stamp and ends the dialog as accepted. If drawing fails, the
// controls come back, the failure line appears and the design is kept for another try. After
// success saving_ stays set, so close requests are ignored while the panel slides out.
Task<> StampDesigner::save() {
  if (saving_) co_return;
  showSaving(true);
  error_->hide();
  // One turn of the event loop, so "Saving…" is on screen while the stamp is drawn.
  co_await delay(std::chrono::milliseconds(0), this);
  try {
    // The drawing runs within this call and blocks the event loop until it returns. If it throws,
    // png_ keeps its former value.
    png_ = render_(design_, fonts_);
  } catch (const std::exception&) {
    showSaving(false);
    error_->setText(StampTexts::kRenderFailed);
    error_->show();
    co_return;
  }
  finish(QDialog::Accepted);
}

void StampDesigner::showSaving(bool saving) {
  saving_ = saving;
  // The casts bring the different button types to one pointer type, which the braced list needs.
  for (QWidget* control : {static_cast<QWidget*>(reset_), static_cast<QWidget*>(cancel_),
                           static_cast<QWidget*>(save_), static_cast<QWidget*>(closeButton_)})
    control->setEnabled(!saving);
  form_->setEditable(!saving);
  save_->setText(saving ? StampTexts::kSaving : StampTexts::kSave);
}

// The one gate for leaving without saving. It ignores requests while a save runs, while the
// question is already open (a second Escape does not stack another) and while the panel slides
// out.
Task<> StampDesigner::requestClose() {
  if (saving_ || asking_ || leaving_) co_return;
  if (isDirty()) {
    asking_ = true;
    DialogDescription question{.title = StampTexts::kDiscardTitle,
                               .text = StampTexts::kDiscardText,
                               .icon = DialogIcon::Warning,
                               .actions = {{StampTexts::kKeepEditing, false},
                                           {StampTexts::kDiscard, true, DialogActionRole::Primary}},
                               .dismissResult = false};
    QPointer<StampDesigner> self(this);
    const QVariant answer = co_await dialogs_.show(std::move(question));
    // The designer may have been destroyed while the question was open; its members must not be
    // touched then, not even to clear asking_.
    if (!self) co_return;
    asking_ = false;
    if (!answer.toBool()) co_return;
  }
  finish(QDialog::Rejected);
}

// Ends the dialog with `code`, after the slide-out when there is a visible panel and at once
// otherwise.
void StampDesigner::finish(int code) {
  auto end = [this, code] {
    // done() can bring about a close event. With the flag set, closeEvent() lets it pass instead
    // of turning it into a new close request.
    finishing_ = true;
    done(code);
    finishing_ = false;
  };
  if (side_ == nullptr || !isVisible()) {
    end();
    return;
  }
  // Set for the length of the animation, so that a further close request cannot start a second
  // ending.
  leaving_ = true;
  side_->slideOut([this, end] {
    leaving_ = false;
    end();
  });
}

// QDialog calls this for Escape. Overriding it sends the key through the same question as the
// buttons, and finish() calls done() directly, so it does not come back here.
void StampDesigner::reject() { spawn(requestClose()); }

void StampDesigner::closeEvent(QCloseEvent* event) {
  // The window system's close is a close request like any other; the dialog's own ending (which
  // may close the window) passes.
  if (finishing_ || !isVisible()) {
    QDialog::closeEvent(event);
    return;
  }
  // The event is refused first, because the answer comes later from a coroutine; if the user
  // agrees, finish() closes the dialog itself.
  event->ignore();
  spawn(requestClose());
}

// Only observes: the event is passed on, so the host window still handles its own move or resize.
bool StampDesigner::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize || event->type() == QEvent::Move) place();
  return QDialog::eventFilter(watched, event);
}

void StampDesigner::place() {
  QWidget* host = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  if (host == nullptr) return;
  // The dialog is a top-level window, so its geometry is in screen coordinates and the host's
  // corner has to be mapped. A host whose content starts at (100, 50) and measures 800 by 600
  // gives exactly that rectangle.
  const QRect area(host->mapToGlobal(QPoint(0, 0)), host->size());
  // The page covers the window; so does the panel's dimmed backdrop, the panel at its right edge.
  setGeometry(area);
  if (side_ != nullptr) side_->layOut();
}
