#pragma once

// "Create Retail Row": the name (focused) and the number of a new retail row. "OK" accepts, and
// "Cancel" or Esc rejects; the page creates the row from the trimmed texts.

#include <QDialog>

class QLineEdit;

class RetailRowDialog : public QDialog {
  Q_OBJECT

public:
  explicit RetailRowDialog(QWidget* parent = nullptr);

  QString name() const;
  QString number() const;
  QLineEdit* nameField() const { return name_; }
  QLineEdit* numberField() const { return number_; }

private:
  QLineEdit* name_;
  QLineEdit* number_;
};
