/*
 * Reads and changes attendance records. Each change packs its arguments into a step, hands it to
 * the write queue and waits. The step then checks the permission, tests the request, edits a copy
 * of the record and ends in the one shared routine that stores it and updates the held list. The
 * single-day lookup asks the store, while the month list, the summaries and the search by id go
 * over the list held in the app state. Soft-deleted records can stay in that list, so its readers
 * have to pass over them.
 */
#include "state/attendance_operations.h"

#include "access/permission_keys.h"
#include "base/errors.h"
#include "domain/periods/filter_range.h"
#include "state/app_state.h"
#include "store/local_storage_service.h"

#include <QHash>
#include <QSet>

namespace {

QDate today() { return localDay(DateTime::now()); }

// Has to stay equal to the literal the today summary compares with, or days marked from the staff
// list would drop out of its present count.
const QString kPresent = QStringLiteral("present");

}  // namespace

AttendanceValidationResult AttendanceOperations::validateAttendanceDate(const DateTime& date,
                                                                        const QString& employeeId) const {
  // An unknown employee is passed on as a null pointer, so the refusal comes from the same check
  // as the date rules.
  const std::optional<Employee> employee = state_.employeeOperations.getEmployeeById(employeeId);
  return checkAttendanceDay(employee ? &*employee : nullptr, localDay(date), today());
}

Task<AttendanceRecord> AttendanceOperations::markAttendanceForDate(DateTime date, QString employeeId, QString status,
                                                                   std::optional<QString> overrideReason) {
  AttendanceRecord marked;
  // The step writes its result through a pointer into this coroutine's frame, which stays alive
  // while it is suspended below. The other arguments are copied, because the step may run after
  // the caller's own values are gone.
  LocalStep step = [this, date, employeeId, status, overrideReason, &marked](WriteContext write) {
    return markLocal(std::move(write), date, employeeId, status, overrideReason, &marked);
  };
  co_await state_.writes().direct(std::nullopt, std::move(step));
  co_return marked;
}

Task<AttendanceRecord> AttendanceOperations::markAttendanceToday(QString employeeId) {
  AttendanceRecord marked;
  LocalStep step = [this, employeeId, &marked](WriteContext write) {
    return markTodayLocal(std::move(write), employeeId, &marked);
  };
  co_await state_.writes().direct(std::nullopt, std::move(step));
  co_return marked;
}

Task<AttendanceRecord> AttendanceOperations::updateAttendanceRecord(QString attendanceId, QString status,
                                                                    std::optional<QString> overrideReason) {
  AttendanceRecord changed;
  LocalStep step = [this, attendanceId, status, overrideReason, &changed](WriteContext write) {
    return updateLocal(std::move(write), attendanceId, status, overrideReason, &changed);
  };
  co_await state_.writes().direct(std::nullopt, std::move(step));
  co_return changed;
}

Task<> AttendanceOperations::deleteAttendanceRecord(QString attendanceId) {
  LocalStep step = [this, attendanceId](WriteContext write) { return deleteLocal(std::move(write), attendanceId); };
  co_await state_.writes().direct(std::nullopt, std::move(step), WriteRoom::reserve);
}

Task<> AttendanceOperations::markLocal(WriteContext write, DateTime date, QString employeeId, QString status,
                                       std::optional<QString> overrideReason, AttendanceRecord* marked) {
  state_.writes().requirePermission(PermissionKeys::kAttendanceMark);
  // Checked inside the step, so it is judged by the day and the employee list at the time the
  // write runs, even if a form asked earlier.
  const AttendanceValidationResult check = validateAttendanceDate(date, employeeId);
  if (!check.isValid)
    throw ArgumentError(check.message.value_or(QStringLiteral("Cannot mark attendance for this date")));
  // The same emptiness test as in recordOverrideIfGiven, so a reason that passes here is also
  // recorded.
  const bool hasReason = overrideReason && !overrideReason->isEmpty();
  if (check.requiresOverride && !hasReason)
    throw ArgumentError(QStringLiteral("Override reason is required for dates beyond the grace period"));

  // A copy from the store: the edits below reach the held list only through storeAndHold. A
  // soft-deleted record comes back as none, which leads to a new record.
  std::optional<AttendanceRecord> record = getAttendanceForDate(employeeId, date);
  if (record) {
    // Marking a day again changes its record, so a locked record stays as it is here too.
    if (record->isLocked)
      throw ArgumentError(QStringLiteral("This attendance record is locked and cannot be modified"));
    record->status = status;
    recordOverrideIfGiven(*record, overrideReason);
    record->touch();
  } else {
    // The time of day is dropped: marking 3 May at 14:30 stores 3 May 00:00 local time.
    record = AttendanceRecord::create(employeeId, std::nullopt, ownerUidOrEmpty(), localMidnight(localDay(date)),
                                      status, QStringLiteral("admin"));
    recordOverrideIfGiven(*record, overrideReason);
  }
  storeAndHold(write, *record, true);
  *marked = *record;
  co_return;
}

Task<> AttendanceOperations::markTodayLocal(WriteContext write, QString employeeId, AttendanceRecord* marked) {
  state_.writes().requirePermission(PermissionKeys::kAttendanceMark);
  // Read once, so the duplicate check and the stored date mean the same day even if midnight
  // passes between them.
  const DateTime now = DateTime::now();
  if (getAttendanceForDate(employeeId, now)) throw ArgumentError(QStringLiteral("Attendance already marked for today"));
  if (!state_.employeeOperations.getEmployeeById(employeeId)) throw ArgumentError(QStringLiteral("Employee not found"));
  AttendanceRecord record =
      AttendanceRecord::create(employeeId, std::nullopt, ownerUidOrEmpty(), now, kPresent, QStringLiteral("admin"));
  storeAndHold(write, record, false);
  *marked = record;
  co_return;
}

Task<> AttendanceOperations::updateLocal(WriteContext write, QString attendanceId, QString status,
                                         std::optional<QString> overrideReason, AttendanceRecord* changed) {
  state_.writes().requirePermission(PermissionKeys::kAttendanceMark);
  const qsizetype index = findLiveIndex(attendanceId);
  if (index < 0) throw ArgumentError(QStringLiteral("Attendance record not found"));
  // Edited as a copy, so a refusal below or a failed commit leaves the held record as it was.
  AttendanceRecord record = state_.attendanceRecords[index];
  if (record.isLocked) throw ArgumentError(QStringLiteral("This attendance record is locked and cannot be modified"));
  const bool hasReason = overrideReason && !overrideReason->isEmpty();
  // Measured from the record's own day, not from when it was last changed.
  if (isBeyondGracePeriod(localDay(record.date), today()) && !hasReason)
    throw ArgumentError(QStringLiteral("Override reason is required for updating records beyond the grace period"));
  record.status = status;
  recordOverrideIfGiven(record, overrideReason);
  record.touch();
  storeAndHold(write, record, true);
  *changed = record;
  co_return;
}

Task<> AttendanceOperations::deleteLocal(WriteContext write, QString attendanceId) {
  state_.writes().requirePermission(PermissionKeys::kAttendanceMark);
  const qsizetype index = findLiveIndex(attendanceId);
  if (index < 0) co_return;
  AttendanceRecord record = state_.attendanceRecords[index];
  record.softDelete();
  // The deleted record takes the ordinary storing path and so replaces its live copy in the held
  // list, still present but flagged.
  storeAndHold(write, record, true);
}

void AttendanceOperations::storeAndHold(const WriteContext& write, AttendanceRecord& record, bool recountSalary) {
  // Comes first: if the commit throws, the held list is unchanged and nobody is notified.
  write.commit([&] { state_.storage().upsertAttendanceRecord(record); });
  // Searches by id alone, deleted copies included, unlike findLiveIndex, so an id already held is
  // replaced and not added twice. A record found only in the store is appended.
  qsizetype index = -1;
  for (qsizetype i = 0; i < state_.attendanceRecords.size() && index < 0; ++i)
    if (state_.attendanceRecords[i].attendanceId == record.attendanceId) index = i;
  if (index < 0) state_.attendanceRecords.append(record);
  else state_.attendanceRecords[index] = record;
  if (recountSalary) state_.salaryMonthOperations.startRecount(record.employeeId, record.date);
  // Raised after the list has changed, so that listeners reading it again find the new record.
  state_.notifyEmployeesChanged();
  state_.requestCloudSync();
}

void AttendanceOperations::recordOverrideIfGiven(AttendanceRecord& record, const std::optional<QString>& reason) const {
  // Without a reason, an override already in the record is left as it is.
  if (!reason || reason->isEmpty()) return;
  // Signed with the owner id of the bound scope, or "admin" when no scope is bound.
  record.recordOverride(*reason, state_.scopeOwnerUid.value_or(QStringLiteral("admin")));
}

std::optional<AttendanceRecord> AttendanceOperations::getAttendanceForDate(const QString& employeeId,
                                                                           const DateTime& date) const {
  std::optional<AttendanceRecord> record = state_.storage().getAttendanceForDate(employeeId, date);
  if (record && record->deleted) return std::nullopt;
  return record;
}

bool AttendanceOperations::isAttendanceMarkedToday(const QString& employeeId) const {
  return getAttendanceForDate(employeeId, DateTime::now()).has_value();
}

QList<AttendanceRecord> AttendanceOperations::getAttendanceForMonth(const QString& employeeId, int year,
                                                                    int month) const {
  return attendanceOfMonth(state_.attendanceRecords, employeeId, year, month);
}

TodayAttendanceSummary AttendanceOperations::getTodayAttendanceSummary() const {
  TodayAttendanceSummary summary;
  QSet<QString> active;
  for (const Employee& employee : state_.employees)
    if (!employee.deleted && employee.isActive) active.insert(employee.employeeId);
  summary.totalEmployees = int(active.size());

  const QDate day = today();
  // Maps each employee to a place in uniqueRecords, so a later record replaces the earlier one
  // without moving it. Held records A present, B absent, A half_day give the list A half_day, B
  // absent.
  QHash<QString, qsizetype> positionOfEmployee;
  for (const AttendanceRecord& record : state_.attendanceRecords) {
    if (record.deleted || !active.contains(record.employeeId) || localDay(record.date) != day) continue;
    const auto found = positionOfEmployee.constFind(record.employeeId);
    if (found != positionOfEmployee.constEnd()) {
      summary.uniqueRecords[*found] = record;
    } else {
      positionOfEmployee.insert(record.employeeId, summary.uniqueRecords.size());
      summary.uniqueRecords.append(record);
    }
  }
  // Counted only after duplicates are settled: in that example halfDay and absent are 1 and
  // present is 0. A status outside these four stays in the list but raises no counter.
  for (const AttendanceRecord& record : summary.uniqueRecords) {
    if (record.status == QLatin1String("present")) ++summary.present;
    else if (record.status == QLatin1String("absent")) ++summary.absent;
    else if (record.status == QLatin1String("half_day")) ++summary.halfDay;
    else if (record.status == QLatin1String("leave")) ++summary.leave;
  }
  return summary;
}

AttendanceDayCounts AttendanceOperations::getCurrentMonthAttendanceSummary(const QString& employeeId) const {
  const std::optional<Employee> employee = state_.employeeOperations.getEmployeeById(employeeId);
  if (!employee) return {};
  // Taken once, so the month fetched and the last day counted agree. For someone who joined on the
  // 10th, on the 15th the span is the 10th to the 15th.
  const QDate day = today();
  const QList<AttendanceRecord> records = getAttendanceForMonth(employeeId, day.year(), day.month());
  return countAttendanceDays(records, countingStart(*employee, day.year(), day.month()), day);
}

// The position holds only until the list next changes; both callers use it at once, with no
// suspension between. A deleted record gives -1, just like an unknown id.
qsizetype AttendanceOperations::findLiveIndex(const QString& attendanceId) const {
  for (qsizetype i = 0; i < state_.attendanceRecords.size(); ++i)
    if (!state_.attendanceRecords[i].deleted && state_.attendanceRecords[i].attendanceId == attendanceId) return i;
  return -1;
}

QString AttendanceOperations::ownerUidOrEmpty() const { return state_.scopeOwnerUid.value_or(QString()); }
