#pragma once

// The attendance page over the real business state, at a fixed time: the employee list and the
// attendance page it opens, with helpers that tap calendar days and answer the marking sheets as
// a user would.

#include "common/page_world.h"
#include "ui/kit/message_dialog.h"
#include "ui/staff/attendance_calendar.h"
#include "ui/staff/attendance_sheet_dialog.h"
#include "ui/staff/employee_attendance_page.h"
#include "ui/staff/employee_page.h"
#include "ui/staff/override_reason_dialog.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

// Fixes the clock for the test and gives it back afterwards.
class FixedClock {
public:
  explicit FixedClock(const DateTime& now) { Clock::setFixed(now); }
  ~FixedClock() { Clock::reset(); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;
  void set(const DateTime& now) { Clock::setFixed(now); }
};

class AttendancePageWorld : public PageWorld {
public:
  // The employee list; a card's Attendance action opens the employee's page over it.
  EmployeePage* openList() {
    list = new EmployeePage(pageServices());
    QObject::connect(list, &EmployeePage::attendanceRequested, list,
                     [this](const Employee& employee) { open(employee); });
    show(list, list->employeeList());
    return list;
  }
  EmployeeAttendancePage* open(const Employee& employee) {
    page = new EmployeeAttendancePage(pageServices(), employee);
    show(page, page->pastMonths());
    return page;
  }
  PageServices pageServices() {
    return {.state = services.state,
            .permissions = services.permissions,
            .auth = services.auth,
            .dialogs = *presenter,
            .snackBars = *snackBars};
  }
  Employee hire(const QString& name, const QDate& joined, double salary = 31000) {
    Employee employee = Employee::create(name, kOwner, std::nullopt, salary);
    employee.joinDate = DateTime::local(joined.year(), joined.month(), joined.day());
    runTask(services.state.employeeOperations.addEmployee(employee));
    return employee;
  }

  // ---- The calendar ----

  void tap(const QDate& day) {
    QApplication::processEvents();
    AttendanceCalendar* calendar = page->calendar();
    const QRect box = calendar->dayRect(day);
    ASSERT_FALSE(box.isEmpty()) << day.toString().toStdString();
    QTest::mouseClick(calendar, Qt::LeftButton, Qt::NoModifier, box.center());
  }
  std::optional<QString> statusShown(const QDate& day) const {
    for (const AttendancePageRules::CalendarCell& cell : page->calendar()->grid().days)
      if (cell.date == day) return cell.status;
    return std::nullopt;
  }
  void waitIdle() { ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isBusy(); }, 5000)); }

  // ---- The sheets and the override dialog ----

  // The next dialog is a marking sheet: `check` looks at it, then `status` is pressed ("delete"
  // presses its delete button).
  void chooseInNextSheet(const QString& status, std::function<void(AttendanceSheetDialog&)> check = {}) {
    dialogs.answerNext([status, check](QDialog& dialog) {
      auto* sheet = qobject_cast<AttendanceSheetDialog*>(&dialog);
      ASSERT_NE(sheet, nullptr);
      if (check) check(*sheet);
      if (status == QLatin1String("delete")) sheet->deleteButton()->click();
      else sheet->statusButton(status)->click();
    });
  }
  // The next dialog asks for an override reason: `reason` is typed and confirmed.
  void giveNextReason(const QString& reason) {
    dialogs.answerNext([reason](QDialog& dialog) {
      auto* ask = qobject_cast<OverrideReasonDialog*>(&dialog);
      ASSERT_NE(ask, nullptr);
      ask->reasonField()->setPlainText(reason);
      ask->confirmButton()->click();
    });
  }
  // Taps the day, presses `status` in its sheet and waits for the page to finish.
  void mark(const QDate& day, const QString& status) {
    chooseInNextSheet(status);
    tap(day);
    waitIdle();
  }

  EmployeePage* list = nullptr;
  EmployeeAttendancePage* page = nullptr;
};
