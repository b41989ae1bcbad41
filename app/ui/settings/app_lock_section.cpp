/*
 * Shows the app lock's state and runs the flows that change it. Stored settings come in through
 * load() and showSettings(), which set the card's fields, and applyState() turns those fields into
 * what the widgets show. The set-up and disable buttons start coroutines that wait for a dialog,
 * and the timeout box saves directly. Set-up ends in commit(), while the disable dialog removes
 * the lock itself and the card then reloads. The flags busy_ and dialogOpen_ keep these flows from
 * overlapping.
 */
#include "ui/settings/app_lock_section.h"

#include "access/app_lock_controller.h"
#include "async/spawn.h"
#include "state/app_lock_store.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/chip_roles.h"
#include "ui/kit/dialog_presenter.h"
#include "flows/error_texts.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/settings/app_lock_disable_dialog.h"
#include "ui/settings/app_lock_setup_dialog.h"
#include "ui/settings/app_lock_texts.h"
#include "ui/settings/app_lock_timeout_box.h"
#include "ui/settings/recovery_code_dialog.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>

namespace {

// Under this width of the card the two buttons stand one above the other.
constexpr int kSideBySideWidth = 420;

// Deletes a dialog of the card once its flow is done with it, unless it went with the card.
struct LockDialogCleanup {
  // Becomes null when the dialog is destroyed as a child of the card, so the destructor does not
  // touch a dead object.
  QPointer<QDialog> dialog;
  ~LockDialogCleanup() {
    // Deletion waits for the event loop, so a dialog whose own code is still on the stack is not
    // destroyed beneath it.
    if (dialog) dialog->deleteLater();
  }
};

}  // namespace

AppLockSection::AppLockSection(Services services, QWidget* parent)
    : SettingsCard(QStringLiteral("lock"), AppLockTexts::kTitle, parent), s_(services) {
  setObjectName(QStringLiteral("appLockCard"));
  chip_ = new QLabel(this);
  chip_->setObjectName(QStringLiteral("appLockChip"));
  addHeaderWidget(chip_);
  // Starts empty; applyState() fills in the line for the lock's state.
  line_ = qobject_cast<QLabel*>(addNote(QString()));

  timeout_ = AppLockTimeoutBox::make(this);
  timeout_->setObjectName(QStringLiteral("appLockTimeoutBox"));
  auto* timeoutLabel = new QLabel(AppLockTexts::kTimeout, this);
  timeoutLabel->setBuddy(timeout_);
  setTextRole(timeoutLabel, TextRole::fieldCaption);
  body()->addWidget(timeoutLabel);
  body()->addWidget(timeout_);
  // activated is sent for a user's choice and not for a change made in code, so showing the stored
  // timeout in showSettings() does not save it again.
  connect(timeout_, &QComboBox::activated, this, [this] { saveTimeout(AppLockTimeoutBox::chosen(timeout_)); });

  ownerOnly_ = qobject_cast<QLabel*>(addNote(AppLockTexts::kOwnerOnly));
  ownerOnly_->setObjectName(QStringLiteral("appLockOwnerOnly"));

  buttons_ = new QWidget(this);
  buttonRow_ = new QBoxLayout(QBoxLayout::LeftToRight, buttons_);
  buttonRow_->setContentsMargins(0, 0, 0, 0);
  buttonRow_->setSpacing(theme_metrics::kSpaceMedium);
  setUp_ = new QPushButton(buttons_);
  setUp_->setObjectName(QStringLiteral("appLockSetUpButton"));
  setButtonRole(setUp_, ButtonRole::settingsAction);
  disable_ = new QPushButton(Icons::icon(QStringLiteral("lock_open"), QColor::fromRgb(theme_colors::kError), 18),
                             AppLockTexts::kDisable, buttons_);
  disable_->setObjectName(QStringLiteral("appLockDisableButton"));
  setButtonRole(disable_, ButtonRole::settingsDangerOutlined);
  for (QPushButton* button : {setUp_, disable_}) {
    pressOnEnter(button);
    buttonRow_->addWidget(button, 1);
  }
  body()->addWidget(buttons_);
  connect(setUp_, &QPushButton::clicked, this, [this] { spawn(setUp()); });
  connect(disable_, &QPushButton::clicked, this, [this] { spawn(disable()); });

  // Comes last because applyState() reaches the chip, the note, the box and the buttons, which
  // must exist by then.
  load();
}

void AppLockSection::load() { showSettings(s_.store.loadAppLockSettings()); }

void AppLockSection::showSettings(const AppLockSettings& settings) {
  // A lock without a usable verifier does not lock anything: it shows as off.
  on_ = settings.hasCredentialVerifier();
  timeoutShown_ = settings.timeout;
  AppLockTimeoutBox::show(timeout_, timeoutShown_);
  applyState();
}

// Sets the widgets from on_, busy_ and the user's permission, so a change to one of those fields
// needs a call here to be seen. Permission is asked for anew on each call and is not kept.
void AppLockSection::applyState() {
  const bool manage = s_.store.canManageAppLock();
  chip_->setText(on_ ? AppLockTexts::kOn : AppLockTexts::kOff);
  setChipRole(chip_, on_ ? ChipRole::lockOn : ChipRole::lockOff);
  line_->setText(on_ ? AppLockTexts::kLineOn : AppLockTexts::kLineOff);
  timeout_->setEnabled(manage && !busy_);
  ownerOnly_->setVisible(!manage);
  buttons_->setVisible(manage);
  setUp_->setText(on_ ? AppLockTexts::kChangeLock : AppLockTexts::kEnableLock);
  setUp_->setIcon(Icons::icon(on_ ? QStringLiteral("password") : QStringLiteral("lock"),
                              QColor::fromRgb(theme_colors::kSurface), 18));
  setUp_->setEnabled(!busy_);
  disable_->setEnabled(on_ && !busy_);
}

void AppLockSection::setBusy(bool busy) {
  busy_ = busy;
  applyState();
}

void AppLockSection::resizeEvent(QResizeEvent* event) {
  SettingsCard::resizeEvent(event);
  // The event carries the new size: a card 420 wide puts the buttons side by side, one of 419
  // stacks them.
  const QBoxLayout::Direction direction =
      event->size().width() >= kSideBySideWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
  // Leaves early unless the width has crossed the limit, so the layout requests below, which can
  // lead to another resize, do not repeat themselves.
  if (buttonRow_->direction() == direction) return;
  buttonRow_->setDirection(direction);
  // The card's height changes with the row's direction: the column lays it out again.
  buttons_->updateGeometry();
  updateGeometry();
}

void AppLockSection::saveTimeout(AppLockTimeoutOption chosen) {
  if (!s_.store.canManageAppLock() || busy_) return;
  // With the lock off the choice is only the set-up dialog's starting timeout.
  const AppLockTimeoutOption before = timeoutShown_;
  // Kept even when nothing is stored, since setUp() hands this value to the set-up dialog.
  timeoutShown_ = chosen;
  if (!on_) return;
  try {
    s_.store.updateAppLockTimeout(chosen);
    // Reads the settings back, so the card shows what was stored and not merely what was asked
    // for.
    load();
  } catch (const std::exception& error) {
    // The box already shows the new choice at this point, so both the field and the box have to go
    // back.
    timeoutShown_ = before;
    AppLockTimeoutBox::show(timeout_, before);
    s_.snackBars.showMessage(AppLockTexts::kCouldNotSaveTimeout + userErrorText(error, ErrorForm::messageOnly));
  }
}

Task<> AppLockSection::setUp() {
  if (!s_.store.canManageAppLock() || busy_ || dialogOpen_) co_return;
  // The card can be destroyed while a dialog is awaited. After each co_await, self is tested
  // before a member is used.
  QPointer<AppLockSection> self(this);
  // Set before the wait, so another click on either button returns at the guard instead of opening
  // a second dialog.
  dialogOpen_ = true;
  const AppLockSetupDialog::Setup setup{
      .lockOn = on_, .timeout = timeoutShown_, .withRecoveryCode = s_.store.offlineMode()};
  auto* dialog = new AppLockSetupDialog(s_.controller, setup, this);
  // Lives until the coroutine ends, which keeps the closed dialog available for the prepared()
  // calls below.
  const LockDialogCleanup setupCleanup{dialog};
  const int answer = co_await s_.dialogs.show(dialog);
  if (!self) co_return;
  dialogOpen_ = false;
  if (answer != QDialog::Accepted || !dialog->prepared()) co_return;
  // A copy, so the wait for the recovery dialog does not depend on what the set-up dialog holds.
  const PreparedAppLockCredential prepared = *dialog->prepared();
  if (prepared.recoveryCode) {
    // Raised again for the second dialog. There is no wait between the reset above and this line,
    // so no click can slip in between.
    dialogOpen_ = true;
    auto* recovery = new RecoveryCodeDialog(*prepared.recoveryCode, this);
    const LockDialogCleanup recoveryCleanup{recovery};
    const int confirmed = co_await s_.dialogs.show(recovery);
    if (!self) co_return;
    dialogOpen_ = false;
    // Not confirmed: nothing is stored, the lock stays as it was.
    if (confirmed != QDialog::Accepted) co_return;
  }
  commit(prepared);
}

void AppLockSection::commit(const PreparedAppLockCredential& prepared) {
  // Taken before load() updates on_, so that the message can tell a changed lock from a newly
  // enabled one.
  const bool wasOn = on_;
  setBusy(true);
  try {
    // If this throws, load() and the success message are skipped and the card keeps showing the
    // earlier state.
    s_.controller.commitPreparedCredential(prepared);
    load();
    s_.snackBars.showMessage(wasOn ? AppLockTexts::kUpdated : AppLockTexts::kEnabled);
  } catch (const std::exception& error) {
    // The dialog has closed: the failure is told here rather than lost.
    s_.snackBars.showMessage(AppLockTexts::kCouldNotSave + userErrorText(error, ErrorForm::messageOnly));
  }
  // Reached after success and after a reported failure alike, so the controls come back in both
  // cases.
  setBusy(false);
}

Task<> AppLockSection::disable() {
  // Unlike setUp(), this also needs the lock to be on, since there is otherwise nothing to remove.
  if (!s_.store.canManageAppLock() || !on_ || busy_ || dialogOpen_) co_return;
  QPointer<AppLockSection> self(this);
  dialogOpen_ = true;
  auto* dialog = new AppLockDisableDialog(s_.controller, s_.store, this);
  const LockDialogCleanup disableCleanup{dialog};
  const int answer = co_await s_.dialogs.show(dialog);
  if (!self) co_return;
  dialogOpen_ = false;
  if (answer != QDialog::Accepted) co_return;
  // The dialog accepts after the store's removal call has returned, so the card just has to read
  // the new state. A cancelled dialog ended the flow above without a reload.
  load();
  s_.snackBars.showMessage(AppLockTexts::kDisabled);
}
