#pragma once

// The details of a past salary month: its stored day counts (present, absent, half day, leave),
// its total salary as a whole number and the month's marked days on a read-only calendar.

#include "records/attendance_record.h"
#include "records/employee_salary_month.h"

#include <QDate>
#include <QDialog>

class AttendanceCalendar;

class SalaryMonthDetailsDialog : public QDialog {
  Q_OBJECT

public:
  SalaryMonthDetailsDialog(const EmployeeSalaryMonth& sheet, const QList<AttendanceRecord>& records,
                           const QDate& joinDay, const QDate& today, QWidget* parent = nullptr);

  AttendanceCalendar* calendar() const { return calendar_; }

private:
  AttendanceCalendar* calendar_;
};
