#pragma once

// The calendar rules of staff attendance: which days may be marked, which days a salary sheet
// counts as absent without a record, and an employee's month so far. Every day here is a local
// calendar date (QDate), so a daylight-saving change never skips or repeats a day.

#include "records/attendance_record.h"
#include "records/employee.h"

#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// The answer of the attendance date check.
struct AttendanceValidationResult {
  // The date may be marked.
  bool isValid = false;
  // Why the date is refused, or why it needs an override reason.
  std::optional<QString> message{};
  // Marking is allowed only with an override reason.
  bool requiresOverride = false;
};

// Days before today that may be marked or changed without an override reason.
inline constexpr int kAttendanceGraceDays = 3;

// Whether `day` may be marked for `employee` (none: no live employee) on `today`: refused for a
// missing employee, a future day or a day before the join day (checked in that order); beyond
// the grace period it is allowed only with an override reason.
AttendanceValidationResult checkAttendanceDay(const Employee* employee, const QDate& day, const QDate& today);

// True when a record of `day` is older than the grace period on `today`.
bool isBeyondGracePeriod(const QDate& day, const QDate& today);

bool isWeekend(const QDate& day);

// The first day of the month that counts for the employee: the later of the join day and the 1st.
QDate countingStart(const Employee& employee, int year, int month);

// The employee's live records dated in that month, newest date first.
QList<AttendanceRecord> attendanceOfMonth(const QList<AttendanceRecord>& records, const QString& employeeId, int year,
                                          int month);

// Weekdays from `first` through `last` (both included) on which none of `records` falls; 0 when
// `first` is after `last` or either is not a valid date.
std::int64_t countUnmarkedWeekdays(const QList<AttendanceRecord>& records, const QDate& first, const QDate& last);

// An employee's attendance over a run of days.
struct AttendanceDayCounts {
  int present = 0;
  int absent = 0;
  int halfDay = 0;
  int leave = 0;
  int totalWorkingDays = 0;
};

// Walks `first` through `last`: a weekend day without a record is skipped; every other day is a
// working day counted by its record's status, an unmarked weekday or an unknown status as absent.
AttendanceDayCounts countAttendanceDays(const QList<AttendanceRecord>& records, const QDate& first, const QDate& last);
