#pragma once

#include <QString>

class QWidget;

// The looks of input controls by where they stand: line edits, drop-downs and the list of options
// under a field. Each role is one padding, text size and colour taken from the theme's tokens; a
// control names its role and the application's sheet gives it the look, with the theme's focus
// outline and read-only grey.
enum class FieldRole {
  // A line edit in the theme's outline with a small padding: a field inside a card or a row.
  dense,
  // The same with the medium padding: a field of a form or a search.
  form,
  // A form field that shows what is typed as bullets.
  secret,
  // A field for a code read aloud or scanned: roomier, in a larger text.
  code,
  // The theme's field as it is, showing a password as bullets.
  password,
  // A drop-down without a frame: a choice in a list of settings.
  bareChoice,
  // The same in the period picker's box: its text smaller on a narrow window.
  periodChoice,
  narrowPeriodChoice,
  // The list of options under a field, with neither frame nor background.
  optionsList,
};

namespace FieldRoles {
// One rule per role, for the application's sheet.
QString sheetRules();
}  // namespace FieldRoles

// Gives the control the look of `role`; a control already shown takes a changed role at once.
void setFieldRole(QWidget* control, FieldRole role);
