#pragma once

// Factory expense sheets. The sheet screen saves its whole sheet after every row change; sheets are
// written directly, without a command, except a staff user's delete request. A staff user may only
// change sheets they created: their edit becomes a pending edit (a sheet already under review keeps
// its request), their delete a review request. Sheets a staff user creates record that user as
// their creator, so the rule can tell them apart.

#include "async/task.h"
#include "records/factory_expense.h"
#include "sync/write_context.h"

#include <QString>
#include <optional>

class AppState;

class ExpenseOperations {
public:
  explicit ExpenseOperations(AppState& state) : state_(state) {}

  // Saves a new sheet or replaces the held one with the same id (a deleted one included).
  Task<> addFactoryExpense(FactoryExpense expense, std::optional<WriteContext> within = std::nullopt);
  // An owner's delete; a staff user's delete of their own sheet is the "expense.review" request.
  Task<> deleteFactoryExpense(QString expenseId, std::optional<WriteContext> within = std::nullopt);
  // Need an owner or admin session.
  Task<> restoreExpense(QString expenseId);
  Task<> revertExpenseEdit(QString expenseId);

private:
  Task<> saveLocal(WriteContext write, FactoryExpense expense, bool staffRule);
  void saveWithin(const WriteContext& write, FactoryExpense expense, bool staffRule);
  Task<> deleteLocal(WriteContext write, QString expenseId);
  Task<> revertLocal(WriteContext write, FactoryExpense restored);
  FactoryExpense* findAny(const QString& expenseId);
  FactoryExpense* findLive(const QString& expenseId);

  AppState& state_;
};
