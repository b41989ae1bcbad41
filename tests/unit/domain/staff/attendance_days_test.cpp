/*
 * Checks the rules for marking attendance and for counting marked and unmarked days. Two builders
 * make employees and records. The tests then cover whether a day may be marked, how weekdays
 * without a record are found, how the days of a period are counted by status, which records belong
 * to a month, and on which day counting starts. Today is passed in as a value, and days are
 * compared as local calendar days, so times of day and the length of a day have no influence.
 */
#include "domain/staff/attendance_days.h"

#include "common/local_time_zone.h"
#include "domain/periods/filter_range.h"

#include <gtest/gtest.h>

namespace {

// Sets the join time to 15:30 on purpose: the join day must be accepted as a whole, although its
// midnight lies before that time.
Employee joinedOn(const QDate& day) {
  Employee employee = Employee::create(QStringLiteral("Ali"), QStringLiteral("owner"), std::nullopt, 30000);
  employee.joinDate = DateTime::local(day.year(), day.month(), day.day(), 15, 30);
  return employee;
}

// Places the record at local midnight of the day. Tests that do not care about the employee leave
// the id at its default.
AttendanceRecord recordOn(const QDate& day, const char* status, const QString& employeeId = QStringLiteral("e1")) {
  AttendanceRecord record = AttendanceRecord::create(employeeId, std::nullopt, QStringLiteral("owner"),
                                                     localMidnight(day), QString::fromLatin1(status));
  return record;
}

// The cases fix which answer wins when several apply. A future day is reported ahead of the join
// day, and the join day ahead of the grace period: 2024-03-04 is long past the grace period, yet
// it is refused because it lies before joining.
TEST(AttendanceDayCheck, GracePeriodJoinDayAndFutureInThatOrder) {
  const QDate today(2026, 3, 18);
  const Employee employee = joinedOn(QDate(2024, 3, 5));
  const Employee joinsLater = joinedOn(QDate(2026, 3, 25));
  // Goes with valid = true: a late day may still be marked, but it needs an override.
  const char* const beyond = "Date is beyond the 3-day grace period. Admin override required.";
  struct Case {
    const char* name;
    // Null stands for no employee found.
    const Employee* employee;
    QDate day;
    bool valid;
    const char* message;  // none when null
    bool override;
  } cases[] = {
      {"today", &employee, today, true, nullptr, false},
      {"yesterday", &employee, today.addDays(-1), true, nullptr, false},
      {"three days back", &employee, today.addDays(-3), true, nullptr, false},
      {"four days back needs a reason", &employee, today.addDays(-4), true, beyond, true},
      {"long ago needs a reason", &employee, QDate(2025, 1, 1), true, beyond, true},
      {"tomorrow", &employee, today.addDays(1), false, "Cannot mark attendance for future dates", false},
      {"the join day itself", &employee, QDate(2024, 3, 5), true, beyond, true},
      {"the day before joining", &employee, QDate(2024, 3, 4), false, "Employee joined on 5/3/2024", false},
      {"future and before joining: the future comes first", &joinsLater, today.addDays(2), false,
       "Cannot mark attendance for future dates", false},
      {"today before joining", &joinsLater, today, false, "Employee joined on 25/3/2026", false},
      {"no live employee", nullptr, today, false, "Employee not found", false},
  };
  for (const Case& c : cases) {
    const AttendanceValidationResult result = checkAttendanceDay(c.employee, c.day, today);
    EXPECT_EQ(result.isValid, c.valid) << c.name;
    // Turns a null message into an empty optional, so "no message" is told apart from an empty
    // text.
    EXPECT_EQ(result.message, c.message ? std::optional<QString>(QString::fromUtf8(c.message)) : std::nullopt)
        << c.name;
    EXPECT_EQ(result.requiresOverride, c.override) << c.name;
  }
}

// Whole days are calendar days: just after midnight following a spring-forward night, the day four
// calendar days back is less than 4 × 24 hours away, and still needs a reason.
TEST(AttendanceDayCheck, DaysAcrossADaylightSavingChangeAreCalendarDays) {
  const LocalTimeZone london("Europe/London");  // 2026-03-29 has 23 hours
  const DateTime now = DateTime::local(2026, 3, 31, 0, 30);
  const DateTime fourBack = DateTime::local(2026, 3, 27);
  // Proves the setup: from 27 March 00:00 to 31 March 00:30 only 95.5 hours pass, so a count of
  // full 24-hour blocks would give three days.
  ASSERT_LT(now.microsecondsSince(fourBack), std::int64_t(4) * 24 * 3600 * 1000000);
  EXPECT_TRUE(isBeyondGracePeriod(localDay(fourBack), localDay(now)));
  // Joined well before the days tested, so the join rule cannot decide the result.
  const Employee employee = joinedOn(QDate(2026, 1, 1));
  EXPECT_TRUE(checkAttendanceDay(&employee, localDay(fourBack), localDay(now)).requiresOverride);
  // Three calendar days back is the last day inside the grace period.
  EXPECT_FALSE(checkAttendanceDay(&employee, QDate(2026, 3, 28), localDay(now)).requiresOverride);
}

// Both ends of the period count. A record of any status used here marks its day, "absent"
// included. The record on Saturday the 7th changes nothing, since weekends are not counted in the
// first place.
TEST(AttendanceDays, UnmarkedWeekdaysOfAPeriod) {
  // March 2026: the 1st is a Sunday.
  const QList<AttendanceRecord> records{recordOn(QDate(2026, 3, 2), "present"), recordOn(QDate(2026, 3, 4), "absent"),
                                        recordOn(QDate(2026, 3, 7), "present")};
  struct Case {
    const char* name;
    QDate first;
    QDate last;
    // For the 1st to the 9th: six weekdays (2 to 6 and 9) less the two marked ones leave 4. The
    // whole month has 22 weekdays, hence 20.
    std::int64_t unmarked;
  } cases[] = {
      {"1st to 9th: Tue 3, Thu 5, Fri 6 and Mon 9", QDate(2026, 3, 1), QDate(2026, 3, 9), 4},
      {"a Sunday alone", QDate(2026, 3, 1), QDate(2026, 3, 1), 0},
      {"a marked weekday alone", QDate(2026, 3, 2), QDate(2026, 3, 2), 0},
      {"an unmarked weekday alone", QDate(2026, 3, 3), QDate(2026, 3, 3), 1},
      {"first after last", QDate(2026, 3, 9), QDate(2026, 3, 1), 0},
      {"the whole month", QDate(2026, 3, 1), QDate(2026, 3, 31), 22 - 2},
  };
  for (const Case& c : cases) EXPECT_EQ(countUnmarkedWeekdays(records, c.first, c.last), c.unmarked) << c.name;
}

TEST(AttendanceDays, MonthSoFarCountsWeekendsOnlyWhenMarked) {
  // March 2026: Sat 7, Sun 8.
  const QList<AttendanceRecord> records{
      recordOn(QDate(2026, 3, 2), "present"), recordOn(QDate(2026, 3, 3), "half_day"),
      recordOn(QDate(2026, 3, 4), "leave"),   recordOn(QDate(2026, 3, 5), "late"),
      recordOn(QDate(2026, 3, 7), "present"),
  };
  struct Case {
    const char* name;
    QDate first;
    QDate last;
    // The total is the sum of the four counts, 2 + 4 + 1 + 1 = 8: seven weekdays and the marked
    // Saturday.
    AttendanceDayCounts expected;
  } cases[] = {
      // Mon 2 .. Tue 10: the unmarked Fri 6, Mon 9, Tue 10 and "late" on Thu 5 are absent; the
      // marked Saturday counts, the unmarked Sunday does not.
      {"first days",
       QDate(2026, 3, 2),
       QDate(2026, 3, 10),
       {.present = 2, .absent = 4, .halfDay = 1, .leave = 1, .totalWorkingDays = 8}},
      {"an unmarked Saturday adds nothing", QDate(2026, 3, 14), QDate(2026, 3, 14), {}},
      {"a start after today gives zeros", QDate(2026, 3, 20), QDate(2026, 3, 10), {}},
  };
  for (const Case& c : cases) {
    const AttendanceDayCounts counts = countAttendanceDays(records, c.first, c.last);
    EXPECT_EQ(counts.present, c.expected.present) << c.name;
    EXPECT_EQ(counts.absent, c.expected.absent) << c.name;
    EXPECT_EQ(counts.halfDay, c.expected.halfDay) << c.name;
    EXPECT_EQ(counts.leave, c.expected.leave) << c.name;
    EXPECT_EQ(counts.totalWorkingDays, c.expected.totalWorkingDays) << c.name;
  }
}

// Records on the first and last day of March stay in; the neighbouring days in February and April,
// the other employee's record and the deleted one drop out. The input has the 1st before the 31st,
// so the expected order shows real sorting.
TEST(AttendanceDays, MonthRecordsAreTheEmployeesLiveOnesNewestFirst) {
  AttendanceRecord deleted = recordOn(QDate(2026, 3, 9), "present");
  deleted.deleted = true;
  const QList<AttendanceRecord> records{recordOn(QDate(2026, 3, 1), "present"),
                                        recordOn(QDate(2026, 2, 28), "present"),
                                        recordOn(QDate(2026, 3, 31), "absent"),
                                        recordOn(QDate(2026, 4, 1), "present"),
                                        recordOn(QDate(2026, 3, 15), "present", QStringLiteral("e2")),
                                        deleted};
  const QList<AttendanceRecord> march = attendanceOfMonth(records, QStringLiteral("e1"), 2026, 3);
  // Must hold before march[0] and march[1] are read.
  ASSERT_EQ(march.size(), 2);
  EXPECT_EQ(localDay(march[0].date), QDate(2026, 3, 31));
  EXPECT_EQ(localDay(march[1].date), QDate(2026, 3, 1));
}

TEST(AttendanceDays, CountingStartsOnTheLaterOfJoinDayAndTheFirst) {
  EXPECT_EQ(countingStart(joinedOn(QDate(2025, 6, 10)), 2026, 3), QDate(2026, 3, 1));
  EXPECT_EQ(countingStart(joinedOn(QDate(2026, 3, 15)), 2026, 3), QDate(2026, 3, 15));
  // Joining after the month gives a start beyond its end. It is not clamped; countAttendanceDays
  // returns zeros when the first day lies after the last.
  EXPECT_EQ(countingStart(joinedOn(QDate(2026, 5, 2)), 2026, 3), QDate(2026, 5, 2));
}

}  // namespace
