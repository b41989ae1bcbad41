#pragma once

// Asks why a day beyond the grace period is marked or changed. "Confirm Override" closes it only
// with a reason that is more than blanks (else "Please provide a reason" and it stays open);
// "Cancel" closes it and nothing is saved.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class SnackBarHost;

class OverrideReasonDialog : public QDialog {
  Q_OBJECT

public:
  explicit OverrideReasonDialog(SnackBarHost& snackBars, QWidget* parent = nullptr);

  // The reason as typed, trimmed.
  QString reason() const;

  QPlainTextEdit* reasonField() const { return reason_; }
  QPushButton* confirmButton() const { return confirm_; }
  QPushButton* cancelButton() const { return cancel_; }

private:
  void confirm();

  SnackBarHost& snackBars_;
  QPlainTextEdit* reason_;
  QPushButton* confirm_;
  QPushButton* cancel_;
};
