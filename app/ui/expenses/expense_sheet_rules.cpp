/*
 * Holds the decisions behind the expense sheet as functions over rows, lines and sheets, with no
 * state of their own. Stored lines become rows through rowFromLine() and return through
 * lineFromRow(), both driven by the shared field table. mergedWithNewer() uses the same table to
 * match rows being edited with the lines of a newer copy.
 */
#include "ui/expenses/expense_sheet_rules.h"

#include "base/number_text.h"
#include "ui/expenses/expense_row_fields.h"
#include "ui/expenses/expense_texts.h"

#include <QUuid>

namespace ExpenseSheetRules {

bool isWide(int width) { return width >= kWideFrom; }

double valueOf(const QString& valueText) { return parseTypedNumber(valueText).value_or(0.0); }

QString clampedValueText(const QString& valueText) {
  // "-5" becomes "0", while "12" and text that is no number stay as typed, so half-finished input
  // is not wiped.
  const std::optional<double> value = parseTypedNumber(valueText);
  return value && *value < 0 ? QStringLiteral("0") : valueText;
}

QString valueTextOf(const std::optional<double>& value) { return value ? numberText(*value) : QString(); }

ExpenseRowPtr rowFromLine(const ExpenseLine& line) {
  auto row = std::make_shared<ExpenseRow>();
  // The key is made afresh for each row built, so after a merge the keys of the replaced rows find
  // nothing.
  row->key = QUuid::createUuid().toString(QUuid::WithoutBraces);
  NumberTextMemo numbers;
  expenseRowFields().show(line, *row, numbers);
  row->stored = line;
  return row;
}

ExpenseLine lineFromRow(const ExpenseRow& row) {
  // Starting from the stored line keeps whatever the field table does not write.
  ExpenseLine line = row.stored.value_or(ExpenseLine{});
  expenseRowFields().store(row, line);
  return line;
}

QList<ExpenseLine> linesToStore(const QList<ExpenseRowPtr>& rows) {
  QList<ExpenseLine> lines;
  for (const ExpenseRowPtr& row : rows) {
    if (row->isSaved) lines.append(lineFromRow(*row));
    else if (row->stored) lines.append(*row->stored);
  }
  return lines;
}

std::optional<QString> saveRefusal(const ExpenseRow& row) {
  // A value of "0" is refused like an empty one, since both read as 0.
  if (row.nameText.trimmed().isEmpty() || valueOf(row.valueText) <= 0) return ExpenseTexts::kEnterNameAndValue;
  return std::nullopt;
}

bool isBlank(const ExpenseRow& row) { return expenseRowFields().blank(row); }

bool holdsUnsavedInput(const QList<ExpenseRowPtr>& rows) {
  // A row opened with "Edit" counts too, even if nothing in it was changed.
  for (const ExpenseRowPtr& row : rows)
    if (!row->isSaved && !isBlank(*row)) return true;
  return false;
}

std::optional<qsizetype> openingSheet(const QList<FactoryExpense>& sheets, const QString& staffUserId) {
  for (qsizetype i = 0; i < sheets.size(); ++i) {
    const FactoryExpense& sheet = sheets[i];
    if (sheet.deleted || sheet.lines.isEmpty()) continue;
    // A sheet without a recorded creator compares as empty text, so it never matches a staff user.
    if (!staffUserId.isEmpty() && sheet.createdByUserId.value_or(QString()) != staffUserId) continue;
    return i;
  }
  return std::nullopt;
}

bool isLinkBroken(const ExpenseRow& row, const QList<Purchase>& purchases) {
  if (!row.isLinked()) return false;
  for (const Purchase& purchase : purchases) {
    if (purchase.deleted || purchase.purchaseId != row.linkedPurchaseId) continue;
    for (const PurchaseLine& line : purchase.lines)
      if (line.lineId == row.linkedPurchaseLineId && line.isSaved && !line.deleted) return false;
    // The first live purchase with the linked id settles the answer; later ones are not searched.
    return true;
  }
  return true;
}

QList<ExpenseRowPtr> mergedWithNewer(const QList<ExpenseRowPtr>& rows, const FactoryExpense& newer) {
  QList<ExpenseRowPtr> merged;
  QList<ExpenseRowPtr> edited;
  for (const ExpenseRowPtr& row : rows) {
    // With rows A (new), B (edited from line b) and C (saved as c), and a newer copy holding b, c
    // and d, C is dropped here and the result is A, B, then new rows for c and d.
    if (row->stored && row->isSaved) continue;
    merged.append(row);
    if (row->stored) edited.append(row);
  }
  for (const ExpenseLine& line : newer.lines) {
    if (line.deleted) continue;
    // The line a row is being edited from stays that row's stored line, not a row of its own.
    auto editedFrom = std::find_if(edited.begin(), edited.end(),
                                   [&line](const ExpenseRowPtr& row) { return expenseRowFields().same(*row->stored, line); });
    if (editedFrom != edited.end()) {
      // Each edited row absorbs one line only, so a second identical line still gets its own row.
      edited.erase(editedFrom);
      continue;
    }
    merged.append(rowFromLine(line));
  }
  // An edited row whose line the newer copy no longer holds is a new row now.
  for (const ExpenseRowPtr& row : edited) row->stored.reset();
  return merged;
}

double total(const QList<ExpenseRowPtr>& rows) {
  double sum = 0;
  // Unsaved rows count as well: "120", "abc" and "30.5" give 150.5.
  for (const ExpenseRowPtr& row : rows) sum += valueOf(row->valueText);
  return sum;
}

}  // namespace ExpenseSheetRules
