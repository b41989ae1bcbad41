// The attendance page's marking: a tapped day opens the mark sheet (no record) or the edit sheet
// (a record); a day beyond the grace period asks for an override reason first; a delete asks
// twice. Every change is one operation of the business state, run while the page is busy.

#include "access/permission_keys.h"
#include "access/permission_service.h"
#include "domain/periods/filter_range.h"
#include "state/app_state.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/run_busy.h"
#include "ui/kit/theme_colors.h"
#include "ui/staff/attendance_page_rules.h"
#include "ui/staff/attendance_sheet_dialog.h"
#include "ui/staff/attendance_texts.h"
#include "ui/staff/employee_attendance_page.h"
#include "ui/staff/override_reason_dialog.h"
#include "ui/staff/staff_question.h"

#include <QPointer>

// The busy check drops a tap that arrives while an earlier one is still running. runBusy() wraps
// the whole flow, so the page counts as busy while the sheet and the questions are open too.
Task<> EmployeeAttendancePage::onDateTapped(QDate day) {
  if (isBusy() || !s_.permissions.hasPermission(PermissionKeys::kAttendanceMark)) co_return;
  co_await runBusy(this, &s_.snackBars, tapFlow(day));
}

// Both lookups use the day's local midnight, so the check and the record speak of the same day. A
// refused day ends with a message before any sheet is built; otherwise the need for an override
// travels on to sheetFlow().
Task<> EmployeeAttendancePage::tapFlow(QDate day) {
  namespace Rules = AttendancePageRules;
  const DateTime midnight = localMidnight(day);
  const AttendanceValidationResult check = s_.state.attendanceOperations.validateAttendanceDate(midnight, employeeId_);
  std::optional<AttendanceRecord> record = s_.state.attendanceOperations.getAttendanceForDate(employeeId_, midnight);
  if (Rules::dayTapOutcome(check, record.has_value()) == Rules::DayTap::refused) {
    showMessage(Rules::refusalOf(check));
    co_return;
  }
  co_await sheetFlow(day, std::move(record), check.requiresOverride);
}

Task<> EmployeeAttendancePage::sheetFlow(QDate day, std::optional<AttendanceRecord> record, bool requiresOverride) {
  // The page can be destroyed while a dialog or an operation is awaited. A member may be touched
  // after a co_await only once `self` has been checked; the flows below follow the same rule.
  QPointer<EmployeeAttendancePage> self(this);
  auto* sheet = new AttendanceSheetDialog(day, record, requiresOverride, this);
  co_await s_.dialogs.show(sheet);
  if (!self) co_return;
  // The choices are copied out before the sheet is released, as the flow goes on to wait for
  // further dialogs.
  const std::optional<QString> status = sheet->chosenStatus();
  const bool deleteChosen = sheet->deleteChosen();
  sheet->deleteLater();
  // A delete is handled before the override question, so removing a record asks for no reason even
  // beyond the grace period.
  if (deleteChosen && record) {
    AttendanceRecord deleted = *record;
    co_await deleteFlow(std::move(deleted));
    co_return;
  }
  // The sheet was closed without a choice.
  if (!status) co_return;
  std::optional<QString> reason;
  if (requiresOverride) {
    reason = co_await askOverrideReason();
    // Cancelled: nothing is saved and the sheet does not come back.
    if (!self || !reason) co_return;
  }
  // The record read before the sheet opened decides between changing it and marking a new one.
  if (record) {
    AttendanceRecord changed = *record;
    co_await saveUpdate(std::move(changed), *status, reason);
  } else {
    co_await saveMark(day, *status, reason);
  }
}

// Gives no value when the page is gone, the dialog was not accepted or the reason is empty, so a
// caller that gets a value has a usable reason.
Task<std::optional<QString>> EmployeeAttendancePage::askOverrideReason() {
  QPointer<EmployeeAttendancePage> self(this);
  auto* dialog = new OverrideReasonDialog(s_.snackBars, this);
  const int answer = co_await s_.dialogs.show(dialog);
  if (!self) co_return std::nullopt;
  const QString reason = dialog->reason();
  dialog->deleteLater();
  if (answer != QDialog::Accepted || reason.isEmpty()) co_return std::nullopt;
  co_return reason;
}

// The arguments are taken by value because a coroutine outlives the call that started it, and
// references to the caller's temporaries would dangle after the first wait.
Task<> EmployeeAttendancePage::saveMark(QDate day, QString status, std::optional<QString> reason) {
  QPointer<EmployeeAttendancePage> self(this);
  const QString name = employee_.name;
  AttendanceRecord marked;
  try {
    marked = co_await s_.state.attendanceOperations.markAttendanceForDate(localMidnight(day), employeeId_, status,
                                                                         std::move(reason));
  } catch (const std::exception& error) {
    // The failure ends here even when the page is gone; there is just nowhere left to show it.
    if (self) showRefusal(refusalMessage(error));
    co_return;
  }
  // The message uses the status of the record that came back, not the one asked for.
  if (self) showMessage(AttendancePageRules::markedMessage(name, marked.status), theme_colors::kSuccessFill);
}

// Only the record's id, the new status and the reason are handed on; the copy's other fields do
// not take part in the change.
Task<> EmployeeAttendancePage::saveUpdate(AttendanceRecord record, QString status, std::optional<QString> reason) {
  QPointer<EmployeeAttendancePage> self(this);
  try {
    co_await s_.state.attendanceOperations.updateAttendanceRecord(record.attendanceId, status, std::move(reason));
  } catch (const std::exception& error) {
    if (self) showRefusal(refusalMessage(error));
    co_return;
  }
  if (self) showMessage(AttendancePageRules::attendanceUpdatedMessage(status), theme_colors::kSuccessFill);
}

// Both questions must be answered with yes, and the page must still exist after each, before
// anything is deleted.
Task<> EmployeeAttendancePage::deleteFlow(AttendanceRecord record) {
  namespace Rules = AttendancePageRules;
  QPointer<EmployeeAttendancePage> self(this);
  const DialogDescription first =
      staffQuestion(AttendanceTexts::kDeleteTitle, Rules::deleteAttendanceQuestion(record.formattedDate()),
                    DialogIcon::Warning, AttendanceTexts::kCancel, AttendanceTexts::kDelete, DialogActionRole::Destructive);
  // An invalid QVariant converts to false, so a missing answer counts as a no.
  const QVariant firstAnswer = co_await s_.dialogs.show(first);
  if (!self || !firstAnswer.toBool()) co_return;
  const DialogDescription second =
      staffQuestion(AttendanceTexts::kDeleteSecondTitle, Rules::deleteAttendanceSecondQuestion(record.formattedDate()),
                    DialogIcon::Warning, AttendanceTexts::kCancel, AttendanceTexts::kDelete, DialogActionRole::Destructive);
  const QVariant secondAnswer = co_await s_.dialogs.show(second);
  if (!self || !secondAnswer.toBool()) co_return;
  try {
    co_await s_.state.attendanceOperations.deleteAttendanceRecord(record.attendanceId);
  } catch (const std::exception& error) {
    if (self) showRefusal(refusalMessage(error));
    co_return;
  }
  if (self) showMessage(AttendanceTexts::kDeleted);
}
