/*
 * Marks expense lines tied to a purchase row as deleted, or live again, inside the held expense
 * sheets. Each public task hands the write frame a local step, which checks the right, runs the
 * matching synchronous method, and raises the expense counter and asks for a cloud sync if
 * something changed. Both synchronous methods collect changed copies of whole sheets beside their
 * held positions, then store them in one shared step. A restore takes the positions a delete
 * returned, so those are good only while a sheet's lines keep their order.
 */
#include "state/purchase_expense_links.h"

#include "state/app_state.h"
#include "state/held_changes.h"
#include "state/write_rights.h"
#include "store/local_storage_service.h"

#include <QSet>
#include <algorithm>
#include <optional>

Task<QList<ExpenseLinePosition>> PurchaseExpenseLinks::deleteExpenseLinesForPurchaseRow(
    QString purchaseId, QString lineId, std::optional<WriteContext> within) {
  // The step itself returns no value, so it fills this list, which it shares with the coroutine;
  // the list is read only after the write has been awaited.
  auto found = std::make_shared<QList<ExpenseLinePosition>>();
  LocalStep step = [this, purchaseId, lineId, found](WriteContext context) {
    return deleteLocal(std::move(context), purchaseId, lineId, found);
  };
  co_await state_.writes().direct(std::move(within), std::move(step), WriteRoom::reserve);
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
  const QList<FactoryExpense>& held = state_.factoryExpenses;
  QList<ExpenseLinePosition> positions;
  QList<std::pair<qsizetype, FactoryExpense>> changed;
  for (qsizetype s = 0; s < held.size(); ++s) {
    const FactoryExpense& stored = held.at(s);
    if (stored.deleted) continue;
    // The copy is made at the first tied line, so a sheet without one is neither copied nor
    // stored. A sheet with tied lines at 0 and 2 is copied once and gives two positions.
    std::optional<FactoryExpense> sheet;
    for (qsizetype i = 0; i < stored.lines.size(); ++i) {
      const ExpenseLine& line = stored.lines.at(i);
      if (line.deleted || !line.isTiedTo(purchaseId, lineId)) continue;
      if (!sheet) sheet = stored;
      sheet->lines[i].deleted = true;
      positions.append(ExpenseLinePosition{stored.factoryExpenseId, i});
    }
    if (sheet) {
      sheet->updatedAt = now;
      changed.append({s, std::move(*sheet)});
    }
  }
  storeSheets(write, std::move(changed));
  return positions;
}

void PurchaseExpenseLinks::storeSheets(const WriteContext& write, QList<std::pair<qsizetype, FactoryExpense>> changed) {
  if (changed.isEmpty()) return;
  write.commit([&] {
    for (auto& [position, sheet] : changed) {
      // The store comes first because the put takes the sheet by move.
      state_.storage().upsertFactoryExpense(sheet);
      HeldChanges::put(write, state_.factoryExpenses, position, std::move(sheet));
    }
  });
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
  const QList<FactoryExpense>& held = state_.factoryExpenses;
  QList<std::pair<qsizetype, FactoryExpense>> changed;
  for (const ExpenseLinePosition& position : positions) {
    for (qsizetype s = 0; s < held.size(); ++s) {
      if (held.at(s).factoryExpenseId != position.expenseId) continue;
      // Positions count from 0, so index 3 in a sheet of 3 lines is skipped.
      if (position.lineIndex < 0 || position.lineIndex >= held.at(s).lines.size()) break;
      // Several positions can name lines of one sheet. The later ones must edit the copy already
      // made, since a fresh copy of the held sheet would lack the lines restored before.
      auto entry = std::find_if(changed.begin(), changed.end(), [s](const auto& c) { return c.first == s; });
      if (entry == changed.end()) {
        // A line that is already live starts no copy, so a sheet with nothing to bring back is not
        // stored.
        if (!held.at(s).lines.at(position.lineIndex).deleted) break;
        changed.append({s, held.at(s)});
        entry = changed.end() - 1;
      }
      ExpenseLine& line = entry->second.lines[position.lineIndex];
      if (line.deleted) {
        line.deleted = false;
        entry->second.updatedAt = now;
      }
      break;
    }
  }
  if (changed.isEmpty()) return false;
  storeSheets(write, std::move(changed));
  return true;
}
