/*
 * Asks for the current secret and, once it is verified, turns the app lock off. The constructor
 * adds one input to the form that AppLockFormDialog provides; Enter in it, or the confirm button,
 * leads to submit(). That marks the dialog busy and starts a coroutine, which checks the secret
 * through the controller, removes the lock through the store, and then either accepts the dialog
 * or shows the failure.
 */
#include "ui/settings/app_lock_disable_dialog.h"

#include "access/app_lock_controller.h"
#include "async/spawn.h"
#include "state/app_lock_store.h"
#include "flows/error_texts.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/settings/app_lock_texts.h"
#include "ui/settings/secret_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

AppLockDisableDialog::AppLockDisableDialog(AppLockController& controller, AppLockStore& store, QWidget* parent)
    : AppLockFormDialog(AppLockTexts::kDisableTitle, AppLockTexts::kDisable, parent),
      controller_(controller),
      store_(store) {
  setObjectName(QStringLiteral("appLockDisableDialog"));
  auto* text = new QLabel(AppLockTexts::kDisableText, this);
  text->setWordWrap(true);
  setTextRole(text, TextRole::body);
  form()->addWidget(text);
  current_ = SecretField::make(AppLockTexts::kCurrentField, QStringLiteral("lock"), this);
  current_->setObjectName(QStringLiteral("currentSecretField"));
  form()->addWidget(current_);
  addInput(current_);
  connect(current_, &QLineEdit::returnPressed, this, &AppLockDisableDialog::submit);
  setStartingFocus(this, current_);
}

void AppLockDisableDialog::submit() {
  if (busy()) return;
  // Blanks alone count as nothing typed and are turned away before the controller is asked.
  const QString typed = current_->text().trimmed();
  if (typed.isEmpty()) {
    showError(AppLockTexts::kEnterCurrent);
    return;
  }
  setBusy(true);
  showError(QString());
  // The coroutine can outlast the dialog, so it holds a QPointer to it, its own copy of the text,
  // and references straight to the two services.
  spawn([self = QPointer<AppLockDisableDialog>(this), &controller = controller_, &store = store_,
         typed]() -> Task<> {
    QString failure;
    try {
      Task<bool> verifying = controller.verifyCurrentCredentialForSettings(typed);
      const bool right = co_await std::move(verifying);
      if (!right) {
        failure = AppLockTexts::kWrongCurrent;
      } else if (self) {
        // Needs both a right secret and a living dialog: one destroyed during the check leaves the
        // lock on.
        store.disableAppLockFromUser();
      }
    } catch (const std::exception& error) {
      // A refused or failed removal leaves the lock as it was; the dialog says so and can be
      // closed or tried again.
      failure = AppLockTexts::kCouldNotDisable + userErrorText(error, ErrorForm::messageOnly);
    }
    if (!self) co_return;
    self->setBusy(false);
    if (!failure.isEmpty()) {
      self->showError(failure);
      co_return;
    }
    self->accept();
  });
}
