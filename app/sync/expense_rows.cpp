/*
 * Translates expense sheets and their lines between records and backend JSON rows. Writer and
 * reader of each kind use the same key names, so a key renamed on one side must be renamed on the
 * other or its value is lost on the way back. Lines travel inside their sheet's row as a list.
 */
#include "sync/expense_rows.h"

#include "sync/row_groups.h"

namespace {

// Works on a RowReader so that the sheet decoder can apply it to each embedded line and the
// single-line decoder can share it. None of a line's own fields is read as required.
ExpenseLine readExpenseLine(const RowReader& row) {
  ExpenseLine line;
  line.name = row.textOr(QStringLiteral("name"), QString(""));
  line.expenseValue = row.optionalNumber(QStringLiteral("expense_value"));
  line.isSaved = row.flag(QStringLiteral("is_saved"));
  line.deleted = row.flag(QStringLiteral("deleted"));
  line.dateTime = row.instant(QStringLiteral("date_time"), businessDefaultInstant());
  line.linkedPurchaseId = row.textOr(QStringLiteral("linked_purchase_id"), QString(""));
  line.linkedPurchaseProduct = row.textOr(QStringLiteral("linked_purchase_product"), QString(""));
  line.linkedPurchaseLineId = row.textOr(QStringLiteral("linked_purchase_line_id"), QString(""));
  readAuditKeys(row, line);
  return line;
}

}  // namespace

QJsonObject ExpenseRows::_expenseLineToMap(const ExpenseLine& line) {
  QJsonObject row;
  row.insert(QStringLiteral("name"), line.name);
  // A line without a value writes an explicit null, which keeps the key in the row; an entered
  // zero is written as 0.
  row.insert(QStringLiteral("expense_value"),
             line.expenseValue ? QJsonValue(*line.expenseValue) : QJsonValue(QJsonValue::Null));
  row.insert(QStringLiteral("is_saved"), line.isSaved);
  row.insert(QStringLiteral("deleted"), line.deleted);
  row.insert(QStringLiteral("date_time"), instantValue(line.dateTime));
  row.insert(QStringLiteral("linked_purchase_id"), line.linkedPurchaseId);
  row.insert(QStringLiteral("linked_purchase_product"), line.linkedPurchaseProduct);
  row.insert(QStringLiteral("linked_purchase_line_id"), line.linkedPurchaseLineId);
  writeAuditKeys(row, line);
  return row;
}

ExpenseLine ExpenseRows::_expenseLineFromMap(const QJsonObject& row) {
  return readExpenseLine(RowReader(row, QStringLiteral("expense line")));
}

QJsonObject ExpenseRows::_factoryExpenseToMap(const FactoryExpense& expense) {
  QJsonObject row = reviewKeys(expense);
  row.insert(QStringLiteral("factory_expense_id"), expense.factoryExpenseId);
  row.insert(QStringLiteral("owner_uid"), expense.ownerUid);
  row.insert(QStringLiteral("date"), instantValue(expense.date));
  row.insert(QStringLiteral("lines"), encodeList(expense.lines, _expenseLineToMap));
  writeLifecycle(row, expense);
  writeAuditKeys(row, expense);
  return row;
}

FactoryExpense ExpenseRows::_factoryExpenseFromMap(const QJsonObject& object) {
  const RowReader row(object, QStringLiteral("factory_expenses"), QStringLiteral("factory_expense_id"));
  FactoryExpense expense;
  readReviewKeys(row, expense);
  // Id and owner are the sheet's required fields; the date has a default instead.
  expense.factoryExpenseId = row.requiredText(QStringLiteral("factory_expense_id"));
  expense.ownerUid = row.requiredText(QStringLiteral("owner_uid"));
  expense.date = row.instant(QStringLiteral("date"), businessDefaultInstant());
  expense.lines = decodeList<ExpenseLine>(row, QStringLiteral("lines"), readExpenseLine);
  readLifecycle(row, expense, RowDates::business);
  readAuditKeys(row, expense);
  return expense;
}
