/*
 * Collects a new secret and a timeout, and prepares a credential from them without storing it.
 * With a lock already on, the form also asks for the current secret, which has to be verified
 * first. submit() checks the texts through AppLockRules, then starts a coroutine that verifies,
 * prepares and leaves the result in prepared_ before accepting. The card that opened the dialog
 * picks the result up from there and commits it.
 */
#include "ui/settings/app_lock_setup_dialog.h"

#include "async/spawn.h"
#include "flows/error_texts.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/settings/app_lock_rules.h"
#include "ui/settings/app_lock_texts.h"
#include "ui/settings/app_lock_timeout_box.h"
#include "ui/settings/secret_field.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

AppLockSetupDialog::AppLockSetupDialog(AppLockController& controller, Setup setup, QWidget* parent)
    : AppLockFormDialog(setup.lockOn ? AppLockTexts::kSetupTitleOn : AppLockTexts::kSetupTitleOff,
                        setup.lockOn ? AppLockTexts::kUpdate : AppLockTexts::kEnable, parent),
      controller_(controller),
      setup_(setup) {
  setObjectName(QStringLiteral("appLockSetupDialog"));
  // The current secret's field exists just for a lock that is on, so later uses of current_ test
  // it for null.
  if (setup.lockOn) {
    current_ = SecretField::make(AppLockTexts::kCurrentField, QStringLiteral("lock"), this);
    current_->setObjectName(QStringLiteral("currentSecretField"));
    SecretField::addReveal(current_, {current_});
    form()->addWidget(current_);
    addInput(current_);
  }
  next_ = SecretField::make(AppLockTexts::kNewField, QStringLiteral("password"), this);
  next_->setObjectName(QStringLiteral("newSecretField"));
  // This confirm_ is the field for repeating the secret; the base class has a private member of
  // the same name for its confirm button.
  confirm_ = SecretField::make(AppLockTexts::kConfirmField, QStringLiteral("check_circle"), this);
  confirm_->setObjectName(QStringLiteral("confirmSecretField"));
  SecretField::addReveal(next_, {next_, confirm_});
  form()->addWidget(next_);
  form()->addWidget(confirm_);
  timeout_ = AppLockTimeoutBox::make(this);
  timeout_->setObjectName(QStringLiteral("setupTimeoutBox"));
  AppLockTimeoutBox::show(timeout_, setup.timeout);
  auto* timeoutLabel = new QLabel(AppLockTexts::kTimeout, this);
  timeoutLabel->setBuddy(timeout_);
  form()->addWidget(timeoutLabel);
  form()->addWidget(timeout_);
  for (QWidget* input : QList<QWidget*>{next_, confirm_, timeout_}) addInput(input);

  // Enter walks down the secret fields, from current to new to confirmation, and submits from the
  // last one.
  if (current_ != nullptr) connect(current_, &QLineEdit::returnPressed, next_, qOverload<>(&QWidget::setFocus));
  connect(next_, &QLineEdit::returnPressed, confirm_, qOverload<>(&QWidget::setFocus));
  connect(confirm_, &QLineEdit::returnPressed, this, &AppLockSetupDialog::submit);
  setStartingFocus(this, current_ != nullptr ? current_ : next_);
}

void AppLockSetupDialog::submit() {
  if (busy()) return;
  const AppLockRules::SetupEntry entry{.lockOn = setup_.lockOn,
                                       .current = current_ != nullptr ? current_->text() : QString(),
                                       .next = next_->text(),
                                       .confirmation = confirm_->text()};
  if (const std::optional<QString> error = AppLockRules::setupError(entry)) {
    showError(*error);
    return;
  }
  setBusy(true);
  showError(QString());
  // setupError() trimmed its own copies, so the texts are trimmed again here: " 1234 " is prepared
  // as "1234". The values are taken now because the fields may be gone when the coroutine resumes.
  spawn([self = QPointer<AppLockSetupDialog>(this), &controller = controller_, setup = setup_,
         current = entry.current.trimmed(), next = entry.next.trimmed(),
         timeout = AppLockTimeoutBox::chosen(timeout_)]() -> Task<> {
    std::optional<PreparedAppLockCredential> prepared;
    QString failure;
    try {
      // Starts out true so that a first set-up, with no secret to check, goes straight on to
      // preparing.
      bool currentRight = true;
      if (setup.lockOn) {
        Task<bool> verifying = controller.verifyCurrentCredentialForSettings(current);
        currentRight = co_await std::move(verifying);
      }
      if (!currentRight) {
        failure = AppLockTexts::kWrongCurrent;
      } else {
        Task<PreparedAppLockCredential> preparing = controller.prepareCredential(next, setup.withRecoveryCode, timeout);
        prepared = co_await std::move(preparing);
      }
    } catch (const std::exception& error) {
      failure = AppLockTexts::kCouldNotSave + userErrorText(error, ErrorForm::messageOnly);
    }
    // Closed meanwhile: nothing was stored, and nothing is.
    if (!self) co_return;
    self->setBusy(false);
    // Empty after a wrong current secret or an exception, and both paths have filled in failure by
    // then.
    if (!prepared) {
      self->showError(failure);
      co_return;
    }
    // Must come before accept(), because AppLockSection::setUp() gives up on an accepted dialog
    // that has nothing prepared.
    self->prepared_ = std::move(prepared);
    self->accept();
  });
}
