/*
 * Builds one line of text per record in a shared pattern: the type name, then labelled values in
 * parentheses. The three functions are independent of each other and change nothing. Names, ids
 * and statuses go in without quoting or escaping, so a comma or bracket inside a value looks like
 * part of the pattern; the text is for reading, not parsing.
 */
#include "domain/staff/staff_record_texts.h"

#include "base/number_text.h"

QString describeEmployee(const Employee& employee) {
  return QStringLiteral("Employee(id: ") + employee.employeeId + QStringLiteral(", name: ") + employee.name +
         QStringLiteral(", salary: ") + numberText(employee.monthlySalary) + QStringLiteral(", active: ") +
         (employee.isActive ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char(')');
}

QString describeAttendanceRecord(const AttendanceRecord& record) {
  return QStringLiteral("AttendanceRecord(id: ") + record.attendanceId + QStringLiteral(", emp: ") + record.employeeId +
         QStringLiteral(", date: ") + record.formattedDate() + QStringLiteral(", status: ") + record.status +
         QLatin1Char(')');
}

QString describeSalaryMonth(const EmployeeSalaryMonth& sheet) {
  return QStringLiteral("EmployeeSalaryMonth(id: ") + sheet.salaryMonthId + QStringLiteral(", emp: ") +
         sheet.employeeId + QStringLiteral(", period: ") + sheet.periodDisplay() + QStringLiteral(", status: ") +
         sheet.status + QLatin1Char(')');
}
