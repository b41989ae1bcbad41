#pragma once

// A save started from the employee dialog, shared by the employee list and the attendance page:
// the dialog's Save button is off while the business state stores the employee; a refusal leaves
// the dialog open with what was typed (so a refused name can be put right) and comes back as
// "Error: " and the refusal in full; a save that went through closes the dialog.

#include "async/task.h"

#include <QString>
#include <optional>

class EmployeeDialog;

struct EmployeeDialogSave {
  // The dialog went away while the save ran: nothing more is shown.
  bool dialogGone = false;
  std::optional<QString> refusal{};
};

Task<EmployeeDialogSave> saveThroughEmployeeDialog(EmployeeDialog* dialog, Task<> save);
