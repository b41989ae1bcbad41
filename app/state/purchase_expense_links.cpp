#include "state/purchase_expense_links.h"

#include "state/app_state.h"
#include "state/restore_on_failure.h"
#include "state/write_rights.h"
#include "store/local_storage_service.h"

#include <QSet>

Task<QList<ExpenseLinePosition>> PurchaseExpenseLinks::deleteExpenseLinesForPurchaseRow(
    QString purchaseId, QString lineId, std::optional<WriteContext> within) {
  auto found = std::make_shared<QList<ExpenseLinePosition>>();
  LocalStep step = [this, purchaseId, lineId, found](WriteContext context) {
    return deleteLocal(std::move(context), purchaseId, lineId, found);
  };
  co_await state_.writes().direct(std::move(within), std::move(step));
  co_return *found;
}

Task<> PurchaseExpenseLinks::deleteLocal(WriteContext write, QString purchaseId, QString lineId,
                                         std::shared_ptr<QList<ExpenseLinePosition>> found) {
  requirePurchaseRowRight(state_.writes());
  *found = deleteTiedLines(write, purchaseId, lineId);
  if (!found->isEmpty()) {
    state_.notifyExpenseChanged();
    state_.requestCloudSync();
  }
  co_return;
}

QList<ExpenseLinePosition> PurchaseExpenseLinks::deleteTiedLines(const WriteContext& write, const QString& purchaseId,
                                                                 const QString& lineId) {
  const DateTime now = DateTime::now();
  QList<ExpenseLinePosition> positions;
  QList<qsizetype> changedSheets;
  QList<FactoryExpense> sheets = state_.factoryExpenses;
  for (qsizetype s = 0; s < sheets.size(); ++s) {
    FactoryExpense& sheet = sheets[s];
    if (sheet.deleted) continue;
    bool changed = false;
    for (qsizetype i = 0; i < sheet.lines.size(); ++i) {
      ExpenseLine& line = sheet.lines[i];
      if (line.deleted || !line.isTiedTo(purchaseId, lineId)) continue;
      line.deleted = true;
      positions.append(ExpenseLinePosition{sheet.factoryExpenseId, i});
      changed = true;
    }
    if (changed) {
      sheet.updatedAt = now;
      changedSheets.append(s);
    }
  }
  if (changedSheets.isEmpty()) return positions;
  RestoreOnFailure guard(state_.factoryExpenses);
  write.commit([&] {
    for (const qsizetype s : changedSheets) state_.storage().upsertFactoryExpense(sheets[s]);
    state_.factoryExpenses = std::move(sheets);
  });
  return positions;
}

Task<> PurchaseExpenseLinks::restoreExpenseLines(QList<ExpenseLinePosition> positions,
                                                 std::optional<WriteContext> within) {
  if (positions.isEmpty()) co_return;
  LocalStep step = [this, positions](WriteContext context) { return restoreLocal(std::move(context), positions); };
  co_await state_.writes().direct(std::move(within), std::move(step));
}

Task<> PurchaseExpenseLinks::restoreLocal(WriteContext write, QList<ExpenseLinePosition> positions) {
  requirePurchaseRowRight(state_.writes());
  if (!restoreTiedLines(write, positions)) co_return;
  state_.notifyExpenseChanged();
  state_.requestCloudSync();
}

bool PurchaseExpenseLinks::restoreTiedLines(const WriteContext& write, const QList<ExpenseLinePosition>& positions) {
  const DateTime now = DateTime::now();
  QList<FactoryExpense> sheets = state_.factoryExpenses;
  QList<qsizetype> changedSheets;
  for (const ExpenseLinePosition& position : positions) {
    for (qsizetype s = 0; s < sheets.size(); ++s) {
      FactoryExpense& sheet = sheets[s];
      if (sheet.factoryExpenseId != position.expenseId) continue;
      if (position.lineIndex < 0 || position.lineIndex >= sheet.lines.size()) break;
      ExpenseLine& line = sheet.lines[position.lineIndex];
      if (line.deleted) {
        line.deleted = false;
        sheet.updatedAt = now;
        if (!changedSheets.contains(s)) changedSheets.append(s);
      }
      break;
    }
  }
  if (changedSheets.isEmpty()) return false;
  RestoreOnFailure guard(state_.factoryExpenses);
  write.commit([&] {
    for (const qsizetype s : changedSheets) state_.storage().upsertFactoryExpense(sheets[s]);
    state_.factoryExpenses = std::move(sheets);
  });
  return true;
}
