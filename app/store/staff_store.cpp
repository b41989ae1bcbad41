/*
 * Turns staff requests into typed calls on the shared StoreCore and keeps no rows of its own. The
 * two lookups filter by the bound owner, so they throw when none is bound; pulled rows go through
 * a merge, while local edits and bulk writes take separate upsert paths.
 */
#include "store/staff_store.h"

#include "store/store_core.h"

StaffStore::StaffStore(StoreCore& core) : core_(core) {}

QList<Employee> StaffStore::loadEmployees() { return core_.loadOwned<Employee>({.newestFirst = true}); }

std::optional<AttendanceRecord> StaffStore::getAttendanceForDate(const QString& employeeId, const DateTime& day) {
  // Opens the database before the owner is checked, so a failure to open is reported ahead of a
  // missing owner.
  core_.database();
  const DateTime midnight = AttendanceRecord::cutToDay(day);
  // The date must equal midnight to the microsecond: a record stored even one microsecond later is
  // not found.
  return core_.findFirst<AttendanceRecord>(
      {Filter::equals(QStringLiteral("ownerUid"), core_.requireOwnerUid()),
       Filter::equals(QStringLiteral("employeeId"), employeeId), Filter::equals(QStringLiteral("deleted"), false),
       Filter::equals(QStringLiteral("date"), std::int64_t(midnight.microsecondsSinceEpoch()))});
}

std::optional<EmployeeSalaryMonth> StaffStore::getSalaryMonth(const QString& employeeId, std::int64_t year,
                                                              std::int64_t month) {
  core_.database();
  const QList<EmployeeSalaryMonth> sheets = core_.findAll<EmployeeSalaryMonth>(
      {Filter::equals(QStringLiteral("ownerUid"), core_.requireOwnerUid()),
       Filter::equals(QStringLiteral("employeeId"), employeeId), Filter::equals(QStringLiteral("deleted"), false)});
  // Year and month are compared here, not in the query. With sheets for 2024/2 and 2024/3, asking
  // for 2024 and 3 passes over the first and returns the second; of duplicates, the earlier in the
  // list wins.
  for (const EmployeeSalaryMonth& sheet : sheets)
    if (sheet.year == year && sheet.month == month) return sheet;
  return std::nullopt;
}

QList<Employee> StaffStore::loadAllEmployeesForSync(const SyncRowSelection& rows) {
  return core_.loadForSync<Employee>(rows);
}

QList<AttendanceRecord> StaffStore::loadAllAttendanceForSync(const SyncRowSelection& rows) {
  return core_.loadForSync<AttendanceRecord>(rows);
}

QList<EmployeeSalaryMonth> StaffStore::loadAllSalaryMonthsForSync(const SyncRowSelection& rows) {
  return core_.loadForSync<EmployeeSalaryMonth>(rows);
}

// Callers should look at the returned list: a row passed over is reported there, not thrown.
SkippedRows StaffStore::saveEmployees(QList<Employee>& rows) {
  return core_.merge(rows, MergeRule::TombstoneSafe).skipped;
}

SkippedRows StaffStore::saveAttendanceRecords(QList<AttendanceRecord>& rows) {
  return core_.merge(rows, MergeRule::TombstoneSafe).skipped;
}

SkippedRows StaffStore::saveSalaryMonths(QList<EmployeeSalaryMonth>& rows) {
  return core_.merge(rows, MergeRule::TombstoneSafe).skipped;
}

void StaffStore::upsertEmployee(Employee& employee) { core_.upsertLocalEdit(employee); }

void StaffStore::upsertAttendanceRecord(AttendanceRecord& record) { core_.upsertLocalEdit(record); }

void StaffStore::upsertSalaryMonth(EmployeeSalaryMonth& sheet) { core_.upsertLocalEdit(sheet); }

// Unlike the single edits above, this hands back the rows it skipped.
SkippedRows StaffStore::upsertAttendanceRecords(QList<AttendanceRecord>& rows) { return core_.bulkUpsert(rows); }

SkippedRows StaffStore::upsertSalaryMonths(QList<EmployeeSalaryMonth>& rows) { return core_.bulkUpsert(rows); }
