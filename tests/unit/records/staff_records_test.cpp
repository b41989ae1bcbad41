/*
 * Covers staff records from hiring to pay: employee texts and copies, attendance days and times,
 * and monthly salary sheets. Attendance statuses feed the day counts of a sheet, the counts give
 * the earned salary, and payments are then measured against that salary and move the sheet between
 * pending, partial and paid. The fixture freezes the global clock, which the create functions read
 * for their dates. Many expectations are exact doubles, so the order of the calculations matters.
 */
#include "base/date_time.h"
#include "records/attendance_record.h"
#include "records/employee.h"
#include "records/employee_salary_month.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The clock is shared by the whole process, so it is set before each test and reset afterwards. A
// test may move it on, as the copy test does, without affecting the next one.
class StaffRecordsTest : public ::testing::Test {
protected:
  void SetUp() override { Clock::setFixed(now()); }
  void TearDown() override { Clock::reset(); }
  static DateTime now() { return DateTime::local(2026, 3, 15, 17, 42); }
};

TEST_F(StaffRecordsTest, EmployeeDefaultsAndDerivedTexts) {
  const Employee e = Employee::create("night guard", "owner", std::nullopt, 25000);
  EXPECT_EQ(e.employeeId.size(), 36);
  EXPECT_TRUE(e.isActive);
  EXPECT_FALSE(e.deleted);
  EXPECT_EQ(e.joinDate, now());
  EXPECT_EQ(e.initials(), "NG");
  EXPECT_EQ(e.formattedMonthlySalary(), "Rs. 25000.00");

  struct Case {
    const char* name;
    // Only the first two words count, so "store keeper two" gives "SK". The double space in "a  b"
    // acts as an empty second word and leaves just "A", and a name without letters gives "?".
    const char* initials;
  } names[] = {{"store keeper two", "SK"}, {"cashier", "C"}, {"", "?"}, {"   ", "?"}, {"a  b", "A"}};
  for (const auto& c : names) {
    Employee x = e;
    x.name = c.name;
    EXPECT_EQ(x.initials(), c.initials) << c.name;
  }
  Employee half = e;
  half.monthlySalary = 1500.5;
  EXPECT_EQ(half.formattedMonthlySalary(), "Rs. 1500.50");
}

TEST_F(StaffRecordsTest, EmploymentDurationByWholeDays) {
  struct Case {
    int days;
    // A year is 365 days and a month 30, whatever the calendar says. So 364 days are 364 / 30 = 12
    // months, 394 leave 29 days after the year and show no month, and 395 leave 30 and show one. A
    // join date in the future reads as "0 day".
    const char* text;
  } cases[] = {{0, "0 day"},       {1, "1 day"},
               {29, "29 days"},    {30, "1 month"},
               {59, "1 month"},    {60, "2 months"},
               {364, "12 months"}, {365, "1 year"},
               {394, "1 year"},    {395, "1 year, 1 month"},
               {730, "2 years"},   {790, "2 years, 2 months"},
               {-3, "0 day"}};
  for (const auto& c : cases) {
    Employee e = Employee::create("x", "o", std::nullopt, 1);
    // The extra minute puts the join time just past the whole number of days, so the case also
    // shows that the rest is cut off.
    e.joinDate = now().addSeconds(-std::int64_t(c.days) * 86400 - 60);
    EXPECT_EQ(e.employmentDuration(), c.text) << c.days;
  }
}

TEST_F(StaffRecordsTest, EmployeeCopyKeepsIdentityAndSoftDeleteDeactivates) {
  Employee e = Employee::create("A", "o", QString("0300"), 100);
  e.id = 7;
  e.createdByUserId = "creator";
  e.reviewStatus = 2;
  // Moving the clock on separates a fresh updatedAt from the one copied from the original. The
  // copy keeps its ids and creator, but its reviewStatus returns to 0.
  Clock::setFixed(now().addSeconds(60));
  const Employee copy = e.copyWith("B", e.phone, 200);
  EXPECT_EQ(copy.id, 7);
  EXPECT_EQ(copy.employeeId, e.employeeId);
  EXPECT_EQ(copy.phone, "0300");
  // An emptied phone field really clears the phone.
  EXPECT_FALSE(e.copyWith("B", std::nullopt, 200).phone.has_value());
  EXPECT_EQ(e.copyWith("B", QString("0311"), 200).phone, "0311");
  EXPECT_EQ(copy.createdByUserId, "creator");
  EXPECT_EQ(copy.reviewStatus, 0);
  EXPECT_EQ(copy.updatedAt, now().addSeconds(60));
  e.softDelete();
  EXPECT_TRUE(e.deleted);
  EXPECT_FALSE(e.isActive);
  EXPECT_EQ(e.deletedAt, DateTime::now());
}

TEST_F(StaffRecordsTest, AttendanceDayAndDerivedValues) {
  const AttendanceRecord r =
      AttendanceRecord::create("emp", std::nullopt, "owner", DateTime::local(2024, 3, 15, 17, 42));
  EXPECT_EQ(r.date, DateTime::local(2024, 3, 15));
  EXPECT_EQ(r.normalizedDate(), r.date);
  EXPECT_EQ(r.dayOfWeek(), "Friday");
  EXPECT_EQ(r.formattedDate(), "Mar 15, 2024");
  EXPECT_EQ(r.status, "present");
  EXPECT_EQ(r.markedBy, "admin");
  EXPECT_TRUE(r.isMarkedByAdmin());
  EXPECT_FALSE(r.isMarkedBySelf());
  EXPECT_TRUE(r.isForDate(DateTime::local(2024, 3, 15, 23, 59)));
  EXPECT_FALSE(r.isForDate(DateTime::local(2024, 3, 16)));
  EXPECT_FALSE(r.isForDate(DateTime::local(2025, 3, 15)));
  EXPECT_EQ(AttendanceRecord::create("emp", std::nullopt, "o").date, DateTime::local(2026, 3, 15));

  struct Status {
    const char* status;
    const char* icon;
    double fraction;
    // A half day counts as a work day yet adds only 0.5. An unknown status such as "late" is shown
    // as it stands and adds nothing.
    bool work;
  } statuses[] = {{"present", "\u2705 Present", 1.0, true},
                  {"absent", "\u274C Absent", 0.0, false},
                  {"half_day", "\u23F3 Half Day", 0.5, true},
                  {"leave", "\xF0\x9F\x8C\xB4 Leave", 0.0, false},
                  {"late", "late", 0.0, false}};
  for (const auto& s : statuses) {
    AttendanceRecord x = r;
    x.status = s.status;
    EXPECT_EQ(x.statusWithIcon(), QString::fromUtf8(s.icon)) << s.status;
    EXPECT_EQ(x.dayFraction(), s.fraction) << s.status;
    EXPECT_EQ(x.countsAsWorkDay(), s.work) << s.status;
  }
}

TEST_F(StaffRecordsTest, CheckInTimeOnTheTwelveHourClock) {
  struct Case {
    int hour, minute;
    const char* text;
  } cases[] = {{0, 5, "12:05 AM"},  {9, 5, "9:05 AM"},    {11, 59, "11:59 AM"}, {0, 0, "12:00 AM"},
               {12, 0, "12:00 PM"}, {12, 30, "12:30 PM"}, {13, 7, "1:07 PM"},   {23, 59, "11:59 PM"}};
  for (const auto& c : cases) {
    AttendanceRecord r = AttendanceRecord::create("e", std::nullopt, "o", DateTime::local(2024, 3, 5));
    r.checkInTime = DateTime::local(2024, 3, 5, c.hour, c.minute);
    EXPECT_EQ(r.formattedCheckInTime(), c.text);
    if (c.hour == 9) {
      EXPECT_EQ(r.fullDisplay(), "Mar 5, 2024 at 9:05 AM");
    }
  }
}

TEST_F(StaffRecordsTest, WorkDurationInHoursAndMinutes) {
  struct Case {
    // Without a check-out there is no duration at all, which differs from "0m". Leftover seconds
    // are dropped, so 3659 gives "1h". For a check-out before the check-in only minutes appear:
    // -5400 seconds are -90 minutes and show as "30m".
    std::optional<std::int64_t> seconds;
    std::optional<QString> text;
  } cases[] = {
      {std::nullopt, std::nullopt}, {0, "0m"},        {59, "0m"},     {45 * 60, "45m"}, {3600, "1h"}, {3659, "1h"},
      {8 * 3600 + 1800, "8h 30m"},  {8 * 3600, "8h"}, {-1800, "30m"}, {-5400, "30m"}};
  for (const auto& c : cases) {
    AttendanceRecord r = AttendanceRecord::create("e", std::nullopt, "o");
    if (c.seconds) r.checkOutTime = r.checkInTime.addSeconds(*c.seconds);
    EXPECT_EQ(r.formattedWorkDuration(), c.text) << (c.seconds ? *c.seconds : -1);
  }
}

// The default month, February 2026, has 28 days, so a salary of 28000 earns 1000 a day.
EmployeeSalaryMonth sheet(double salary, SalaryDayCounts counts, std::int64_t year = 2026, std::int64_t month = 2) {
  return EmployeeSalaryMonth::create("emp", year, month, salary, "owner", counts);
}

TEST_F(StaffRecordsTest, SalarySheetCountsAndTexts) {
  // April has 30 days, so a day is worth 1000, and 10 + 5 * 0.5 = 12.5 days earn 12500. Attendance
  // counts each half day as a full working day: 15 of 20 is 75 percent, and leave counts only in
  // the 20.
  const EmployeeSalaryMonth s = sheet(30000, {.present = 10, .absent = 3, .halfDays = 5, .leave = 2}, 2026, 4);
  EXPECT_EQ(s.status, "pending");
  EXPECT_EQ(s.totalDaysInMonth(), 20);
  EXPECT_EQ(s.totalWorkingDays(), 15);
  EXPECT_EQ(s.attendancePercentage(), 75);
  EXPECT_EQ(s.calculatedSalary, 12500);

  struct Pct {
    SalaryDayCounts counts;
    // No days at all give 0.0% instead of a division by zero. 1 of 16 is exactly 6.25, which must
    // round up to 6.3; a formatter that rounds halves to even would give 6.2.
    const char* text;
  } pcts[] = {{{}, "0.0%"}, {{.present = 1, .absent = 15}, "6.3%"}, {{.present = 2, .absent = 1}, "66.7%"}};
  for (const auto& p : pcts) EXPECT_EQ(sheet(1, p.counts).formattedAttendancePercentage(), p.text);

  const EmployeeSalaryMonth jan = sheet(1, {}, 2026, 1);
  EXPECT_EQ(jan.periodDisplay(), "January 2026");
  EXPECT_EQ(jan.periodDisplayShort(), "Jan 2026");
  const EmployeeSalaryMonth march = sheet(1, {}, 2026, 3);
  EXPECT_EQ(march.monthStart(), DateTime::local(2026, 3, 1));
  // The end of a month is the midnight that opens its last day, not the last instant of that day.
  EXPECT_EQ(march.monthEnd(), DateTime::local(2026, 3, 31));
}

TEST_F(StaffRecordsTest, PaymentsCompareWithinHalfACent) {
  // 30000 over a full 28-day month is computed as 29999.999999999996.
  struct Case {
    const char* name;
    double salary;
    double pay;
    bool accepted;
    const char* status;
  } cases[] = {
      {"the rounding case is paid in full", 30000, 30000, true, "paid"},
      {"a part payment", 30000, 10000, true, "partial"},
      {"more than half a cent over is refused", 30000, 30000.01, false, "pending"},
      {"zero is refused", 30000, 0, false, "pending"},
      {"a negative amount is refused", 30000, -5, false, "pending"},
  };
  // Offering 30000 exceeds the computed salary by a tiny fraction and is accepted, while 30000.01
  // is about a cent over and is refused. A refused payment leaves the status as it was.
  for (const auto& c : cases) {
    EmployeeSalaryMonth s = sheet(c.salary, {.present = 28});
    // Guards the premise: if the salary came out as exactly 30000, the first case would no longer
    // exercise the tolerance.
    ASSERT_LT(s.calculatedSalary, 30000);
    EXPECT_EQ(s.recordPayment(c.pay), c.accepted) << c.name;
    EXPECT_EQ(s.status, c.status) << c.name;
    if (c.accepted && QString(c.status) == "paid") {
      EXPECT_TRUE(s.isFullyPaid());
      EXPECT_FALSE(s.isPartiallyPaid());
      EXPECT_EQ(s.paymentNote, "Remaining salary payment");
    }
  }

  // Payments add up, so the second one is judged on the sum of 30000 and gets the same tolerance.
  EmployeeSalaryMonth paidInParts = sheet(30000, {.present = 28});
  EXPECT_TRUE(paidInParts.recordPayment(20000));
  EXPECT_TRUE(paidInParts.recordPayment(10000));
  EXPECT_EQ(paidInParts.status, "paid");

  // Nothing is owed, so the sheet counts as fully paid, yet the status stays pending because no
  // payment was recorded.
  EmployeeSalaryMonth zero = sheet(0, {.present = 20});
  EXPECT_TRUE(zero.isPending());
  EXPECT_TRUE(zero.isFullyPaid());
  EXPECT_EQ(zero.status, "pending");

  // Half of February earns 14000. Setting paidAmount directly bypasses the check in recordPayment
  // and leaves -6000 remaining; overpaid still means fully paid, not partially.
  EmployeeSalaryMonth over = sheet(28000, {.present = 14});
  over.paidAmount = 20000;
  EXPECT_LT(over.remainingAmount(), 0);
  EXPECT_TRUE(over.isFullyPaid());
  EXPECT_FALSE(over.isPartiallyPaid());
}

// "Pay remaining" pays the earned salary less what was paid, both unrounded: the payment is
// accepted and leaves exactly the earned salary paid.
TEST_F(StaffRecordsTest, PayingTheRemainderSettlesTheSheetExactly) {
  struct Case {
    const char* name;
    double salary;
    std::int64_t present;
    double alreadyPaid;
    double pay;  // NaN: the remainder as the screen computes it
    bool accepted;
    const char* status;
  } cases[] = {
      {"15000 over 21 of 28 days, 2834.63 paid", 15000, 21, 2834.63, NAN, true, "paid"},
      {"30000 over a full 28-day month, 0.01 paid", 30000, 28, 0.01, NAN, true, "paid"},
      {"exactly the remainder", 28000, 28, 600, 27400, true, "paid"},
      {"a cent above the remainder", 28000, 28, 600, 27400.01, false, "partial"},
      {"less than the remainder", 28000, 28, 600, 400, true, "partial"},
  };
  for (const auto& c : cases) {
    EmployeeSalaryMonth s = sheet(c.salary, {.present = c.present});
    // recordPayment refuses zero, so a row without an earlier payment has to skip this step.
    if (c.alreadyPaid > 0) {
      ASSERT_TRUE(s.recordPayment(c.alreadyPaid)) << c.name;
    }
    // NaN is unequal even to itself, so the marker has to be tested with isnan.
    const double amount = std::isnan(c.pay) ? s.remainingAmount() : c.pay;
    EXPECT_EQ(s.recordPayment(amount), c.accepted) << c.name;
    EXPECT_EQ(s.status, c.status) << c.name;
    if (QString(c.status) == "paid") {
      // Adding a remainder to the part already paid need not give back the same double. Exact
      // equality therefore requires the settled amount to be the salary itself, not the rounded
      // sum.
      EXPECT_EQ(s.paidAmount, s.calculatedSalary) << c.name;
      EXPECT_EQ(s.remainingAmount(), 0) << c.name;
    }
  }
  // This value shows that the daily rate is computed first: 15000 / 28 is rounded and then
  // multiplied by 21. Multiplying before dividing would give exactly 11250.
  EXPECT_EQ(sheet(15000, {.present = 21}).calculatedSalary, 11249.999999999998);
}

// A pulled sheet may hold any year and any counts: its month start is the farthest instant for a
// year beyond those held, and counts too large to add up give the largest total, never a wrapped one.
TEST_F(StaffRecordsTest, FarYearsAndHugeCountsSaturate) {
  constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
  const DateTime latest = DateTime::fromMicrosecondsSinceEpoch(max);
  const DateTime earliest = DateTime::fromMicrosecondsSinceEpoch(std::numeric_limits<std::int64_t>::min());
  // Signed 64-bit microseconds reach roughly 292,000 years to either side of 1970, so 300000 lies
  // just outside. The largest value would also overflow in careless date arithmetic.
  for (const std::int64_t year : {std::int64_t(300000), std::int64_t(1) << 40, max}) {
    SCOPED_TRACE(year);
    EXPECT_EQ(sheet(30000, {}, year, 3).monthStart(), latest);
    EXPECT_EQ(sheet(30000, {}, year, 3).monthEnd(), latest);
    EXPECT_EQ(sheet(30000, {}, -year, 3).monthStart(), earliest);
  }
  EXPECT_EQ(sheet(30000, {}, 2026, 3).monthStart(), DateTime::local(2026, 3, 1));

  // Present and absent alone already exceed the range, so each addition has to stop at the limit.
  // Both totals end at the same maximum, which makes the percentage 100.
  const EmployeeSalaryMonth huge = sheet(30000, {.present = max, .absent = max, .halfDays = max, .leave = 1});
  EXPECT_EQ(huge.totalDaysInMonth(), max);
  EXPECT_EQ(huge.totalWorkingDays(), max);
  EXPECT_EQ(huge.attendancePercentage(), 100);
  const EmployeeSalaryMonth negative = sheet(30000, {.present = -max, .absent = -max});
  EXPECT_EQ(negative.totalDaysInMonth(), std::numeric_limits<std::int64_t>::min());
}

TEST_F(StaffRecordsTest, RecountFromAttendanceAndPaymentLifecycle) {
  // The records carry today's date, in March, while the sheet is for February, and all share one
  // day. They are counted even so: the recount neither filters by month nor merges duplicates, so
  // the caller must pass the right records.
  EmployeeSalaryMonth s = sheet(28000, {});
  QList<AttendanceRecord> records;
  for (const char* status : {"present", "present", "half_day", "leave", "absent", "late"}) {
    AttendanceRecord r = AttendanceRecord::create("emp", std::nullopt, "owner");
    r.status = status;
    records << r;
  }
  // The 3 is added to the one absent record, giving 4. The "late" record enters none of the four
  // counts, but its id is kept, hence 6 ids. Pay is (2 + 0.5) * 1000 = 2500, with nothing for
  // leave.
  s.updateFromAttendanceRecords(records, 3);
  EXPECT_EQ(s.totalPresentDays, 2);
  EXPECT_EQ(s.totalHalfDays, 1);
  EXPECT_EQ(s.totalLeaveDays, 1);
  EXPECT_EQ(s.totalAbsentDays, 4);
  EXPECT_EQ(s.attendanceRecordIds.size(), 6);
  EXPECT_EQ(s.calculatedSalary, 2500);

  s.markAsPaid();
  EXPECT_EQ(s.status, "paid");
  EXPECT_EQ(s.paidAmount, 2500);
  EXPECT_EQ(s.paymentNote, "Full salary payment");
  // Resetting clears the payment time and note as well as the status, so no trace of the payment
  // is left on the sheet.
  s.resetPayment();
  EXPECT_EQ(s.status, "pending");
  EXPECT_FALSE(s.paidAt.has_value());
  EXPECT_FALSE(s.paymentNote.has_value());
}

}  // namespace
