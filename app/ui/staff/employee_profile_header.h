#pragma once

// The attendance page's head: the employee's initials in a circle, the name, the phone (when
// there is one), the monthly salary as a whole number " / month" and the join date.

#include "records/employee.h"

#include <QFrame>

class QLabel;

class EmployeeProfileHeader : public QFrame {
  Q_OBJECT

public:
  explicit EmployeeProfileHeader(QWidget* parent = nullptr);

  // Changes only the texts that differ.
  void setEmployee(const Employee& employee);
  QString nameText() const;
  QString salaryText() const;

private:
  QLabel* avatar_;
  QLabel* name_;
  QLabel* phone_;
  QLabel* salary_;
  QLabel* joined_;
};
