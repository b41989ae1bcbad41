#pragma once

// The diagnostic text forms of the staff records, as written into logs.

#include "records/attendance_record.h"
#include "records/employee.h"
#include "records/employee_salary_month.h"

#include <QString>

// "Employee(id: e1, name: Ali, salary: 15000.0, active: true)".
QString describeEmployee(const Employee& employee);
// "AttendanceRecord(id: a1, emp: e1, date: Mar 7, 2025, status: present)".
QString describeAttendanceRecord(const AttendanceRecord& record);
// "EmployeeSalaryMonth(id: s1, emp: e1, period: March 2025, status: pending)".
QString describeSalaryMonth(const EmployeeSalaryMonth& sheet);
