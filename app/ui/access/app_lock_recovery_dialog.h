#pragma once

// The two ways out of a forgotten PIN, shown over the lock screen: the recovery code (guest
// offline mode) and the owner's cloud password. Each holds its field, its error text and whether
// its submission runs; while it runs, nothing closes the dialog (not Cancel, not Escape). A right
// answer removes the lock and closes the dialog; a wrong one shows the lock's message.

#include <QDialog>
#include <QString>

class AppLockController;
class BusySpinner;
class QLabel;
class QLineEdit;
class QPushButton;

class AppLockRecoveryDialog : public QDialog {
  Q_OBJECT
public:
  enum class Kind { recoveryCode, cloudPassword };

  // `controller` must outlive the dialog.
  AppLockRecoveryDialog(Kind kind, AppLockController& controller, QWidget* parent = nullptr);

  bool submitting() const { return submitting_; }
  QString errorText() const;

  void submit();
  void reject() override;

private:
  void setSubmitting(bool submitting);
  void showError(const QString& message);

  const Kind kind_;
  AppLockController& controller_;
  bool submitting_ = false;
  QLineEdit* field_ = nullptr;
  QLabel* error_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* confirm_ = nullptr;
  QString confirmText_;
  BusySpinner* spinner_ = nullptr;
};
