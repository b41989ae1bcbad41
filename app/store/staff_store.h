#pragma once

#include "store/skipped_row.h"
#include "store/sync_row_selection.h"
#include "base/date_time.h"
#include "records/attendance_record.h"
#include "records/employee.h"
#include "records/employee_salary_month.h"

#include <QList>
#include <QString>
#include <optional>

class StoreCore;

// Employees, daily attendance and monthly salary sheets of the bound owner.
class StaffStore {
public:
  explicit StaffStore(StoreCore& core);

  // Live employees, newest first.
  QList<Employee> loadEmployees();
  // The live record of the employee for the calendar day `day` shows (its own calendar
  // fields), found by the exact instant of that day's local midnight.
  std::optional<AttendanceRecord> getAttendanceForDate(const QString& employeeId, const DateTime& day);
  // The first live sheet of the employee for that year and month.
  std::optional<EmployeeSalaryMonth> getSalaryMonth(const QString& employeeId, std::int64_t year, std::int64_t month);

  QList<Employee> loadAllEmployeesForSync(const SyncRowSelection& rows);
  QList<AttendanceRecord> loadAllAttendanceForSync(const SyncRowSelection& rows);
  QList<EmployeeSalaryMonth> loadAllSalaryMonthsForSync(const SyncRowSelection& rows);

  // Tombstone-safe merges of pulled rows.
  SkippedRows saveEmployees(QList<Employee>& rows);
  SkippedRows saveAttendanceRecords(QList<AttendanceRecord>& rows);
  SkippedRows saveSalaryMonths(QList<EmployeeSalaryMonth>& rows);

  // Local edits, audit-stamped.
  void upsertEmployee(Employee& employee);
  void upsertAttendanceRecord(AttendanceRecord& record);
  void upsertSalaryMonth(EmployeeSalaryMonth& sheet);

  // Bulk writes by key (the soft deletes that follow an employee's deletion).
  SkippedRows upsertAttendanceRecords(QList<AttendanceRecord>& rows);
  SkippedRows upsertSalaryMonths(QList<EmployeeSalaryMonth>& rows);

protected:
  StoreCore& core_;
};
