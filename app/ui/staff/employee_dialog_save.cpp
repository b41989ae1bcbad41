/*
 * Awaits a given save with the dialog held busy and returns a std::exception as refusal text
 * instead of passing it on.
 */
#include "ui/staff/employee_dialog_save.h"

#include "ui/kit/run_busy.h"
#include "ui/staff/employee_dialog.h"
#include "ui/staff/employee_texts.h"

#include <QPointer>

Task<EmployeeDialogSave> saveThroughEmployeeDialog(EmployeeDialog* dialog, Task<> save) {
  // Becomes null if the dialog is deleted during the await, so it is checked before dialog is used
  // again.
  QPointer<EmployeeDialog> open(dialog);
  dialog->setBusy(true);
  EmployeeDialogSave outcome;
  try {
    co_await std::move(save);
  } catch (const std::exception& error) {
    outcome.refusal = EmployeeTexts::kErrorPrefix + refusalText(error, RefusalForm::full);
  }
  if (!open) {
    outcome.dialogGone = true;
    co_return outcome;
  }
  dialog->setBusy(false);
  if (!outcome.refusal) dialog->accept();
  co_return outcome;
}
