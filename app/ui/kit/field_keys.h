#pragma once

// Keyboard rules of single fields, installed once per field:
//   selectTextOnEntry: entering the field from the keyboard (Tab, Enter in the field before, a
//     page's starting focus) selects its text, so typing replaces the value instead of adding to
//     it ("25.0" then "30" reads 30, not 25.030). A click still places the cursor.
//   clearOnEscape: Esc in a field that holds text clears it and goes no further; Esc in an empty
//     field is left to the window (which goes back).

class QLineEdit;

void selectTextOnEntry(QLineEdit* field);
void clearOnEscape(QLineEdit* field);
