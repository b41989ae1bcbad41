// The payroll figures of a shop's employees agree from page to page: a dozen employees with a
// month and a half of attendance (present, absent, half days, leave, a worked Saturday, weekdays
// nobody marked, two who joined this month), last month closed and paid in part, and a payment
// on this month's sheet. Where two pages count one quantity they show the same figure; where the
// counts cover different days, the label says which days.

#include "attendance_page_world.h"
#include "common/screenshots.h"
#include "domain/periods/filter_range.h"
#include "ui/staff/employee_figures.h"
#include "ui/staff/employee_page_rules.h"
#include "ui/staff/salary_summary_card.h"

#include <QLabel>
#include <QLocale>
#include <algorithm>

namespace {

// Thursday 17 December 2026, mid-morning.
const DateTime kNow = DateTime::local(2026, 12, 17, 10, 0);
const QDate kToday(2026, 12, 17);
const QString kReason = QStringLiteral("From the paper register");

QString shortDay(const QDate& day) { return QLocale(QLocale::English).toString(day, QStringLiteral("MMM d")); }

// "Dec 1–17" and the like, as a reader of the label would write the run of days.
QString dayRun(const QDate& first, const QDate& last) {
  return first == last ? shortDay(first) : shortDay(first) + QChar(0x2013) + QString::number(last.day());
}

const QLabel* labelWithText(const QWidget* page, const QString& text) {
  for (const QLabel* label : page->findChildren<QLabel*>())
    if (label->text() == text && label->isVisibleTo(page)) return label;
  return nullptr;
}

class PayrollFiguresTest : public ::testing::Test {
protected:
  void SetUp() override {
    world.startOwner();
    AppState& state = world.state();
    for (int e = 0; e < 12; ++e) {
      QDate joined(2025, 1 + e % 12, 6);
      if (e == 10) joined = QDate(2026, 12, 9);
      if (e == 11) joined = kToday;
      staff.append(world.hire(QStringLiteral("Worker %1").arg(e, 2, 10, QLatin1Char('0')), joined, 26000 + 1000 * e));
    }
    for (int e = 0; e < 10; ++e) {
      // November: a few days present, closed, then paid in full, in part or not at all.
      for (int day = 2; day <= 2 + e % 5; ++day) mark(staff[e], QDate(2026, 11, day), "present");
      const EmployeeSalaryMonth november =
          runTask(state.salaryMonthOperations.closeSalaryMonth(staff[e].employeeId, 11, 2026));
      if (e % 2 == 0) runTask(state.salaryMonthOperations.markSalaryAsPaid(november.salaryMonthId));
      else if (e % 4 == 1) runTask(state.salaryMonthOperations.recordSalaryPayment(november.salaryMonthId, 1000));
    }
    // December through yesterday: each day's status by a pattern that leaves some weekdays unmarked.
    static const char* const pattern[] = {nullptr, "present", "present", "absent", "half_day", "leave"};
    for (int e = 0; e < 12; ++e) {
      for (QDate day(2026, 12, 1); day < kToday; day = day.addDays(1)) {
        if (day < localDay(staff[e].joinDate)) continue;
        const bool weekend = day.dayOfWeek() > 5;
        const char* status = weekend ? (day.dayOfWeek() == 6 && e % 3 == 0 ? "present" : nullptr)
                                     : pattern[(day.day() * 3 + e) % 6];
        if (status) mark(staff[e], day, status);
      }
    }
    // Every recount of this month's sheets has run.
    QTest::qWait(100);
    // A payment on this month's sheet (paid early, as an owner may).
    const std::optional<EmployeeSalaryMonth> december =
        state.salaryMonthOperations.getSalaryMonth(staff[0].employeeId, 2026, 12);
    ASSERT_TRUE(december);
    runTask(state.salaryMonthOperations.recordSalaryPayment(december->salaryMonthId, 700));
  }

  void mark(const Employee& employee, const QDate& day, const char* status) {
    runTask(world.state().attendanceOperations.markAttendanceForDate(DateTime::local(day.year(), day.month(), day.day()),
                                                                     employee.employeeId, QString::fromLatin1(status),
                                                                     kReason));
  }

  FixedClock clock{kNow};
  AttendancePageWorld world;
  QList<Employee> staff;
};

TEST_F(PayrollFiguresTest, EveryPageShowsTheSameFigureForTheSameQuantityAndNamesItsDays) {
  AppState& state = world.state();
  EmployeePage* list = world.openList();

  // "Salaries Paid" on the list is this month's, and says so; home's card shows the period its
  // picker names, and for "This Month" it is the same figure.
  const SalarySnapshot thisMonth = state.salaryMonthOperations.buildSalarySnapshot(QStringLiteral("this_month"));
  const SalarySnapshot allTime = state.salaryMonthOperations.buildSalarySnapshot(QStringLiteral("all_time"));
  EXPECT_EQ(thisMonth.totalPaid, 700);
  EXPECT_GT(allTime.totalPaid, thisMonth.totalPaid);
  EXPECT_EQ(list->figures()->paidText(), EmployeePageRules::wholeNumber(thisMonth.totalPaid));
  EXPECT_NE(labelWithText(list->figures(), QStringLiteral("Salaries Paid (This Month)")), nullptr)
      << "the list's figure names its period";

  for (const Employee& employee : staff) {
    SCOPED_TRACE(employee.name.toStdString());
    const QDate from = std::max(localDay(employee.joinDate), QDate(2026, 12, 1));

    // The list's card: this month's days through today, today's unmarked weekday included,
    // named as such.
    const AttendanceDayCounts soFar = state.attendanceOperations.getCurrentMonthAttendanceSummary(employee.employeeId);
    QStringList chips;
    for (const CardBadge& chip : world.row(employee.name)->chips) chips << chip.text;
    EXPECT_EQ(chips, QStringList({QString::number(soFar.present) + QStringLiteral(" P"),
                                  QString::number(soFar.absent) + QStringLiteral(" A"), dayRun(from, kToday)}));

    // The attendance page: the month's salary card and the stored sheet of the month count the
    // same days (the unmarked weekdays through yesterday are absences in both, however often
    // the sheet was recounted since it was made).
    world.open(employee);
    const std::optional<EmployeeSalaryMonth> stored =
        state.salaryMonthOperations.getSalaryMonth(employee.employeeId, 2026, 12);
    if (stored) {
      const QStringList card = world.page->salaryCard()->figuresText().split(QStringLiteral(" | "));
      ASSERT_GE(card.size(), 5);
      EXPECT_EQ(card[2], QString::number(stored->totalPresentDays)) << "present";
      EXPECT_EQ(card[3], QString::number(stored->totalAbsentDays)) << "absent";
      EXPECT_EQ(card[4], QString::number(stored->totalHalfDays)) << "half days";
    }
    // The card says what its absences count, and through which day.
    const QString note = world.page->salaryCard()->absenceNote()->text();
    if (stored && stored->paidAmount > 0) {
      EXPECT_EQ(note, QStringLiteral("Absent includes unmarked weekdays"));
    } else if (from < kToday) {
      EXPECT_EQ(note, QStringLiteral("Absent includes unmarked weekdays, ") + dayRun(from, kToday.addDays(-1)));
    }
    // The summary below counts the marked days alone, and its title says so.
    EXPECT_NE(labelWithText(world.page, QStringLiteral("Attendance Summary (marked days)")), nullptr);

    // Last month: its panel and its card in the past months show the one stored sheet.
    if (std::optional<EmployeeSalaryMonth> november =
            state.salaryMonthOperations.getSalaryMonth(employee.employeeId, 2026, 11)) {
      QTest::mouseClick(world.page->previousButton(), Qt::LeftButton);
      EXPECT_TRUE(world.page->salaryCard()->figuresText().startsWith(
          QStringLiteral("November 2026 | ") + AttendancePageRules::salaryStatusLabel(november->status) +
          QStringLiteral(" | %1 | %2 | %3").arg(november->totalPresentDays).arg(november->totalAbsentDays)
              .arg(november->totalHalfDays)))
          << world.page->salaryCard()->figuresText().toStdString();
      const RecordCard* row = world.row(QStringLiteral("November 2026"));
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(PageWorld::details(row), QStringLiteral("%1 Present   %2 Absent   %3 Half")
                                             .arg(november->totalPresentDays)
                                             .arg(november->totalAbsentDays)
                                             .arg(november->totalHalfDays));
    }
    world.navigator->pop();
    QTest::qWait(10);
    world.readCardsFrom(list->employeeList());
  }
}

TEST_F(PayrollFiguresTest, Screenshots) {
  world.openList();
  for (const QSize size : {QSize(1280, 720), QSize(800, 600)}) {
    world.window.resize(size);
    QTest::qWait(20);
    saveScreenshot(world.window, QStringLiteral("staff"),
                   QStringLiteral("payroll_list_%1x%2").arg(size.width()).arg(size.height()));
  }
  world.open(staff[3]);
  for (const QSize size : {QSize(1280, 720), QSize(800, 600)}) {
    world.window.resize(size);
    QTest::qWait(20);
    saveScreenshot(world.window, QStringLiteral("staff"),
                   QStringLiteral("payroll_attendance_%1x%2").arg(size.width()).arg(size.height()));
  }
}

}  // namespace
