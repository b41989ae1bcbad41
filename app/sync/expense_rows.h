#pragma once

#include "records/factory_expense.h"

#include <QJsonObject>

// Backend rows of "factory_expenses", with the sheet's lines embedded. A line's value keeps
// the difference between none entered (null) and zero. Decoders throw RowDecodeError for a row
// they cannot read.
class ExpenseRows {
public:
  static QJsonObject _factoryExpenseToMap(const FactoryExpense& expense);
  static FactoryExpense _factoryExpenseFromMap(const QJsonObject& row);
  static QJsonObject _expenseLineToMap(const ExpenseLine& line);
  static ExpenseLine _expenseLineFromMap(const QJsonObject& row);
};
