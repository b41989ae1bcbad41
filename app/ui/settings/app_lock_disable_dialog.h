#pragma once

// "Disable App Lock": the current PIN or password, checked, and then the lock removed through the
// business state. A wrong secret or a failed removal is shown in the dialog, which stays open
// and usable; a removal closes it accepted.

#include "ui/settings/app_lock_form_dialog.h"

class AppLockController;
class AppLockStore;
class QLineEdit;

class AppLockDisableDialog : public AppLockFormDialog {
  Q_OBJECT

public:
  // Both must outlive the dialog.
  AppLockDisableDialog(AppLockController& controller, AppLockStore& store, QWidget* parent = nullptr);

  void submit() override;

  QLineEdit* currentField() const { return current_; }

private:
  AppLockController& controller_;
  AppLockStore& store_;
  QLineEdit* current_;
};
