#pragma once

// "Save Recovery Code": the guest offline mode's new recovery code, shown this once in large
// selectable type. "Enable Lock" is offered only once the user ticks that the code is written
// down; it accepts, "Cancel" and Escape reject.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class RecoveryCodeDialog : public QDialog {
  Q_OBJECT

public:
  explicit RecoveryCodeDialog(const QString& code, QWidget* parent = nullptr);

  QLabel* codeLabel() const { return code_; }
  QCheckBox* writtenDown() const { return writtenDown_; }
  QPushButton* enableButton() const { return enable_; }

private:
  QLabel* code_;
  QCheckBox* writtenDown_;
  QPushButton* enable_;
};
