#pragma once

// "Add Employee" and "Edit Employee": the name, the phone and the monthly salary. The salary
// takes only digits with at most one point and two decimals; a minus sign typed or pasted is left
// out and the field says so under it, for as long as the dialog is open, so a typed "-5000" never
// passes unremarked as 5000. Enter moves from field to field and
// in the salary field saves like the second button ("Add" or "Update").
//
// Saving only asks: with a name and a salary above 0 the dialog signals saveRequested and the page
// stores the employee, closing the dialog when that went through, so a refused name leaves the
// dialog open with what was typed; without them it shows "Please fill required fields" and stays
// open. "Cancel" and Esc close it with no change.

#include "ui/staff/employee_page_rules.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class SnackBarHost;

class EmployeeDialog : public QDialog {
  Q_OBJECT

public:
  // Adding when `employee` is none; `snackBars` shows the dialog's own refusal.
  EmployeeDialog(const std::optional<Employee>& employee, SnackBarHost& snackBars, QWidget* parent = nullptr);

  // The filled fields, as the Add/Update button last handed them over.
  const EmployeePageRules::EmployeeEntry& entry() const { return entry_; }
  // While the page stores the employee, the button takes no second press.
  void setBusy(bool busy);

  QLineEdit* nameField() const { return name_; }
  QLineEdit* phoneField() const { return phone_; }
  QLineEdit* salaryField() const { return salary_; }
  // The note under the salary field; hidden until a minus sign was refused.
  QLabel* salaryNote() const { return salaryNote_; }
  QPushButton* saveButton() const { return save_; }

signals:
  void saveRequested();

private:
  void save();

  SnackBarHost& snackBars_;
  QLineEdit* name_;
  QLineEdit* phone_;
  QLineEdit* salary_;
  QLabel* salaryNote_;
  QPushButton* save_;
  EmployeePageRules::EmployeeEntry entry_;
};
