// The attendance page's decisions as tables: the month grid and its date rules, the live salary
// sheet over calendar days (daylight-saving months and a leap day included), which sheet the
// panel shows, when a month's payments open, the month steps, the past months and the texts.

#include "common/local_time_zone.h"
#include "domain/periods/filter_range.h"
#include "ui/staff/attendance_page_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace AttendancePageRules;

// The join day is stored as its local midnight, so a test that sets a time zone has to set it
// before calling this.
Employee employeeJoined(const QDate& joinDay, double salary = 30000) {
  Employee employee = Employee::create(QStringLiteral("Ali"), QStringLiteral("owner-1"), std::nullopt, salary);
  employee.joinDate = localMidnight(joinDay);
  return employee;
}

AttendanceRecord recordOn(const Employee& employee, const QDate& day, const char* status) {
  return AttendanceRecord::create(employee.employeeId, std::nullopt, QStringLiteral("owner-1"), localMidnight(day),
                                  QString::fromLatin1(status), QStringLiteral("admin"));
}

// `day` is the day of the month, counted from 1. The list holds the month's own days without the
// leading blanks, so day 20 is at index 19 whatever weekday the month starts on. The reference
// points into `grid`, which must outlive it.
const CalendarCell& cellOf(const MonthGrid& grid, int day) { return grid.days[day - 1]; }

// `leading` counts the blank cells before the 1st in a week that starts on Monday, and `rows` is
// the number of weeks needed for blanks and days together. March 2026 starts on a Sunday: 6 blanks
// and 31 days make 37 cells, so 6 rows. February 2027 has no blanks and 28 days, so exactly 4.
TEST(AttendancePageRules, AMonthGridStartsOnMondayAndTakesTheRowsItsDaysNeed) {
  const struct {
    int year, month, leading, rows, days;
  } cases[] = {
      {2027, 2, 0, 4, 28},  // the 1st a Monday, 28 days
      {2026, 3, 6, 6, 31},  // the 1st a Sunday, 31 days
      {2028, 2, 1, 5, 29},  // a leap February
      {2026, 11, 6, 6, 30},
  };
  for (const auto& c : cases) {
    // Joined in 2020 and seen from 2030, no day of the table's months is in the future or before
    // joining, so only the shape of the month differs between rows.
    const MonthGrid grid = monthGrid(c.year, c.month, {}, QDate(2020, 1, 1), true, QDate(2030, 1, 1));
    EXPECT_EQ(grid.leading, c.leading) << c.year << "-" << c.month;
    EXPECT_EQ(grid.rows, c.rows) << c.year << "-" << c.month;
    // Stops here on a wrong count, since `last()` below needs a list that is not empty.
    ASSERT_EQ(grid.days.size(), c.days) << c.year << "-" << c.month;
    EXPECT_EQ(grid.days.last().date, QDate(c.year, c.month, c.days));
  }
}

// With today on 20 March and joining on the 5th, the days fall into bands: the 1st to 4th are
// closed, unmarked days from the 5th to the 16th need an override, the 17th to 20th are open, and
// later days are closed. An override does not stop a tap; only a future day or one before joining
// does. A live record lifts the override, as on the 10th, ten days back.
TEST(AttendancePageRules, TheDateRulesMarkFutureDaysDaysBeforeJoiningAndDaysBeyondTheGracePeriod) {
  const QDate today(2026, 3, 20);
  const Employee ali = employeeJoined(QDate(2026, 3, 5));
  AttendanceRecord deleted = recordOn(ali, QDate(2026, 3, 11), "present");
  deleted.softDelete();
  // Two live records of one day: the first in the list shows.
  const QList<AttendanceRecord> records{recordOn(ali, QDate(2026, 3, 10), "present"),
                                        recordOn(ali, QDate(2026, 3, 10), "absent"), deleted,
                                        recordOn(ali, QDate(2026, 3, 2), "leave")};
  const MonthGrid grid = monthGrid(2026, 3, records, QDate(2026, 3, 5), true, today);
  const struct {
    int day;
    const char* status;
    bool future, beforeJoin, needsOverride, tappable;
  } cases[] = {
      {2, "leave", false, true, false, false},  // before joining, even with a record
      {4, "", false, true, false, false},
      {5, "", false, false, true, true},  // the join day itself may be marked, with a reason
      {10, "present", false, false, false, true},
      {11, "", false, false, true, true},  // its only record is deleted
      {16, "", false, false, true, true},  // four days back
      {17, "", false, false, false, true},  // three days back: within the grace period
      {20, "", false, false, false, true},
      {21, "", true, false, false, false},
  };
  for (const auto& c : cases) {
    const CalendarCell& cell = cellOf(grid, c.day);
    // An empty text in the table stands for a cell without a status.
    EXPECT_EQ(cell.status.value_or(QString()), QString::fromLatin1(c.status)) << c.day;
    EXPECT_EQ(cell.isFuture, c.future) << c.day;
    EXPECT_EQ(cell.isBeforeJoin, c.beforeJoin) << c.day;
    EXPECT_EQ(cell.needsOverride, c.needsOverride) << c.day;
    EXPECT_EQ(cell.tappable, c.tappable) << c.day;
  }
  EXPECT_TRUE(cellOf(grid, 20).isToday);
  EXPECT_TRUE(cellOf(grid, 21).isWeekend);

  // Without the rules every day is an ordinary day that may be tapped.
  const MonthGrid plain = monthGrid(2026, 3, records, QDate(2026, 3, 5), false, today);
  // The same records and join day as above, so the 2nd and the 21st, closed under the rules, show
  // that the flag alone opens them.
  for (const CalendarCell& cell : plain.days) {
    EXPECT_TRUE(cell.tappable && !cell.isFuture && !cell.isBeforeJoin && !cell.needsOverride) << cell.date.day();
  }
}

// Each row counts from the 1st, or from the join day if later, through the day before `today`. A
// weekday without a record is an absence, a weekend day without one is nothing, and leave counts
// in none of the three totals. On 8 June, with the 1st present and Saturday the 6th a half day,
// the 2nd to 5th remain: 4 absences. Joining on Thursday the 4th leaves the 4th and 5th: 2.
TEST(AttendancePageRules, TheLiveSheetCountsUnmarkedWeekdaysThroughYesterdayByCalendarDay) {
  const QDate june1(2026, 6, 1);  // a Monday
  const struct {
    const char* zone;
    QDate today;
    QDate joined;
    QList<std::pair<QDate, const char*>> marks;
    int present, absent, halfDays;
  } cases[] = {
      {"UTC", june1, QDate(2026, 1, 1), {}, 0, 0, 0},  // the 1st: no day to count yet
      {"UTC", QDate(2026, 6, 2), QDate(2026, 1, 1), {}, 0, 1, 0},
      {"UTC", QDate(2026, 6, 2), QDate(2026, 1, 1), {{june1, "leave"}}, 0, 0, 0},
      {"UTC", QDate(2026, 6, 8), QDate(2026, 1, 1), {{june1, "present"}, {QDate(2026, 6, 6), "half_day"}}, 1, 4, 1},
      {"UTC", QDate(2026, 6, 8), QDate(2026, 6, 4), {}, 0, 2, 0},   // joined mid-month
      {"UTC", QDate(2026, 6, 8), QDate(2026, 6, 10), {}, 0, 0, 0},  // joins later
      // Months with a daylight-saving change: a 23- or 25-hour day neither skips nor repeats a day.
      {"Europe/London", QDate(2026, 3, 31), QDate(2026, 1, 1), {}, 0, 21, 0},
      {"Europe/London", QDate(2026, 10, 31), QDate(2026, 1, 1), {}, 0, 22, 0},
      {"America/Santiago", QDate(2026, 9, 30), QDate(2026, 1, 1), {}, 0, 21, 0},
      // A leap February, counted through the 28th on its last day.
      {"UTC", QDate(2028, 2, 29), QDate(2027, 1, 1), {}, 0, 20, 0},
  };
  for (const auto& c : cases) {
    // The zone is set before the employee and records are built, because their days are turned
    // into local midnights.
    LocalTimeZone zone(c.zone);
    const Employee ali = employeeJoined(c.joined);
    QList<AttendanceRecord> records;
    for (const auto& [day, status] : c.marks) records.append(recordOn(ali, day, status));
    const EmployeeSalaryMonth sheet = liveSalaryMonth(ali, records, c.today);
    EXPECT_EQ(sheet.totalPresentDays, c.present) << c.zone << " " << c.today.toString().toStdString();
    EXPECT_EQ(sheet.totalAbsentDays, c.absent) << c.zone << " " << c.today.toString().toStdString();
    EXPECT_EQ(sheet.totalHalfDays, c.halfDays) << c.zone << " " << c.today.toString().toStdString();
    EXPECT_EQ(sheet.year, c.today.year());
    EXPECT_EQ(sheet.month, c.today.month());
    // A live sheet is worked out from attendance alone and so carries no payment.
    EXPECT_EQ(sheet.paidAmount, 0);
  }
}

// The stored sheet and the live one cover the same employee and month, so the id tells which of
// them was returned. Today is the month's last day, when payments are already open while the month
// is still the current one.
TEST(AttendancePageRules, TheCurrentMonthShowsItsStoredSheetOnceItCarriesAPayment) {
  const QDate lastDay(2026, 3, 31);
  const Employee ali = employeeJoined(QDate(2026, 1, 1), 31000);
  const QList<AttendanceRecord> records{recordOn(ali, QDate(2026, 3, 30), "present")};
  EmployeeSalaryMonth stored = EmployeeSalaryMonth::create(ali.employeeId, 2026, 3, 31000);
  stored.updateFromAttendanceRecords(records, 20);

  // Unpaid: the live sheet, counted afresh.
  std::optional<EmployeeSalaryMonth> shown = shownSalaryMonth(ali, 2026, 3, records, stored, lastDay);
  ASSERT_TRUE(shown);
  EXPECT_NE(shown->salaryMonthId, stored.salaryMonthId);
  EXPECT_EQ(shown->status, "pending");

  // Paid on the month's last day: the stored sheet with its payment, so "Pay Salary" is not
  // offered again.
  stored.markAsPaid();
  shown = shownSalaryMonth(ali, 2026, 3, records, stored, lastDay);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->salaryMonthId, stored.salaryMonthId);
  EXPECT_EQ(shown->status, "paid");

  // Another month: the stored sheet or none.
  EXPECT_EQ(shownSalaryMonth(ali, 2026, 2, {}, stored, lastDay)->salaryMonthId, stored.salaryMonthId);
  // No live sheet is made up for a month other than the current one: without a stored sheet the
  // result is empty.
  EXPECT_FALSE(shownSalaryMonth(ali, 2026, 2, {}, std::nullopt, lastDay));
}

// A month counts as ended from its last day on, not from the day after: March 2026 is open on the
// 30th and ended on the 31st. The leap February of 2028 is still open on the 28th.
TEST(AttendancePageRules, PaymentsOpenOnTheMonthsLastDayAndTheStepsStopAtTheCurrentMonth) {
  const struct {
    int year, month;
    QDate today;
    bool ended;
  } cases[] = {
      {2026, 3, QDate(2026, 3, 31), true}, {2026, 3, QDate(2026, 3, 30), false}, {2026, 2, QDate(2026, 3, 1), true},
      {2025, 12, QDate(2026, 1, 1), true}, {2026, 4, QDate(2026, 3, 31), false}, {2028, 2, QDate(2028, 2, 28), false},
      {2028, 2, QDate(2028, 2, 29), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isMonthEnded(c.year, c.month, c.today), c.ended) << c.year << "-" << c.month << " " << c.today.day();

  const QDate today(2026, 3, 15);
  // At the current month the step returns the date as it is, the 15th included, while a real step
  // lands on the 1st.
  EXPECT_EQ(nextMonth(QDate(2026, 3, 15), today), QDate(2026, 3, 15));
  EXPECT_EQ(nextMonth(QDate(2025, 12, 1), today), QDate(2026, 1, 1));
  // Landing on the 1st keeps a step from the 31st valid when the month before is shorter, as from
  // 31 March to February.
  EXPECT_EQ(previousMonth(QDate(2026, 1, 31)), QDate(2025, 12, 1));
  EXPECT_EQ(previousMonth(QDate(2024, 3, 31)), QDate(2024, 2, 1));
}

// A month outside the range is moved to the nearer end: December 2023 becomes January 2024, and
// April 2026 becomes March 2026. This matters when the year changes while a month chosen under
// another year is kept.
TEST(AttendancePageRules, ThePickerOffersJanuaryTwoYearsBackThroughTheCurrentMonth) {
  const QDate today(2026, 3, 15);
  const QDate earliest = earliestPickableMonth(today);
  EXPECT_EQ(earliest, QDate(2024, 1, 1));
  const struct {
    int year, month;
    bool pickable;
    QDate picked;
  } cases[] = {
      {2024, 1, true, QDate(2024, 1, 1)},   {2023, 12, false, QDate(2024, 1, 1)},
      {2026, 3, true, QDate(2026, 3, 1)},   {2026, 4, false, QDate(2026, 3, 1)},  // kept from another year
      {2025, 12, true, QDate(2025, 12, 1)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isMonthPickable(c.year, c.month, earliest, today), c.pickable) << c.year << "-" << c.month;
    EXPECT_EQ(pickedMonth(c.year, c.month, earliest, today), c.picked) << c.year << "-" << c.month;
  }
}

// The input is out of order on purpose. March 2026 is the current month and April lies after it,
// so both drop out even on March's last day; February is deleted. The remaining three come back
// sorted across the turn of the year.
TEST(AttendancePageRules, PastMonthsAreTheLiveSheetsBeforeTheCurrentMonthNewestFirst) {
  const auto sheet = [](int year, int month, bool deleted = false) {
    EmployeeSalaryMonth s = EmployeeSalaryMonth::create(QStringLiteral("e"), year, month, 1000);
    s.deleted = deleted;
    return s;
  };
  const QList<EmployeeSalaryMonth> past =
      pastSalaryMonths({sheet(2025, 11), sheet(2026, 3), sheet(2026, 1), sheet(2026, 2, true), sheet(2025, 12),
                        sheet(2026, 4)},
                       QDate(2026, 3, 31));
  QStringList shown;
  for (const EmployeeSalaryMonth& s : past) shown << QStringLiteral("%1-%2").arg(s.year).arg(s.month);
  EXPECT_EQ(shown, QStringList({"2026-1", "2025-12", "2025-11"}));
}

// The flag says whether the day already has a record, and it picks between marking and editing. A
// failed check that an override can lift still opens the sheet; one without that option is refused
// even when a record exists.
TEST(AttendancePageRules, ATappedDayOpensTheSheetItsRecordCallsForOrSaysWhyNot) {
  const AttendanceValidationResult valid{.isValid = true};
  const AttendanceValidationResult beyondGrace{.isValid = false, .message = QStringLiteral("x"), .requiresOverride = true};
  const AttendanceValidationResult future{.isValid = false,
                                          .message = QStringLiteral("Cannot mark attendance for future dates")};
  EXPECT_EQ(dayTapOutcome(valid, false), DayTap::markSheet);
  EXPECT_EQ(dayTapOutcome(valid, true), DayTap::editSheet);
  EXPECT_EQ(dayTapOutcome(beyondGrace, false), DayTap::markSheet);
  EXPECT_EQ(dayTapOutcome(beyondGrace, true), DayTap::editSheet);
  EXPECT_EQ(dayTapOutcome(future, true), DayTap::refused);
  EXPECT_EQ(refusalOf(future), QStringLiteral("Cannot mark attendance for future dates"));
  // A result without a message falls back to a general text, so a refusal is not shown blank.
  EXPECT_EQ(refusalOf({}), QStringLiteral("Cannot mark attendance for this date"));
}

// A status without a label of its own is shown as it is stored, and has no colour. The message for
// a new mark uses the stored form even for a known status, `half_day`, while the one for an update
// uses the label, Half Day.
TEST(AttendancePageRules, TheTextsNameWhatWasStored) {
  EXPECT_EQ(markedMessage(QStringLiteral("Ali"), QStringLiteral("half_day")), QStringLiteral("Marked Ali as half_day"));
  EXPECT_EQ(attendanceUpdatedMessage(QStringLiteral("half_day")), QStringLiteral("Updated attendance to Half Day"));
  EXPECT_EQ(attendanceUpdatedMessage(QStringLiteral("sick")), QStringLiteral("Updated attendance to sick"));
  EXPECT_EQ(statusColour(QStringLiteral("sick")), std::nullopt);
  EXPECT_EQ(salaryStatusLabel(QStringLiteral("partial")), QStringLiteral("Partially Paid"));
  EXPECT_EQ(salaryStatusLabel(QStringLiteral("odd")), QStringLiteral("odd"));
  EmployeeSalaryMonth partial = EmployeeSalaryMonth::create(QStringLiteral("e"), 2026, 3, 1000);
  partial.calculatedSalary = 1000;
  partial.paidAmount = 599.5;
  // 1000 less 599.5 leaves 400.5, shown as a whole number with the half rounded up; rounding
  // halves to even would give 400.
  EXPECT_EQ(payRemainingLabel(partial), QStringLiteral("Pay Remaining ₹401"));
  EXPECT_EQ(money(400), QStringLiteral("Rs. 400.00"));
  EXPECT_EQ(monthTitle(2025, 3), QStringLiteral("March 2025"));
  EXPECT_EQ(dayTitle(QDate(2025, 3, 3)), QStringLiteral("Monday, Mar 3, 2025"));
  // The time of day, 15:00 here, is left out of the text.
  EXPECT_EQ(joinedText(DateTime::local(2025, 3, 7, 15)), QStringLiteral("Joined: Mar 7, 2025"));
  EXPECT_EQ(closeQuestion(2026, 2),
            QStringLiteral("This will calculate salary for February 2026. Make sure all attendance is marked before "
                           "closing."));
}

}  // namespace
