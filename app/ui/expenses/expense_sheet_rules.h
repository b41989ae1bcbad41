#pragma once

// The expense sheet's decisions, without widgets: a row's value, rows from stored lines and
// lines from rows, what a save stores, which sheet the screen opens, the leave rule, broken
// links, a newer stored sheet merged with the rows on screen, and the layout's breakpoint.

#include "records/factory_expense.h"
#include "records/purchase.h"
#include "ui/expenses/expense_row.h"

#include <QList>
#include <QString>
#include <optional>

namespace ExpenseSheetRules {

// Rows are laid out wide from this width on.
inline constexpr int kWideFrom = 600;
bool isWide(int width);

// The value typed: 0 for empty text and for text that is no number.
double valueOf(const QString& valueText);
// The value field's text after an edit: a negative number becomes "0".
QString clampedValueText(const QString& valueText);
// A stored value as the value field shows it: the shortest text that reads back the same, a whole
// number with ".0" (150 -> "150.0"); nothing stored -> "".
QString valueTextOf(const std::optional<double>& value);

// The row of a stored line (expenseRowFields), which it keeps as its stored line.
ExpenseRowPtr rowFromLine(const ExpenseLine& line);
// The line of a row: its stored line (none: a new one) with every field of the row written over
// it: the name sanitised (trimmed, at most 100 characters), the value when above 0, the row's
// date, saved flag and link.
ExpenseLine lineFromRow(const ExpenseRow& row);
// What a save stores, in row order: the line of every saved row, and the stored line of a row
// opened with "Edit" (kept until it is saved again). New unsaved rows are left out.
QList<ExpenseLine> linesToStore(const QList<ExpenseRowPtr>& rows);

// The refusal of "Save Row", or nothing when the row may be saved.
std::optional<QString> saveRefusal(const ExpenseRow& row);
// Nothing typed: neither a name nor a value.
bool isBlank(const ExpenseRow& row);
// Some unsaved row holds a name or a value: leaving would lose it.
bool holdsUnsavedInput(const QList<ExpenseRowPtr>& rows);

// The position in `sheets` of the sheet the screen opens: the first live one with lines, of those
// `staffUserId` created when it is given (a staff user writes only their own sheets); nothing: a
// new sheet.
std::optional<qsizetype> openingSheet(const QList<FactoryExpense>& sheets, const QString& staffUserId);

// The link names no saved, live row of a live purchase.
bool isLinkBroken(const ExpenseRow& row, const QList<Purchase>& purchases);

// The rows after a newer stored copy of the sheet was found: the rows the screen has not stored
// (new ones, and rows opened with "Edit", whose stored line the newer copy replaces) stay where
// they are on top, then one row per live line of the newer copy.
QList<ExpenseRowPtr> mergedWithNewer(const QList<ExpenseRowPtr>& rows, const FactoryExpense& newer);

double total(const QList<ExpenseRowPtr>& rows);

}  // namespace ExpenseSheetRules
