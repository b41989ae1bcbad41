/*
 * Makes one employee's attendance record for a day, derives its display texts and work-time
 * figures, and describes how it is stored and exchanged with the backend. The day and the check-in
 * moment are separate values: the day is cut to local midnight both on creation and when a backend
 * row is read, while the check-in keeps its time. The texts and figures are calculated from the
 * members on each call, and the schema offers many of them as computed fields. Changes made
 * through recordOverride and softDelete end in touch, which moves the update time.
 */
#include "records/attendance_record.h"

#include "base/ids.h"
#include "records/month_names.h"

namespace {

// Monday comes first because dayOfWeek looks up weekday() - 1, which needs weekdays numbered 1
// (Monday) to 7 (Sunday).
const char* const kWeekdays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

}  // namespace

AttendanceRecord AttendanceRecord::create(const QString& employeeId, const std::optional<QString>& notes,
                                          const QString& ownerUid, const std::optional<DateTime>& dateValue,
                                          const std::optional<QString>& statusValue,
                                          const std::optional<QString>& markedByValue,
                                          const std::optional<QString>& attendanceIdValue) {
  AttendanceRecord r;
  // Only an absent id gets a new one; an id that is given is kept as it is, even when empty.
  r.attendanceId = attendanceIdValue ? *attendanceIdValue : newId();
  r.employeeId = employeeId;
  r.ownerUid = ownerUid;
  // The check-in time set next is the current moment even when dateValue names another day, so the
  // two may lie on different days.
  r.date = cutToDay(dateValue ? *dateValue : DateTime::now());
  r.checkInTime = DateTime::now();
  // The same fallback texts appear as row defaults in the schema, so a record made here and a row
  // without these columns agree. Change them in both places.
  r.status = statusValue.value_or(QStringLiteral("present"));
  r.markedBy = markedByValue.value_or(QStringLiteral("admin"));
  r.notes = notes;
  r.createdAt = DateTime::now();
  r.updatedAt = DateTime::now();
  return r;
}

DateTime AttendanceRecord::cutToDay(const DateTime& value) {
  return DateTime::local(value.year(), value.month(), value.day());
}

QString AttendanceRecord::statusWithIcon() const {
  if (status == QLatin1String("present")) return QStringLiteral("\u2705 Present");
  if (status == QLatin1String("absent")) return QStringLiteral("\u274C Absent");
  if (status == QLatin1String("half_day")) return QStringLiteral("\u23F3 Half Day");
  if (status == QLatin1String("leave")) return QString::fromUtf8("\xF0\x9F\x8C\xB4 Leave");
  // An unknown status is shown as its raw text instead of being hidden.
  return status;
}

// Must stay in step with countsAsWorkDay: the statuses with a fraction above zero here are the
// ones that count there. A new working status has to be added to both.
double AttendanceRecord::dayFraction() const {
  if (status == QLatin1String("present")) return 1.0;
  if (status == QLatin1String("half_day")) return 0.5;
  return 0.0;
}

bool AttendanceRecord::countsAsWorkDay() const {
  return status == QLatin1String("present") || status == QLatin1String("half_day");
}

// Compares calendar fields and not instants, so 09:00 and 23:00 of one day match. `day` is judged
// by the date it shows in its own form, without conversion to local time.
bool AttendanceRecord::isForDate(const DateTime& day) const {
  const DateTime a = cutToDay(date);
  const DateTime b = cutToDay(day);
  return a.year() == b.year() && a.month() == b.month() && a.day() == b.day();
}

std::optional<std::int64_t> AttendanceRecord::workDurationMicros() const {
  if (!checkOutTime) return std::nullopt;
  return checkOutTime->microsecondsSince(checkInTime);
}

std::optional<QString> AttendanceRecord::formattedWorkDuration() const {
  // For 8 hours 30 minutes the count is 30,600,000,000 microseconds: the division by one hour
  // gives 8, and 510 whole minutes modulo 60 leave 30, so the text is "8h 30m". Seconds are
  // dropped, so a stay under one minute reads "0m".
  const auto micros = workDurationMicros();
  if (!micros) return std::nullopt;
  const std::int64_t hours = *micros / (std::int64_t(3600) * 1000000);
  std::int64_t minutes = (*micros / 60000000) % 60;
  // In C++ the remainder takes the sign of the dividend, so a check-out before the check-in could
  // give negative minutes; this brings them back into 0 to 59.
  if (minutes < 0) minutes += 60;
  if (hours >= 1 && minutes >= 1) return QStringLiteral("%1h %2m").arg(hours).arg(minutes);
  if (hours >= 1) return QStringLiteral("%1h").arg(hours);
  return QStringLiteral("%1m").arg(minutes);
}

QString AttendanceRecord::formattedDate() const {
  return QStringLiteral("%1 %2, %3").arg(shortMonthName(date.month())).arg(date.day()).arg(date.year());
}

QString AttendanceRecord::formattedCheckInTime() const {
  const int h = checkInTime.hour();
  // Hour 0 becomes 12 AM, 12 stays 12 PM, and 13 becomes 1 PM. The minute is padded to two digits,
  // so 13:05 reads "1:05 PM".
  const int shown = h == 0 ? 12 : (h > 12 ? h - 12 : h);
  return QStringLiteral("%1:%2 %3")
      .arg(shown)
      .arg(checkInTime.minute(), 2, 10, QLatin1Char('0'))
      .arg(h < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString AttendanceRecord::fullDisplay() const {
  return formattedDate() + QStringLiteral(" at ") + formattedCheckInTime();
}

QString AttendanceRecord::dayOfWeek() const { return QLatin1String(kWeekdays[date.weekday() - 1]); }

// Notes who overrode the record, why and when. The status itself is left alone, so the caller
// changes it separately.
void AttendanceRecord::recordOverride(const QString& reason, const QString& by) {
  overrideReason = reason;
  overriddenBy = by;
  overriddenAt = DateTime::now();
  touch();
}

// Only marks the record in memory; it still has to be saved.
void AttendanceRecord::softDelete() {
  deleted = true;
  deletedAt = DateTime::now();
  touch();
}

void AttendanceRecord::touch() { updatedAt = DateTime::now(); }

const RecordSchema<AttendanceRecord>& AttendanceRecord::schema() {
  using R = AttendanceRecord;
  // `date` is marked local-only on the row side because the rowColumns pair at the end writes and
  // reads its column by hand. Removing one without the other would leave the column handled twice
  // or not at all.
  static const auto s =
      RecordSchema<R>("AttendanceRecord", CollectionKind::business)
          .backend({.table = "attendance_records", .conflictTarget = "attendance_id", .dates = RowDates::decodeTime})
          .id(&R::id)
          .key("attendanceId", &R::attendanceId, {.required = true})
          .field("employeeId", &R::employeeId, {.indexed = true, .required = true})
          .owner("ownerUid", &R::ownerUid)
          .field("date", &R::date, {.indexed = true, .row = RowSide::localOnly})
          .field("checkInTime", &R::checkInTime)
          .field("checkOutTime", &R::checkOutTime)
          .field("status", &R::status, {.rowDefault = QStringLiteral("present")})
          .field("markedBy", &R::markedBy, {.rowDefault = QStringLiteral("admin")})
          .field("notes", &R::notes)
          .createdAt("createdAt", &R::createdAt)
          .updatedAt("updatedAt", &R::updatedAt)
          .deletedFlag("deleted", &R::deleted)
          .field("deletedAt", &R::deletedAt)
          .field("overrideReason", &R::overrideReason)
          .field("overriddenBy", &R::overriddenBy)
          .field("overriddenAt", &R::overriddenAt)
          .field("isLocked", &R::isLocked)
          .auditFields()
          .reviewFields()
          .computed("statusWithIcon", [](const R& r) { return r.statusWithIcon(); })
          .computed("dayFraction", [](const R& r) { return r.dayFraction(); })
          .computed("countsAsWorkDay", [](const R& r) { return r.countsAsWorkDay(); })
          .computed("normalizedDate", [](const R& r) { return r.normalizedDate(); })
          .computed("isToday", [](const R& r) { return r.isToday(); })
          .computed("isMarkedBySelf", [](const R& r) { return r.isMarkedBySelf(); })
          .computed("isMarkedByAdmin", [](const R& r) { return r.isMarkedByAdmin(); })
          .computed("isEditable", [](const R& r) { return r.isEditable(); })
          .computed("formattedWorkDuration", [](const R& r) { return r.formattedWorkDuration(); })
          .computed("formattedDate", [](const R& r) { return r.formattedDate(); })
          .computed("formattedCheckInTime", [](const R& r) { return r.formattedCheckInTime(); })
          .computed("fullDisplay", [](const R& r) { return r.fullDisplay(); })
          .computed("dayOfWeek", [](const R& r) { return r.dayOfWeek(); })
          // The day travels as its local midnight.
          .rowColumns(
              [](const R& r, RowSink& row) { row.instant(QStringLiteral("date"), cutToDay(r.date.toLocal())); },
              [](R& r, const RowSource& row, RowDates dates) {
                // toLocal must come before the cut, since cutToDay takes the day the value shows.
                // At five hours ahead of UTC, local midnight of March 5 arrives as 19:00 UTC on
                // March 4; cutting that directly would give March 4.
                r.date = cutToDay(row_value::read<DateTime>(row, {.column = QStringLiteral("date")}, dates).toLocal());
              });
  return s;
}
