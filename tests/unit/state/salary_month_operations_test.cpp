#include "unit/state/staff_fixture.h"

#include "async/spawn.h"

#include <limits>

namespace {

class SalaryMonthOperationsTest : public StaffTest {
protected:
  // A sheet held and stored as a load would leave it.
  EmployeeSalaryMonth storeSheet(const Employee& employee, int year, int month, SalaryDayCounts counts) {
    EmployeeSalaryMonth sheet =
        EmployeeSalaryMonth::create(employee.employeeId, year, month, employee.monthlySalary, kOwner, counts);
    store().upsertSalaryMonth(sheet);
    state->salaryMonths.append(sheet);
    return sheet;
  }
  // A record held as a load would leave it (days beyond the grace period need no reason here).
  void holdRecord(const Employee& employee, const QDate& day, const char* status) {
    state->attendanceRecords.append(
        AttendanceRecord::create(employee.employeeId, std::nullopt, kOwner, on(day), QString::fromLatin1(status)));
  }
  EmployeeSalaryMonth onlySheet(const Employee& employee) {
    const QList<EmployeeSalaryMonth> sheets = storedSheets(employee.employeeId);
    EXPECT_EQ(sheets.size(), 1);
    return sheets.value(0);
  }
};

// The first attendance change of the month makes the sheet and counts the unmarked weekdays
// before it as absent; it starts on the later of the join day and the 1st and ends yesterday,
// or on the start day itself when yesterday lies before it.
TEST_F(SalaryMonthOperationsTest, TheFirstRecountCountsUnmarkedWeekdays) {
  struct Case {
    const char* name;
    QDate today;
    QDate joined;
    bool deleteTodaysRecord;  // else mark today present
    std::int64_t present;
    std::int64_t absent;
  } cases[] = {
      // March 2026: the 1st is a Sunday; Mon 2 .. Mon 9 hold six weekdays.
      {"on the 10th", QDate(2026, 3, 10), QDate(2025, 1, 6), false, 1, 6},
      // June 2026: the 1st is a Monday, counted itself once its record is deleted.
      {"on the 1st, deleting the 1st's record", QDate(2026, 6, 1), QDate(2025, 1, 6), true, 0, 1},
      // Joined Sunday the 15th: Mon 16 .. Thu 19.
      {"joined on the 15th", QDate(2026, 3, 20), QDate(2026, 3, 15), false, 1, 4},
  };
  for (const Case& c : cases) {
    setToday(c.today);
    const Employee employee = hire(QString::fromLatin1(c.name), c.joined);
    const AttendanceRecord today = runTask(state->attendanceOperations.markAttendanceToday(employee.employeeId));
    drainWrites();
    ASSERT_TRUE(storedSheets(employee.employeeId).isEmpty()) << c.name;  // marking today recounts nothing
    if (c.deleteTodaysRecord) runTask(state->attendanceOperations.deleteAttendanceRecord(today.attendanceId));
    else runTask(state->attendanceOperations.updateAttendanceRecord(today.attendanceId, QStringLiteral("present")));
    drainWrites();
    const EmployeeSalaryMonth sheet = onlySheet(employee);
    EXPECT_EQ(sheet.year, c.today.year()) << c.name;
    EXPECT_EQ(sheet.month, c.today.month()) << c.name;
    EXPECT_EQ(sheet.totalPresentDays, c.present) << c.name;
    EXPECT_EQ(sheet.totalAbsentDays, c.absent) << c.name;
    EXPECT_EQ(sheet.ownerUid, kOwner) << c.name;
    ASSERT_TRUE(state->salaryMonthOperations.getSalaryMonth(employee.employeeId, sheet.year, sheet.month)) << c.name;
  }
}

TEST_F(SalaryMonthOperationsTest, LaterRecountsKeepCountingTheUnmarkedWeekdays) {
  const Employee ali = hire(QStringLiteral("Ali"), QDate(2025, 1, 6), 31000);
  mark(ali, QDate(2026, 3, 10), QStringLiteral("present"));
  drainWrites();
  const EmployeeSalaryMonth first = onlySheet(ali);
  EXPECT_EQ(first.totalAbsentDays, 6);

  mark(ali, QDate(2026, 3, 9), QStringLiteral("half_day"));
  mark(ali, QDate(2026, 3, 7), QStringLiteral("absent"));
  drainWrites();
  const EmployeeSalaryMonth later = onlySheet(ali);
  EXPECT_EQ(later.salaryMonthId, first.salaryMonthId);
  EXPECT_EQ(later.totalPresentDays, 1);
  EXPECT_EQ(later.totalHalfDays, 1);
  // Saturday the 7th marked absent, and the weekdays Mon 2 .. Fri 6 that nobody marked: the
  // half day on Monday the 9th is no longer among them.
  EXPECT_EQ(later.totalAbsentDays, 6);
  EXPECT_EQ(later.calculatedSalary, 1500);
  EXPECT_EQ(later.attendanceRecordIds.size(), 3);
  // The held copy is the recounted sheet.
  EXPECT_EQ(state->salaryMonthOperations.getSalaryMonth(ali.employeeId, 2026, 3)->totalHalfDays, 1);

  // A raise after the sheet was made changes nothing in it.
  runTask(state->employeeOperations.updateEmployee(ali.copyWith(ali.name, std::nullopt, 62000)));
  mark(ali, QDate(2026, 3, 9), QStringLiteral("present"));
  drainWrites();
  EXPECT_EQ(onlySheet(ali).monthlySalary, 31000);
}

TEST_F(SalaryMonthOperationsTest, OverlappingRecountsMakeOneSheet) {
  const Employee ali = hire(QStringLiteral("Ali"));
  // Several changes started together, none awaited, each starting its own recount.
  spawn(state->attendanceOperations.markAttendanceForDate(on(QDate(2026, 3, 10)), ali.employeeId,
                                                          QStringLiteral("present")));
  spawn(state->attendanceOperations.markAttendanceForDate(on(QDate(2026, 3, 9)), ali.employeeId,
                                                          QStringLiteral("present")));
  spawn(state->salaryMonthOperations.syncSalaryMonthForAttendance(ali.employeeId, on(QDate(2026, 3, 8))));
  spawn(state->salaryMonthOperations.syncSalaryMonthForAttendance(ali.employeeId, on(QDate(2026, 3, 8))));
  drainWrites();
  drainWrites();  // the recount of a change that ran during the first wait
  const EmployeeSalaryMonth sheet = onlySheet(ali);
  EXPECT_EQ(sheet.totalPresentDays, 2);
  int held = 0;
  for (const EmployeeSalaryMonth& s : state->salaryMonths) held += s.employeeId == ali.employeeId && !s.deleted;
  EXPECT_EQ(held, 1);
}

TEST_F(SalaryMonthOperationsTest, PastMonthsAreNeverRecounted) {
  setToday(QDate(2026, 4, 2));
  const Employee ali = hire(QStringLiteral("Ali"));
  const AttendanceRecord lastDay = mark(ali, QDate(2026, 3, 31), QStringLiteral("present"));
  drainWrites();
  EXPECT_TRUE(storedSheets(ali.employeeId).isEmpty());

  const EmployeeSalaryMonth march = runTask(state->salaryMonthOperations.closeSalaryMonth(ali.employeeId, 3, 2026));
  runTask(state->attendanceOperations.updateAttendanceRecord(lastDay.attendanceId, QStringLiteral("absent")));
  drainWrites();
  const EmployeeSalaryMonth after = onlySheet(ali);
  EXPECT_EQ(after.totalPresentDays, march.totalPresentDays);
  EXPECT_EQ(after.updatedAt, march.updatedAt);
  // Closing again returns the stored sheet as it is, though the attendance changed.
  const EmployeeSalaryMonth again = runTask(state->salaryMonthOperations.closeSalaryMonth(ali.employeeId, 3, 2026));
  EXPECT_EQ(again.salaryMonthId, march.salaryMonthId);
  EXPECT_EQ(again.totalPresentDays, 1);
}

TEST_F(SalaryMonthOperationsTest, ClosingAMonthAppliesTheSalaryRule) {
  setToday(QDate(2026, 5, 5));
  const Employee ali = hire(QStringLiteral("Ali"));
  // April 2026 has 30 days and 22 weekdays: 20 present and 2 half days leave none unmarked.
  int marked = 0;
  for (QDate day(2026, 4, 1); day.month() == 4; day = day.addDays(1)) {
    if (day.dayOfWeek() >= 6) continue;
    holdRecord(ali, day, marked++ < 20 ? "present" : "half_day");
  }
  holdRecord(ali, QDate(2026, 4, 4), "leave");  // a Saturday on leave lowers nothing
  const EmployeeSalaryMonth april = runTask(state->salaryMonthOperations.closeSalaryMonth(ali.employeeId, 4, 2026));
  EXPECT_EQ(april.totalPresentDays, 20);
  EXPECT_EQ(april.totalHalfDays, 2);
  EXPECT_EQ(april.totalLeaveDays, 1);
  EXPECT_EQ(april.totalAbsentDays, 0);
  EXPECT_EQ(april.calculatedSalary, 21000);
  EXPECT_EQ(onlySheet(ali).calculatedSalary, 21000);

  // March: nothing marked, every weekday absent; for a later joiner nothing is counted.
  EXPECT_EQ(runTask(state->salaryMonthOperations.closeSalaryMonth(ali.employeeId, 3, 2026)).totalAbsentDays, 22);
  const Employee later = hire(QStringLiteral("Later"), QDate(2026, 5, 4));
  const EmployeeSalaryMonth none = runTask(state->salaryMonthOperations.closeSalaryMonth(later.employeeId, 4, 2026));
  EXPECT_EQ(none.totalAbsentDays, 0);
  EXPECT_EQ(none.status, "paid");  // nothing earned is nothing owed
  EXPECT_EQ(refusal(state->salaryMonthOperations.closeSalaryMonth(QStringLiteral("nobody"), 4, 2026)),
            "Invalid argument(s): Employee not found");
}

// A month outside the calendar, or a year no stored date can hold, is refused before anything
// is looked up or written; the largest year used to keep the attendance walk going for ever.
TEST_F(SalaryMonthOperationsTest, ClosingAMonthOutsideTheCalendarIsRefused) {
  const Employee ali = hire(QStringLiteral("Ali"));
  const struct {
    int month;
    int year;
    const char* refusal;  // empty: closed
  } cases[] = {
      {0, 2026, "Invalid argument(s): Month must be from 1 to 12"},
      {13, 2026, "Invalid argument(s): Month must be from 1 to 12"},
      {-1, 2026, "Invalid argument(s): Month must be from 1 to 12"},
      {3, 10000, "Invalid argument(s): Year must be from 1 to 9999"},
      {3, 0, "Invalid argument(s): Year must be from 1 to 9999"},
      {3, -5, "Invalid argument(s): Year must be from 1 to 9999"},
      {3, std::numeric_limits<int>::max(), "Invalid argument(s): Year must be from 1 to 9999"},
      {3, std::numeric_limits<int>::min(), "Invalid argument(s): Year must be from 1 to 9999"},
      {12, 9999, ""},
      {1, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.month << "/" << c.year);
    const qsizetype before = storedSheets(ali.employeeId).size();
    EXPECT_EQ(refusal(state->salaryMonthOperations.closeSalaryMonth(ali.employeeId, c.month, c.year)),
              QString::fromLatin1(c.refusal));
    EXPECT_EQ(storedSheets(ali.employeeId).size(), before + (*c.refusal ? 0 : 1));
  }
}

TEST_F(SalaryMonthOperationsTest, PayingTheRemainderIsAccepted) {
  const Employee ali = hire(QStringLiteral("Ali"), QDate(2025, 1, 6), 15000);
  // 15000 over 21 days of a 28-day February: 11249.999999999998.
  const EmployeeSalaryMonth sheet = storeSheet(ali, 2026, 2, {.present = 21});
  ASSERT_EQ(sheet.calculatedSalary, 11249.999999999998);
  const QString id = sheet.salaryMonthId;
  runTask(state->salaryMonthOperations.recordSalaryPayment(id, 2834.63));
  const double remaining = state->salaryMonthOperations.getSalaryMonth(ali.employeeId, 2026, 2)->remainingAmount();

  struct Case {
    const char* name;
    double amount;
  } refused[] = {{"zero", 0}, {"negative", -5}, {"a cent above the remainder", remaining + 0.01}};
  for (const Case& c : refused)
    EXPECT_EQ(refusal(state->salaryMonthOperations.recordSalaryPayment(id, c.amount)),
              "Invalid argument(s): Invalid payment amount")
        << c.name;

  watchCounters();
  runTask(state->salaryMonthOperations.recordSalaryPayment(id, remaining));
  EXPECT_EQ(raised, QStringList{"employees"});
  const EmployeeSalaryMonth paid = onlySheet(ali);
  EXPECT_EQ(paid.status, "paid");
  EXPECT_EQ(paid.paidAmount, paid.calculatedSalary);
  EXPECT_EQ(paid.paymentNote, "Remaining salary payment");

  runTask(state->salaryMonthOperations.resetSalaryPayment(id));
  EXPECT_EQ(onlySheet(ali).status, "pending");
  EXPECT_EQ(refusal(state->salaryMonthOperations.markSalaryAsPaid(QStringLiteral("none"))),
            "Invalid argument(s): Salary month record not found");
}

TEST_F(SalaryMonthOperationsTest, AZeroSalaryIsPaidWithNothing) {
  const Employee ali = hire(QStringLiteral("Ali"));
  const EmployeeSalaryMonth sheet = storeSheet(ali, 2026, 2, {.absent = 20});
  runTask(state->salaryMonthOperations.markSalaryAsPaid(sheet.salaryMonthId));
  EmployeeSalaryMonth stored = onlySheet(ali);
  EXPECT_EQ(stored.paidAmount, 0);
  EXPECT_EQ(stored.status, "paid");
  EXPECT_EQ(stored.paymentNote, "Full salary payment");
  runTask(state->salaryMonthOperations.resetSalaryPayment(sheet.salaryMonthId));
  stored = onlySheet(ali);
  EXPECT_EQ(stored.status, "pending");
  EXPECT_FALSE(stored.paidAt.has_value());
}

TEST_F(SalaryMonthOperationsTest, SalaryFiguresCountPaidSheetsOfCurrentEmployees) {
  setToday(QDate(2026, 4, 1));  // a Wednesday: this week began on Monday 30 March
  const Employee ali = hire(QStringLiteral("Ali"), QDate(2025, 1, 6), 30000);
  const Employee inactive = hire(QStringLiteral("Inactive"), QDate(2025, 1, 6), 30000);
  const Employee gone = hire(QStringLiteral("Gone"), QDate(2025, 1, 6), 30000);
  const Employee unpaid = hire(QStringLiteral("Unpaid"), QDate(2025, 1, 6), 30000);
  auto paidSheet = [&](const Employee& e, int month, double amount) {
    EmployeeSalaryMonth sheet = storeSheet(e, 2026, month, {.present = 10});
    if (amount > 0) runTask(state->salaryMonthOperations.recordSalaryPayment(sheet.salaryMonthId, amount));
  };
  paidSheet(ali, 4, 10000);      // calculated 10000: paid
  paidSheet(ali, 3, 5000);       // calculated 9677.4...: partial
  paidSheet(inactive, 4, 2500);  // partial, counted although inactive
  paidSheet(gone, 4, 10000);     // left out once the employee is deleted
  paidSheet(unpaid, 4, 0);       // nothing paid: left out
  Employee deactivated = inactive;
  deactivated.isActive = false;
  runTask(state->employeeOperations.updateEmployee(deactivated));
  runTask(state->employeeOperations.deleteEmployee(gone.employeeId));

  struct Case {
    const char* key;
    double totalPaid;
    int paidCount;
    int partialCount;
  } cases[] = {
      {"this_month", 12500, 1, 1},
      {"this_week", 12500, 1, 1},  // only April's 1st lies between Monday and today
      {"last_month", 5000, 0, 1},
      {"all_time", 17500, 1, 2},
  };
  for (const Case& c : cases) {
    const SalarySnapshot figures = state->salaryMonthOperations.buildSalarySnapshot(QString::fromLatin1(c.key));
    EXPECT_EQ(figures.totalPaid, c.totalPaid) << c.key;
    EXPECT_EQ(figures.paidCount, c.paidCount) << c.key;
    EXPECT_EQ(figures.partialCount, c.partialCount) << c.key;
  }
  EXPECT_EQ(state->salaryMonthOperations.getCurrentMonthSalarySummary().totalCalculated, 20000);

  const QList<EmployeeSalaryMonth> history = state->salaryMonthOperations.getSalaryMonthsForEmployee(ali.employeeId);
  ASSERT_EQ(history.size(), 2);
  EXPECT_EQ(history[0].month, 4);
  EXPECT_EQ(history[1].month, 3);
}

}  // namespace
