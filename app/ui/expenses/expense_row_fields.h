#pragma once

// The expense row's fields, declared once (RowFieldTable): what each shows of a stored expense
// line, stores back, compares and counts as typed, and its box on the row card (ExpenseRowCard).

#include "records/factory_expense.h"
#include "ui/expenses/expense_row.h"
#include "ui/kit/row_fields.h"

const RowFieldTable<ExpenseRow, ExpenseLine>& expenseRowFields();
