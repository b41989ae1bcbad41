/*
 * Builds factory expense sheets and their lines, adds up a sheet and describes both to the record
 * store. The lines live inside their sheet: the sheet's schema embeds the line schema, and the
 * total is computed from the lines on each call, so it can't fall out of step with them.
 */
#include "records/factory_expense.h"

#include "base/ids.h"

// Leaving out the value keeps it absent, which differs from an entered 0 even though amount()
// returns 0 for both.
ExpenseLine ExpenseLine::create(const QString& name, const std::optional<double>& expenseValue) {
  ExpenseLine line;
  line.name = name;
  line.expenseValue = expenseValue;
  line.dateTime = DateTime::now();
  return line;
}

FactoryExpense FactoryExpense::create(const DateTime& date, QList<ExpenseLine> lines,
                                      const std::optional<QString>& factoryExpenseIdValue) {
  // No owner is passed in, so ownerUid is still empty on the new sheet; the caller sets it, as the
  // schema marks it required.
  FactoryExpense e;
  e.factoryExpenseId = factoryExpenseIdValue ? *factoryExpenseIdValue : newId();
  e.date = date;
  // The list was taken by value, so it can be moved into the sheet without a second copy.
  e.lines = std::move(lines);
  e.createdAt = DateTime::now();
  e.updatedAt = DateTime::now();
  return e;
}

double FactoryExpense::total() const {
  double sum = 0;
  // amount() turns an absent or not-a-number value into 0, so one unfilled line can't spoil the
  // sum: 100, no value and 50 give 150.
  for (const ExpenseLine& line : lines) sum += line.amount();
  return sum;
}

const RecordSchema<ExpenseLine>& ExpenseLine::schema() {
  // Made without a collection name, backend or key, because a line is not stored on its own but as
  // part of a sheet.
  static const auto s = RecordSchema<ExpenseLine>()
                            .field("name", &ExpenseLine::name)
                            .field("expenseValue", &ExpenseLine::expenseValue, {.finite = true})
                            .field("isSaved", &ExpenseLine::isSaved)
                            .field("deleted", &ExpenseLine::deleted)
                            .field("dateTime", &ExpenseLine::dateTime)
                            .field("linkedPurchaseId", &ExpenseLine::linkedPurchaseId)
                            .field("linkedPurchaseProduct", &ExpenseLine::linkedPurchaseProduct)
                            .field("linkedPurchaseLineId", &ExpenseLine::linkedPurchaseLineId)
                            .auditFields()
                            .computed("amount", [](const ExpenseLine& l) { return l.amount(); });
  return s;
}

const RecordSchema<FactoryExpense>& FactoryExpense::schema() {
  // Calling ExpenseLine::schema() while this is being built makes sure the line schema exists
  // first, whichever of the two is asked for earlier.
  static const auto s = RecordSchema<FactoryExpense>("FactoryExpense", CollectionKind::business)
                            .backend({.table = "factory_expenses", .conflictTarget = "factory_expense_id"})
                            .id(&FactoryExpense::id)
                            .key("factoryExpenseId", &FactoryExpense::factoryExpenseId, {.required = true})
                            .owner("ownerUid", &FactoryExpense::ownerUid, {.required = true})
                            .field("date", &FactoryExpense::date)
                            .list("lines", &FactoryExpense::lines, ExpenseLine::schema())
                            .createdAt("createdAt", &FactoryExpense::createdAt)
                            .updatedAt("updatedAt", &FactoryExpense::updatedAt)
                            .deletedFlag("deleted", &FactoryExpense::deleted)
                            .field("deletedAt", &FactoryExpense::deletedAt)
                            .auditFields()
                            .reviewFields()
                            .computed("total", [](const FactoryExpense& e) { return e.total(); });
  return s;
}
