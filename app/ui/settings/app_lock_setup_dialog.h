#pragma once

// "Enable App Lock" / "Change App Lock": the new PIN or password twice, the current one while the
// lock is on, and the timeout. A submission checks the texts, checks the current secret, and
// prepares the new lock (its verifiers derived on a worker); nothing is stored here. The dialog
// closes accepted with the prepared lock, which its opener stores.

#include "access/app_lock_settings.h"
#include "ui/settings/app_lock_form_dialog.h"

// moc of Qt 6.4 cannot parse the standard <concepts> header that the controller's tasks pull in.
#ifndef Q_MOC_RUN
#include "access/app_lock_controller.h"
#endif

#include <optional>

class QComboBox;
class QLineEdit;

class AppLockSetupDialog : public AppLockFormDialog {
  Q_OBJECT

public:
  struct Setup {
    // The lock is on: the current secret is asked for.
    bool lockOn = false;
    AppLockTimeoutOption timeout = AppLockTimeoutOption::immediate;
    // Guest offline mode: the new lock comes with a recovery code.
    bool withRecoveryCode = false;
  };

  // `controller` must outlive the dialog.
  AppLockSetupDialog(AppLockController& controller, Setup setup, QWidget* parent = nullptr);

  void submit() override;

  // The prepared lock, once the dialog was accepted.
  const std::optional<PreparedAppLockCredential>& prepared() const { return prepared_; }

  QLineEdit* currentField() const { return current_; }
  QLineEdit* newField() const { return next_; }
  QLineEdit* confirmField() const { return confirm_; }
  QComboBox* timeoutBox() const { return timeout_; }

private:
  AppLockController& controller_;
  const Setup setup_;
  std::optional<PreparedAppLockCredential> prepared_;
  QLineEdit* current_ = nullptr;
  QLineEdit* next_;
  QLineEdit* confirm_;
  QComboBox* timeout_;
};
