// The attendance page of the large shop's first employee, who has two years of attendance, as a
// user opens it: from making the page to its current month's calendar painted, then the previous
// month shown and painted, 24 times one after another. Beside it, in the same run and window,
// the least a month calendar with these marks must do: a bare QCalendarWidget, given the same
// days' marks as text formats (each status its colour), painted on its current month and flipped
// back 24 months the same way.
//
// The clock is fixed on the last day of the data set's last month, so the current month and the
// 23 before it hold attendance.
//
// Prints attendance_records (the employee's), attendance_page_open_ms (open and 24 flips),
// attendance_bare_calendar_ms and attendance_page_open_ratio (page / bare calendar).

#include "app_services.h"
#include "async/spawn.h"
#include "domain/periods/filter_range.h"
#include "large_shop/large_shop.h"
#include "page_bench/shop_session.h"
#include "page_bench/page_bench.h"
#include "state/app_state.h"
#include "ui/kit/navigator.h"
#include "ui/staff/attendance_calendar.h"
#include "ui/staff/attendance_page_rules.h"
#include "ui/staff/employee_attendance_page.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QElapsedTimer>
#include <QTextCharFormat>

#include <cstdio>
#include <vector>

namespace {

constexpr int kAttendanceRuns = 7;
constexpr int kFlips = 24;

double openAndFlipPage(BenchWindow& w, const Employee& employee) {
  QElapsedTimer timer;
  timer.start();
  auto* page = new EmployeeAttendancePage(w.pageServices(), employee, w.navigator->pageParent());
  PaintCounter painted(page->calendar());
  spawn(w.navigator->push(page));
  waitForPaint(painted, 0);
  for (int flip = 0; flip < kFlips; ++flip) {
    const int before = painted.paints;
    page->showPreviousMonth();
    waitForPaint(painted, before);
  }
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  w.leavePage();
  return ms;
}

double openAndFlipBare(BenchWindow& w, const QList<AttendanceRecord>& records, const QDate& today) {
  QElapsedTimer timer;
  timer.start();
  auto* calendar = new QCalendarWidget(w.navigator->pageParent());
  calendar->setFirstDayOfWeek(Qt::Monday);
  calendar->setGridVisible(true);
  for (const AttendanceRecord& record : records) {
    const std::optional<QRgb> colour = AttendancePageRules::statusColour(record.status);
    if (!colour) continue;
    QTextCharFormat format;
    format.setBackground(QColor::fromRgba(qRgba(qRed(*colour), qGreen(*colour), qBlue(*colour), 0x1A)));
    format.setForeground(QColor::fromRgb(*colour));
    calendar->setDateTextFormat(localDay(record.date), format);
  }
  calendar->setSelectedDate(today);
  QWidget* grid = calendar->findChild<QAbstractItemView*>()->viewport();
  PaintCounter painted(grid);
  spawn(w.navigator->push(calendar));
  waitForPaint(painted, 0);
  for (int flip = 0; flip < kFlips; ++flip) {
    const int before = painted.paints;
    calendar->showPreviousMonth();
    waitForPaint(painted, before);
  }
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  w.leavePage();
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  ShopSession session(argc, argv, ShopSession::Folder::empty);
  if (!session.opened()) return 1;
  AppServices& services = session.services();
  const LargeShop shop = LargeShop::generate();
  // The large shop's staff held as the start-up load holds them.
  AppState& state = services.state;
  state.employees = shop.employees;
  state.attendanceRecords = shop.attendance;
  state.salaryMonths = shop.salaryMonths;
  state.notifyEmployeesChanged();

  const Employee& employee = shop.employees.first();
  QList<AttendanceRecord> records;
  QDate last;
  for (const AttendanceRecord& record : shop.attendance) {
    if (record.employeeId != employee.employeeId) continue;
    records.append(record);
    last = std::max(last, localDay(record.date));
  }
  const QDate today(last.year(), last.month(), last.daysInMonth());
  Clock::setFixed(DateTime::local(today.year(), today.month(), today.day(), 12));

  BenchWindow window(services);
  openAndFlipPage(window, employee);  // fonts, icons and styles load once
  openAndFlipBare(window, records, today);
  std::vector<double> page, bare;
  for (int run = 0; run < kAttendanceRuns; ++run) {
    bare.push_back(openAndFlipBare(window, records, today));
    page.push_back(openAndFlipPage(window, employee));
  }
  std::printf("attendance_records=%lld\nattendance_page_open_ms=%.2f\nattendance_bare_calendar_ms=%.2f\n"
              "attendance_page_open_ratio=%.2f\n",
              static_cast<long long>(records.size()), median(page), median(bare), median(page) / median(bare));
  Clock::reset();
  return 0;
}
