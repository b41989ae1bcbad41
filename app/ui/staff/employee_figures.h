#pragma once

// The employee list's three figures in one box: the number of active employees, how many are
// present today and the salaries paid this month (a whole number, no currency sign).

#include "ui/kit/text_roles.h"

#include <QFrame>

class QLabel;

class EmployeeFigures : public QFrame {
  Q_OBJECT

public:
  explicit EmployeeFigures(QWidget* parent = nullptr);

  void setFigures(int totalEmployees, int presentToday, double salariesPaid);

  QString totalText() const;
  QString presentText() const;
  QString paidText() const;

private:
  QLabel* figure(const QString& label, TextRole role);

  QLabel* total_;
  QLabel* present_;
  QLabel* paid_;
};
