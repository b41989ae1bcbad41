/*
 * Decides whether a day may be marked, picks out one employee's month of records, and counts days
 * over a range. Records are matched to days through localDay, so the time of day within a record
 * has no effect on the match. The two counting functions look at neither the deleted flag nor the
 * employee of a record; attendanceOfMonth makes that selection, so its result is suitable input
 * for them.
 */
#include "domain/staff/attendance_days.h"

#include "domain/periods/filter_range.h"

#include <QSet>
#include <algorithm>

namespace {

// When several records fall on one day, the first in list order wins. The pointer refers into the
// caller's list and lasts only as long as that list is unchanged.
const AttendanceRecord* recordOn(const QList<AttendanceRecord>& records, const QDate& day) {
  for (const AttendanceRecord& record : records)
    if (localDay(record.date) == day) return &record;
  return nullptr;
}

}  // namespace

AttendanceValidationResult checkAttendanceDay(const Employee* employee, const QDate& day, const QDate& today) {
  if (!employee) return {.isValid = false, .message = QStringLiteral("Employee not found"), .requiresOverride = false};
  if (day > today)
    return {.isValid = false,
            .message = QStringLiteral("Cannot mark attendance for future dates"),
            .requiresOverride = false};
  const QDate joined = localDay(employee->joinDate);
  if (day < joined)
    return {.isValid = false,
            .message =
                QStringLiteral("Employee joined on %1/%2/%3").arg(joined.day()).arg(joined.month()).arg(joined.year()),
            .requiresOverride = false};
  if (!isBeyondGracePeriod(day, today)) return {.isValid = true, .message = std::nullopt, .requiresOverride = false};
  return {.isValid = true,
          .message = QStringLiteral("Date is beyond the 3-day grace period. Admin override required."),
          .requiresOverride = true};
}

// With today on the 10th, the 7th is 3 days back and still within the period, while the 6th is 4
// back and beyond it. A future day gives a negative count, hence false.
bool isBeyondGracePeriod(const QDate& day, const QDate& today) { return day.daysTo(today) > kAttendanceGraceDays; }

// Qt numbers Saturday 6 and Sunday 7.
bool isWeekend(const QDate& day) { return day.dayOfWeek() >= 6; }

QDate countingStart(const Employee& employee, int year, int month) {
  // Someone who joined on 12 March starts on the 12th for March and on the 1st for April. For a
  // month before the join month the result lies past that month's end, so a walk to its last day
  // counts nothing.
  return std::max(localDay(employee.joinDate), QDate(year, month, 1));
}

QList<AttendanceRecord> attendanceOfMonth(const QList<AttendanceRecord>& records, const QString& employeeId, int year,
                                          int month) {
  QList<AttendanceRecord> found;
  for (const AttendanceRecord& record : records) {
    if (record.deleted || record.employeeId != employeeId) continue;
    const QDate day = localDay(record.date);
    if (day.year() == year && day.month() == month) found.append(record);
  }
  // The stable sort keeps records with equal date-times in their list order.
  std::stable_sort(found.begin(), found.end(),
                   [](const AttendanceRecord& a, const AttendanceRecord& b) { return a.date > b.date; });
  return found;
}

std::int64_t countUnmarkedWeekdays(const QList<AttendanceRecord>& records, const QDate& first, const QDate& last) {
  // An invalid day would never be passed: the walk below would not end.
  if (!first.isValid() || !last.isValid()) return 0;
  // A set makes several records on one day count once and spares a scan of the list for each day.
  QSet<QDate> marked;
  for (const AttendanceRecord& record : records) marked.insert(localDay(record.date));
  std::int64_t unmarked = 0;
  for (QDate day = first; day <= last; day = day.addDays(1))
    if (!isWeekend(day) && !marked.contains(day)) ++unmarked;
  return unmarked;
}

AttendanceDayCounts countAttendanceDays(const QList<AttendanceRecord>& records, const QDate& first, const QDate& last) {
  AttendanceDayCounts counts;
  if (!first.isValid() || !last.isValid()) return counts;
  for (QDate day = first; day <= last; day = day.addDays(1)) {
    const AttendanceRecord* record = recordOn(records, day);
    // A weekend day counts only once it has a record. For Monday to Sunday with just Saturday
    // marked present, the result is 6 working days: 1 present and 5 absent.
    if (!record && isWeekend(day)) continue;
    ++counts.totalWorkingDays;
    const QString status = record ? record->status : QString();
    if (status == QLatin1String("present")) ++counts.present;
    else if (status == QLatin1String("half_day")) ++counts.halfDay;
    else if (status == QLatin1String("leave")) ++counts.leave;
    else ++counts.absent;
  }
  return counts;
}
