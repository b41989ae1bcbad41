#pragma once

// Keyboard rules of single fields, installed once per field:
//   selectTextOnEntry: entering the field, from the keyboard (Tab, Enter in the field before, a
//     page's starting focus) or with a click, selects its text, so typing replaces the value
//     instead of adding to it ("25.0" then "30" reads 30, not 25.030). A drag that enters the
//     field keeps the part it selected; a click in a field that has the focus places the cursor.
//   clearOnEscape: Esc in a field that holds text clears it and goes no further; Esc in an empty
//     field is left to the window (which goes back).

//   enterMovesThrough: Enter in a form's field moves to the next field (as Tab does, so a number
//     field's text is selected) and Enter in the last field submits the form; the fields also
//     follow each other in this order under Tab.

#include <QList>
#include <functional>

class QLineEdit;
class QWidget;

void selectTextOnEntry(QLineEdit* field);
void clearOnEscape(QLineEdit* field);
void enterMovesThrough(const QList<QWidget*>& fields, std::function<void()> submit);
