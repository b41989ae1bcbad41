#pragma once

#include "records/attendance_record.h"
#include "records/employee.h"
#include "records/employee_salary_month.h"

#include <QJsonObject>

// Backend rows of the staff records: "employees", "attendance_records" and
// "employee_salary_months". Unlike the business rows, a missing or unparseable creation or
// update time reads as the time of decoding. Decoders throw RowDecodeError for a row they
// cannot read.
class StaffRows {
public:
  static QJsonObject employeeToJson(const Employee& employee);
  static Employee employeeFromJson(const QJsonObject& row);
  // "date" is the UTC text of the record's local midnight; reading converts it to local time
  // and cuts it to its day, so the writer's day comes back in the writer's time zone.
  static QJsonObject attendanceRecordToJson(const AttendanceRecord& record);
  static AttendanceRecord attendanceRecordFromJson(const QJsonObject& row);
  // "calculated_salary" is written but not read: the sheet recomputes it from its salary and
  // day counts.
  static QJsonObject salaryMonthToJson(const EmployeeSalaryMonth& month);
  static EmployeeSalaryMonth salaryMonthFromJson(const QJsonObject& row);
};
