#pragma once

#include "base/date_time.h"
#include "records/audited_record.h"
#include "records/record_schema.h"

#include <QString>
#include <cstdint>
#include <optional>

// One employee's attendance on one calendar day. `date` is always 00:00 local time of that day.
struct AttendanceRecord : AuditedRecord, ReviewableRecord {
  std::int64_t id = kAutoIncrementId;
  QString attendanceId;
  QString employeeId;
  QString ownerUid;
  DateTime date;
  DateTime checkInTime;
  std::optional<DateTime> checkOutTime;
  // "present", "absent", "half_day" or "leave" (any other text is kept as it is).
  QString status;
  // "admin" for every record made here; "self" only arrives from the backend.
  QString markedBy;
  std::optional<QString> notes;
  DateTime createdAt;
  DateTime updatedAt;
  bool deleted = false;
  std::optional<DateTime> deletedAt;
  std::optional<QString> overrideReason;
  std::optional<QString> overriddenBy;
  std::optional<DateTime> overriddenAt;
  bool isLocked = false;

  // A new record with a new key (unless given): `dateValue` cut to its day (today when absent),
  // checked in, created and updated now, "present" and "admin" unless given.
  static AttendanceRecord create(const QString& employeeId, const std::optional<QString>& notes,
                                 const QString& ownerUid, const std::optional<DateTime>& dateValue = std::nullopt,
                                 const std::optional<QString>& statusValue = std::nullopt,
                                 const std::optional<QString>& markedByValue = std::nullopt,
                                 const std::optional<QString>& attendanceIdValue = std::nullopt);

  // 00:00 local time of the calendar day the value shows in its own form.
  static DateTime cutToDay(const DateTime& value);

  QString statusWithIcon() const;
  // 1.0 present, 0.5 half day, otherwise 0.0.
  double dayFraction() const;
  bool countsAsWorkDay() const;
  DateTime normalizedDate() const { return cutToDay(date); }
  // Same calendar day as `day`, whatever its time of day.
  bool isForDate(const DateTime& day) const;
  bool isToday() const { return isForDate(DateTime::now()); }
  bool isMarkedBySelf() const { return markedBy == QLatin1String("self"); }
  bool isMarkedByAdmin() const { return markedBy == QLatin1String("admin"); }
  bool isEditable() const { return !isLocked; }
  // Check-out minus check-in in microseconds; absent without a check-out.
  std::optional<std::int64_t> workDurationMicros() const;
  // "8h 30m", "8h" or "45m"; absent without a check-out.
  std::optional<QString> formattedWorkDuration() const;
  // "Mar 5, 2024".
  QString formattedDate() const;
  // "9:05 AM".
  QString formattedCheckInTime() const;
  // "Mar 5, 2024 at 9:05 AM".
  QString fullDisplay() const;
  // "Monday" .. "Sunday".
  QString dayOfWeek() const;

  void recordOverride(const QString& reason, const QString& by);
  void softDelete();
  void touch();

  static const RecordSchema<AttendanceRecord>& schema();
};
