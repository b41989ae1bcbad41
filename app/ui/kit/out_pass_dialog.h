#pragma once

// "Out Pass Details": the driver's name and the vehicle number an out pass prints. Generate
// refuses a blank field with its message under it and stays open; Cancel, Esc or the close
// button end it without an out pass. Show it through DialogPresenter; when it was accepted,
// driverName() and vehicleNumber() hold the trimmed texts.

#include <QDialog>

class FormRow;
class QLineEdit;
class QPushButton;

class OutPassDialog : public QDialog {
  Q_OBJECT

public:
  explicit OutPassDialog(QWidget* parent = nullptr);

  QString driverName() const;
  QString vehicleNumber() const;
  QLineEdit* driverField() const { return driver_; }
  QLineEdit* vehicleField() const { return vehicle_; }
  FormRow* driverRow() const { return driverRow_; }
  FormRow* vehicleRow() const { return vehicleRow_; }
  QPushButton* generateButton() const { return generate_; }

private:
  void generate();

  QLineEdit* driver_;
  QLineEdit* vehicle_;
  FormRow* driverRow_;
  FormRow* vehicleRow_;
  QPushButton* generate_;
};
