#pragma once

// What the app lock's set-up and disable dialogs share: the title, the form the dialog fills in,
// the error line under it, and the actions "Cancel" and a filled confirm button. While a
// submission runs the dialog is busy: its inputs and both actions are disabled, the confirm
// button shows a spinner and nothing closes it (not Cancel, not Escape). Every way a submission
// ends, failures included, clears the busy state, so the dialog can always be closed again.

#include <QDialog>
#include <QList>
#include <QString>

class BusySpinner;
class QLabel;
class QPushButton;
class QVBoxLayout;

class AppLockFormDialog : public QDialog {
  Q_OBJECT

public:
  bool busy() const { return busy_; }
  QString errorText() const;
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* confirmButton() const { return confirm_; }

  // Checks the form and starts the submission; does nothing while one runs.
  virtual void submit() = 0;
  void reject() override;

protected:
  AppLockFormDialog(const QString& title, const QString& confirmText, QWidget* parent);

  // Where the dialog's own fields go, above the error line.
  QVBoxLayout* form() const { return form_; }
  // An input that is disabled while the dialog is busy.
  void addInput(QWidget* input);
  void setBusy(bool busy);
  // An empty text hides the error line.
  void showError(const QString& message);

private:
  bool busy_ = false;
  QVBoxLayout* form_;
  QLabel* error_;
  QPushButton* cancel_;
  QPushButton* confirm_;
  QString confirmText_;
  BusySpinner* spinner_;
  QList<QWidget*> inputs_;
};
