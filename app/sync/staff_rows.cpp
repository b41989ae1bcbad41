/*
 * Converts employees, attendance records and monthly salary sheets to and from their backend rows.
 * A writer puts the record's own keys first, then the lifecycle, audit and review keys through
 * shared helpers. A reader demands the identifying columns, gives many others a fallback, and ends
 * with readSharedKeys, which fills the owner and the same shared groups. The salary sheet differs
 * in that its earned salary is computed again on reading, not taken from the row.
 */
#include "sync/staff_rows.h"

#include "sync/row_groups.h"

namespace {

// The keys every staff row shares after its own: the soft-delete pair and base dates are
// written by each row in its place; these come last.
void writeTrailingKeys(QJsonObject& row, const AuditedRecord& audit, const ReviewableRecord& review) {
  // Inserting under an existing key replaces its value, so a record's own columns must not use a
  // name that these two helpers write.
  writeAuditKeys(row, audit);
  writeReviewKeys(row, review);
}

// A template because the record types share these members without one common parameter type here.
// A missing "owner_uid" reads as empty text and does not fail the row, so a caller that needs an
// owner has to check for it.
template <class Record>
void readSharedKeys(const RowReader& row, Record& record) {
  record.ownerUid = row.textOr(QStringLiteral("owner_uid"), QString(""));
  readLifecycle(row, record, RowDates::decodeTime);
  readAuditKeys(row, record);
  readReviewKeys(row, record);
}

}  // namespace

QJsonObject StaffRows::employeeToJson(const Employee& employee) {
  QJsonObject row;
  row.insert(QStringLiteral("employee_id"), employee.employeeId);
  row.insert(QStringLiteral("owner_uid"), employee.ownerUid);
  row.insert(QStringLiteral("name"), employee.name);
  row.insert(QStringLiteral("phone"), optionalTextValue(employee.phone));
  row.insert(QStringLiteral("monthly_salary"), employee.monthlySalary);
  row.insert(QStringLiteral("join_date"), instantValue(employee.joinDate));
  row.insert(QStringLiteral("photo_url"), optionalTextValue(employee.photoUrl));
  row.insert(QStringLiteral("is_active"), employee.isActive);
  writeLifecycle(row, employee);
  // The record is passed twice because it serves both as the AuditedRecord and as the
  // ReviewableRecord.
  writeTrailingKeys(row, employee, employee);
  return row;
}

Employee StaffRows::employeeFromJson(const QJsonObject& object) {
  const RowReader row(object, QStringLiteral("employees"), QStringLiteral("employee_id"));
  Employee employee;
  employee.employeeId = row.requiredText(QStringLiteral("employee_id"));
  employee.name = row.requiredText(QStringLiteral("name"));
  employee.phone = row.optionalText(QStringLiteral("phone"));
  employee.monthlySalary = row.numberOr(QStringLiteral("monthly_salary"), 0);
  // An employee without a join date reads as having joined at the moment of decoding, so decoding
  // the same row twice can give two different dates.
  employee.joinDate = row.instant(QStringLiteral("join_date"), DateTime::now());
  employee.photoUrl = row.optionalText(QStringLiteral("photo_url"));
  // A row that lacks the column counts as an active employee.
  employee.isActive = row.flag(QStringLiteral("is_active"), true);
  readSharedKeys(row, employee);
  return employee;
}

QJsonObject StaffRows::attendanceRecordToJson(const AttendanceRecord& record) {
  QJsonObject row;
  row.insert(QStringLiteral("attendance_id"), record.attendanceId);
  row.insert(QStringLiteral("employee_id"), record.employeeId);
  row.insert(QStringLiteral("owner_uid"), record.ownerUid);
  // The conversion to local time must come before the cut, or the day would be taken in the wrong
  // zone. At UTC+5, 23:30 UTC on the 5th is 04:30 on the 6th, so the record belongs to the 6th.
  // The check-in and check-out times below keep their time of day.
  row.insert(QStringLiteral("date"), instantValue(AttendanceRecord::cutToDay(record.date.toLocal())));
  row.insert(QStringLiteral("check_in_time"), instantValue(record.checkInTime));
  row.insert(QStringLiteral("check_out_time"), optionalInstantValue(record.checkOutTime));
  row.insert(QStringLiteral("status"), record.status);
  row.insert(QStringLiteral("marked_by"), record.markedBy);
  row.insert(QStringLiteral("notes"), optionalTextValue(record.notes));
  writeLifecycle(row, record);
  row.insert(QStringLiteral("override_reason"), optionalTextValue(record.overrideReason));
  row.insert(QStringLiteral("overridden_by"), optionalTextValue(record.overriddenBy));
  row.insert(QStringLiteral("overridden_at"), optionalInstantValue(record.overriddenAt));
  row.insert(QStringLiteral("is_locked"), record.isLocked);
  writeTrailingKeys(row, record, record);
  return row;
}

AttendanceRecord StaffRows::attendanceRecordFromJson(const QJsonObject& object) {
  const RowReader row(object, QStringLiteral("attendance_records"), QStringLiteral("attendance_id"));
  AttendanceRecord record;
  record.attendanceId = row.requiredText(QStringLiteral("attendance_id"));
  record.employeeId = row.requiredText(QStringLiteral("employee_id"));
  // Mirrors the writer's order. Midnight of the 6th at UTC+5 is 19:00 UTC on the 5th; cutting that
  // before going local would move the record back a day.
  record.date = AttendanceRecord::cutToDay(row.instant(QStringLiteral("date"), DateTime::now()).toLocal());
  record.checkInTime = row.instant(QStringLiteral("check_in_time"), DateTime::now());
  // Stays unset when missing, unlike the check-in time above, because a record may have no
  // check-out yet and an invented one would end the attendance.
  record.checkOutTime = row.optionalInstant(QStringLiteral("check_out_time"));
  record.status = row.textOr(QStringLiteral("status"), QStringLiteral("present"));
  record.markedBy = row.textOr(QStringLiteral("marked_by"), QStringLiteral("admin"));
  record.notes = row.optionalText(QStringLiteral("notes"));
  record.overrideReason = row.optionalText(QStringLiteral("override_reason"));
  record.overriddenBy = row.optionalText(QStringLiteral("overridden_by"));
  record.overriddenAt = row.optionalInstant(QStringLiteral("overridden_at"));
  record.isLocked = row.flag(QStringLiteral("is_locked"));
  readSharedKeys(row, record);
  return record;
}

QJsonObject StaffRows::salaryMonthToJson(const EmployeeSalaryMonth& month) {
  QJsonObject row;
  row.insert(QStringLiteral("salary_month_id"), month.salaryMonthId);
  row.insert(QStringLiteral("employee_id"), month.employeeId);
  row.insert(QStringLiteral("owner_uid"), month.ownerUid);
  // The casts select QJsonValue's integer constructor whatever integer type the record uses, so
  // years and day counts are stored as integers and not as doubles.
  row.insert(QStringLiteral("year"), qint64(month.year));
  row.insert(QStringLiteral("month"), qint64(month.month));
  row.insert(QStringLiteral("total_present_days"), qint64(month.totalPresentDays));
  row.insert(QStringLiteral("total_absent_days"), qint64(month.totalAbsentDays));
  row.insert(QStringLiteral("total_half_days"), qint64(month.totalHalfDays));
  row.insert(QStringLiteral("total_leave_days"), qint64(month.totalLeaveDays));
  row.insert(QStringLiteral("monthly_salary"), month.monthlySalary);
  // Written for those who read the row elsewhere; salaryMonthFromJson does not read this column
  // back.
  row.insert(QStringLiteral("calculated_salary"), month.calculatedSalary);
  row.insert(QStringLiteral("paid_amount"), month.paidAmount);
  row.insert(QStringLiteral("status"), month.status);
  row.insert(QStringLiteral("paid_at"), optionalInstantValue(month.paidAt));
  row.insert(QStringLiteral("payment_note"), optionalTextValue(month.paymentNote));
  row.insert(QStringLiteral("attendance_record_ids"), QJsonArray::fromStringList(month.attendanceRecordIds));
  writeLifecycle(row, month);
  writeTrailingKeys(row, month, month);
  return row;
}

// Builds the sheet through EmployeeSalaryMonth::create and then overlays the payment columns. If a
// row's "calculated_salary" disagrees with the rule applied to its salary and day counts, the
// rule's result stands. The monthly salary is required here, though an employee row may lack it,
// because the earned amount is worked out from it.
EmployeeSalaryMonth StaffRows::salaryMonthFromJson(const QJsonObject& object) {
  const RowReader row(object, QStringLiteral("employee_salary_months"), QStringLiteral("salary_month_id"));
  // The braces fill the counts by position, so the order present, absent, half, leave has to match
  // the members of SalaryDayCounts. A missing count is 0.
  const SalaryDayCounts counts{
      row.counterOr(QStringLiteral("total_present_days"), 0), row.counterOr(QStringLiteral("total_absent_days"), 0),
      row.counterOr(QStringLiteral("total_half_days"), 0), row.counterOr(QStringLiteral("total_leave_days"), 0)};
  // The sheet's own rule computes the earned salary from the salary and the day counts.
  EmployeeSalaryMonth month = EmployeeSalaryMonth::create(
      row.requiredText(QStringLiteral("employee_id")), row.requiredCounter(QStringLiteral("year")),
      row.requiredCounter(QStringLiteral("month")), row.requiredNumber(QStringLiteral("monthly_salary")), QString(""),
      counts, row.requiredText(QStringLiteral("salary_month_id")));
  month.paidAmount = row.numberOr(QStringLiteral("paid_amount"), 0);
  // Taken from the row and not derived from the amount: a row with 500 paid and no status reads as
  // "pending".
  month.status = row.textOr(QStringLiteral("status"), QStringLiteral("pending"));
  month.paidAt = row.optionalInstant(QStringLiteral("paid_at"));
  month.paymentNote = row.optionalText(QStringLiteral("payment_note"));
  month.attendanceRecordIds = row.textList(QStringLiteral("attendance_record_ids"));
  // Has to run after create, which was given an empty owner; this call puts the row's owner in its
  // place.
  readSharedKeys(row, month);
  return month;
}
