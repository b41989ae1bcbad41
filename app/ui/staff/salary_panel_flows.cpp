// The attendance page's salary side: paying a month whole or its remainder (closing it first
// when it has no stored sheet), reversing its payments, closing the shown month, the details of
// a past month, and editing the employee. Each runs while the page is busy; refusals show as
// "Error: " and the refusal on red.

#include "access/permission_keys.h"
#include "access/permission_service.h"
#include "async/spawn.h"
#include "domain/periods/filter_range.h"
#include "state/app_state.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/run_busy.h"
#include "ui/kit/theme_colors.h"
#include "ui/staff/attendance_page_rules.h"
#include "ui/staff/attendance_texts.h"
#include "ui/staff/employee_attendance_page.h"
#include "ui/staff/employee_dialog.h"
#include "ui/staff/employee_dialog_save.h"
#include "ui/staff/salary_month_details_dialog.h"
#include "ui/staff/staff_question.h"

#include <QPointer>

namespace {

// The one permission behind paying, reversing and closing a month, kept here so that those entry
// points cannot drift apart.
bool maySalary(PermissionService& permissions) { return permissions.hasPermission(PermissionKeys::kSalaryProcess); }

}  // namespace

// Pays the shown month whole. The guards return silently: a busy page, a missing permission or no
// shown sheet means that nothing happens.
Task<> EmployeeAttendancePage::paySalary() {
  if (isBusy() || !maySalary(s_.permissions) || !shownSheet_) co_return;
  // Year and month are passed as plain numbers, so the flow keeps its month even if the page
  // replaces shownSheet_ while the flow waits.
  co_await runBusy(this, &s_.snackBars, payFlow(int(shownSheet_->year), int(shownSheet_->month), false));
}

// Differs from paySalary() only in the last argument, which makes payFlow() record the remaining
// amount instead of marking the month as paid.
Task<> EmployeeAttendancePage::payRemaining() {
  if (isBusy() || !maySalary(s_.permissions) || !shownSheet_) co_return;
  co_await runBusy(this, &s_.snackBars, payFlow(int(shownSheet_->year), int(shownSheet_->month), true));
}

// Pays a month picked from the list by its id. The id is looked up again among the employee's
// stored months, and one that is no longer there ends the call without a message.
Task<> EmployeeAttendancePage::payPastMonth(QString salaryMonthId) {
  if (isBusy() || !maySalary(s_.permissions)) co_return;
  for (const EmployeeSalaryMonth& sheet : s_.state.salaryMonthOperations.getSalaryMonthsForEmployee(employeeId_)) {
    if (sheet.salaryMonthId != salaryMonthId) continue;
    co_await runBusy(this, &s_.snackBars, payFlow(int(sheet.year), int(sheet.month), false));
    co_return;
  }
}

// Returns the stored sheet of a month, or closes the month to create one, so that a payment has a
// salary month id to refer to.
Task<EmployeeSalaryMonth> EmployeeAttendancePage::storedSheet(int year, int month) {
  if (std::optional<EmployeeSalaryMonth> stored = s_.state.salaryMonthOperations.getSalaryMonth(employeeId_, year, month))
    co_return *stored;
  // The argument order differs between the two calls: March 2024 is looked up as 2024, 3 but
  // closed as 3, 2024. All are plain integers, so the compiler would not notice a swap.
  co_return co_await s_.state.salaryMonthOperations.closeSalaryMonth(employeeId_, month, year);
}

// Shared by the three ways of paying. It first gets a stored sheet, then records the payment; a
// refusal from either step lands in the same catch and shows one message. If the payment is
// refused after the month was closed, nothing here undoes the closing.
Task<> EmployeeAttendancePage::payFlow(int year, int month, bool remainderOnly) {
  // Becomes null if the page is destroyed during a wait, and is checked before a message is shown
  // on the page.
  QPointer<EmployeeAttendancePage> self(this);
  QString done;
  try {
    const EmployeeSalaryMonth sheet = co_await storedSheet(year, month);
    if (remainderOnly) {
      // Read once before the payment, so the amount recorded and the amount in the message are the
      // same: a remainder of 600 is recorded as 600 and reported as 600.
      const double remaining = sheet.remainingAmount();
      co_await s_.state.salaryMonthOperations.recordSalaryPayment(sheet.salaryMonthId, remaining);
      done = AttendancePageRules::paidRemainingMessage(remaining);
    } else {
      co_await s_.state.salaryMonthOperations.markSalaryAsPaid(sheet.salaryMonthId);
      done = AttendancePageRules::paidMessage(sheet.calculatedSalary);
    }
  } catch (const std::exception& error) {
    if (self) showRefusal(refusalMessage(error));
    co_return;
  }
  if (self) showMessage(done, theme_colors::kSuccessFill);
}

Task<> EmployeeAttendancePage::reversePayment() {
  if (isBusy() || !maySalary(s_.permissions) || !shownSheet_) co_return;
  co_await runBusy(this, &s_.snackBars, reverseFlow(int(shownSheet_->year), int(shownSheet_->month)));
}

// Asks first, then undoes the month's payments. It runs inside runBusy, so the question itself is
// already part of the busy time.
Task<> EmployeeAttendancePage::reverseFlow(int year, int month) {
  QPointer<EmployeeAttendancePage> self(this);
  const DialogDescription question =
      staffQuestion(AttendanceTexts::kReverseTitle, AttendanceTexts::kReverseQuestion, DialogIcon::Question,
                    AttendanceTexts::kNo, AttendanceTexts::kYes, DialogActionRole::Caution);
  const QVariant answer = co_await s_.dialogs.show(question);
  // An answer of no and a dismissed dialog both arrive as false.
  if (!self || !answer.toBool()) co_return;
  // Looked up after the answer, so it reflects the store at that moment. Unlike payFlow(), a month
  // without a stored sheet is not closed here: there is no payment to take back, so the user is
  // just told so.
  const std::optional<EmployeeSalaryMonth> stored =
      s_.state.salaryMonthOperations.getSalaryMonth(employeeId_, year, month);
  if (!stored) {
    showMessage(AttendanceTexts::kNoPaymentYet, theme_colors::kOrange900);
    co_return;
  }
  try {
    co_await s_.state.salaryMonthOperations.resetSalaryPayment(stored->salaryMonthId);
  } catch (const std::exception& error) {
    if (self) showRefusal(refusalMessage(error));
    co_return;
  }
  if (self) showMessage(AttendanceTexts::kReversed, theme_colors::kOrange900);
}

// Needs no shown sheet, because it works on the month the page is showing; that month is read now
// and handed on as numbers.
Task<> EmployeeAttendancePage::closeSalaryMonth() {
  if (isBusy() || !maySalary(s_.permissions)) co_return;
  co_await runBusy(this, &s_.snackBars, closeFlow(shownMonth_.year(), shownMonth_.month()));
}

Task<> EmployeeAttendancePage::closeFlow(int year, int month) {
  QPointer<EmployeeAttendancePage> self(this);
  const DialogDescription question =
      staffQuestion(AttendanceTexts::kCloseTitle, AttendancePageRules::closeQuestion(year, month), DialogIcon::Question,
                    AttendanceTexts::kCancel, AttendanceTexts::kCloseMonth, DialogActionRole::Primary);
  const QVariant answer = co_await s_.dialogs.show(question);
  if (!self || !answer.toBool()) co_return;
  try {
    // Month comes before year here, whereas closeFlow() and closeQuestion() take the year first.
    co_await s_.state.salaryMonthOperations.closeSalaryMonth(employeeId_, month, year);
  } catch (const std::exception& error) {
    if (self) showRefusal(refusalMessage(error));
    co_return;
  }
  if (self) showMessage(AttendanceTexts::kMonthClosed);
}

// Only reads, so it neither checks for a busy page nor makes it busy. An unknown id opens nothing.
Task<> EmployeeAttendancePage::showSalaryMonthDetails(QString salaryMonthId) {
  QPointer<EmployeeAttendancePage> self(this);
  for (const EmployeeSalaryMonth& sheet : s_.state.salaryMonthOperations.getSalaryMonthsForEmployee(employeeId_)) {
    if (sheet.salaryMonthId != salaryMonthId) continue;
    const QList<AttendanceRecord> records =
        s_.state.attendanceOperations.getAttendanceForMonth(employeeId_, int(sheet.year), int(sheet.month));
    auto* dialog = new SalaryMonthDetailsDialog(sheet, records, localDay(employee_.joinDate),
                                                localDay(DateTime::now()), this);
    co_await s_.dialogs.show(dialog);
    // The dialog is a child of the page. If the page went away during the wait, Qt has deleted the
    // dialog with it and the pointer must not be used.
    if (self) dialog->deleteLater();
    co_return;
  }
}

Task<> EmployeeAttendancePage::editEmployee() {
  if (isBusy() || !s_.permissions.hasPermission(PermissionKeys::kEmployeesUpdate)) co_return;
  co_await runBusy(this, &s_.snackBars, editFlow());
}

// Keeps the page busy for as long as the dialog is open. Saving happens within that time: the
// dialog's signal starts saveEmployeeFromDialog() while this coroutine still waits in show().
Task<> EmployeeAttendancePage::editFlow() {
  QPointer<EmployeeAttendancePage> self(this);
  auto* dialog = new EmployeeDialog(employee_, s_.snackBars, this);
  // The save is spawned as a task of its own because a signal handler cannot wait for it. With the
  // page as context object, the connection ends when the page does.
  connect(dialog, &EmployeeDialog::saveRequested, this, [this, dialog] { spawn(saveEmployeeFromDialog(dialog)); });
  co_await s_.dialogs.show(dialog);
  if (self) dialog->deleteLater();
}

// Does not test isBusy(), since editFlow() has already made the page busy and such a test would
// block every save.
Task<> EmployeeAttendancePage::saveEmployeeFromDialog(EmployeeDialog* dialog) {
  QPointer<EmployeeAttendancePage> self(this);
  // Taken before the first wait, while the dialog that sent the signal still exists.
  const EmployeePageRules::EmployeeEntry entry = dialog->entry();
  // The copy is made from the employee as stored now, so a change made elsewhere is kept.
  const Employee current = s_.state.employeeOperations.getEmployeeById(employeeId_).value_or(employee_);
  Task<> save = s_.state.employeeOperations.updateEmployee(current.copyWith(entry.name, entry.phone, entry.monthlySalary));
  // The outcome tells three cases apart: the dialog is gone and nothing is shown, the save was
  // refused with a text, or it went through.
  const EmployeeDialogSave outcome = co_await saveThroughEmployeeDialog(dialog, std::move(save));
  if (outcome.dialogGone || !self) co_return;
  if (outcome.refusal) showRefusal(*outcome.refusal);
  else showMessage(AttendanceTexts::kEmployeeUpdated);
}
