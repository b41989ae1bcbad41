/*
 * Pins the exact one-line texts that describe an employee, an attendance record and a salary
 * month.
 */
#include "domain/staff/staff_record_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(StaffRecordTexts, DiagnosticForms) {
  Employee employee =
      Employee::create(QStringLiteral("Ali"), QStringLiteral("o"), std::nullopt, 15000, QStringLiteral("e1"));
  EXPECT_EQ(describeEmployee(employee), "Employee(id: e1, name: Ali, salary: 15000.0, active: true)");
  // Whole amounts print with one decimal, 15000.0; this value shows that a real fraction is kept.
  employee.monthlySalary = 1234.5;
  // A soft delete shows up in the text as active: false.
  employee.softDelete();
  EXPECT_EQ(describeEmployee(employee), "Employee(id: e1, name: Ali, salary: 1234.5, active: false)");

  const AttendanceRecord record =
      AttendanceRecord::create(QStringLiteral("e1"), std::nullopt, QStringLiteral("o"), DateTime::local(2025, 3, 7, 14),
                               QStringLiteral("half_day"), std::nullopt, QStringLiteral("a1"));
  // The record's time, 14:00, does not appear; the date alone does.
  EXPECT_EQ(describeAttendanceRecord(record), "AttendanceRecord(id: a1, emp: e1, date: Mar 7, 2025, status: half_day)");

  const EmployeeSalaryMonth sheet =
      EmployeeSalaryMonth::create(QStringLiteral("e1"), 2025, 3, 30000, QStringLiteral("o"), {}, QStringLiteral("s1"));
  EXPECT_EQ(describeSalaryMonth(sheet), "EmployeeSalaryMonth(id: s1, emp: e1, period: March 2025, status: pending)");
}

}  // namespace
