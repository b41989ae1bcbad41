/*
 * Saves, deletes or brings back one row of a purchase, with its stock and tied expense lines, as a
 * single write. The public calls settle on the whole purchase to store and describe the row's part
 * in a RowChange. submit turns both into a purchase save under the staff rule, and storeLocal
 * compares the held row with the new one to decide what moves. A delete hands back what an undo
 * needs.
 */
#include "state/purchase_row_operations.h"

#include "access/permission_keys.h"
#include "base/errors.h"
#include "state/app_state.h"
#include "records/stock_batch.h"

#include <algorithm>

namespace {

// The pointer leads into the purchase passed in and holds only while its lines are unchanged.
const PurchaseLine* liveLineOf(const Purchase& purchase, const QString& lineId) {
  for (const PurchaseLine& line : purchase.lines)
    if (!line.deleted && line.lineId == lineId) return &line;
  return nullptr;
}

// Whether the stored line puts its row into stock.
bool belongsInStock(const PurchaseLine& line) {
  return !line.deleted && line.isSaved && line.syncedToInventory && !line.product.trimmed().isEmpty() &&
         line.quantity > 0;
}

}  // namespace

// Leads into the held list, so callers copy what they need before a write replaces the purchase.
const Purchase* PurchaseRowOperations::heldLive(const QString& purchaseId) const {
  const qsizetype index = state_.purchaseOperations.indexOf(purchaseId);
  if (index < 0 || state_.purchases.at(index).deleted) return nullptr;
  return &state_.purchases.at(index);
}

Task<> PurchaseRowOperations::saveRow(Purchase purchase, QString lineId) {
  // Named: GCC 12 frees a braced aggregate argument of a coroutine twice.
  RowChange change{.lineId = std::move(lineId)};
  co_await submit(std::move(purchase), std::move(change));
}

Task<RemovedPurchaseRow> PurchaseRowOperations::deleteRow(QString purchaseId, QString lineId) {
  state_.writes().requirePermission(PermissionKeys::kPurchasesDelete);
  // Returned as it is, with index -1, when the purchase or a live line with this id is not held.
  RemovedPurchaseRow removed{.purchaseId = purchaseId};
  const Purchase* held = heldLive(purchaseId);
  if (!held) co_return removed;
  // The line is taken out of a copy; the held purchase changes only when the write runs.
  Purchase without = *held;
  for (qsizetype i = 0; i < without.lines.size(); ++i) {
    if (without.lines[i].deleted || without.lines[i].lineId != lineId) continue;
    removed.index = i;
    removed.line = without.lines.takeAt(i);
    break;
  }
  if (removed.index < 0) co_return removed;
  // Shared because the change is copied into the write's step, and the deleted expense lines are
  // known only once that step has run.
  auto unlinked = std::make_shared<QList<ExpenseLinePosition>>();
  RowChange change{.lineId = lineId, .unlinkExpenses = true, .unlinked = unlinked};
  co_await submit(std::move(without), std::move(change));
  removed.expenseLines = *unlinked;
  co_return removed;
}

Task<> PurchaseRowOperations::restoreRow(RemovedPurchaseRow removed) {
  const Purchase* held = heldLive(removed.purchaseId);
  if (!held) throw StateError(QStringLiteral("The purchase of this row no longer exists."));
  Purchase with = *held;
  // A line that is already live is not inserted twice. The old position is clamped to the present
  // length: index 4 in a purchase now holding 2 lines becomes 2, the end.
  if (!liveLineOf(with, removed.line.lineId))
    with.lines.insert(std::clamp<qsizetype>(removed.index, 0, with.lines.size()), removed.line);
  const QString lineId = removed.line.lineId;
  RowChange change{.lineId = lineId, .relink = std::move(removed.expenseLines)};
  co_await submit(std::move(with), std::move(change));
}

Task<> PurchaseRowOperations::submit(Purchase purchase, RowChange change) {
  PurchaseOperations& purchases = state_.purchaseOperations;
  // A function of the purchase, so that the staff rule can build the same write around a
  // pending-edit version, with command and local step carrying the same rows.
  const auto writeOf = [this, change](Purchase stored) {
    EngineWrite write = state_.purchaseOperations.saveWrite(stored);
    write.touchedEntities.append(QStringLiteral("purchaseLine:") + change.lineId);
    write.payload.insert(QStringLiteral("lineId"), change.lineId);
    write.localStep = [this, stored, change](WriteContext context) {
      return storeLocal(std::move(context), stored, change);
    };
    if (change.unlinkExpenses) write.room = WriteRoom::reserve;  // a row's delete
    return write;
  };
  // Comes before the next line, which moves the purchase away.
  StaffRule rule = purchases.saveStaffRule(purchase, writeOf);
  EngineWrite write = writeOf(std::move(purchase));
  co_await state_.writes().submit(std::nullopt, std::move(write), std::move(rule));
}

// Handles save, delete and undo alike: a deleted row has no new line, so it only leaves stock,
// while a restored one has no stored line, so it only enters.
Task<> PurchaseRowOperations::storeLocal(WriteContext write, Purchase purchase, RowChange change) {
  PurchaseInventory& inventory = state_.purchaseInventory;
  const QString purchaseId = purchase.purchaseId;
  const Purchase* held = heldLive(purchaseId);
  const PurchaseLine* stored = held ? liveLineOf(*held, change.lineId) : nullptr;
  const PurchaseLine* line = liveLineOf(purchase, change.lineId);
  const bool wasInStock = stored && inventory.isRowInStock(purchaseId, *stored);
  const bool goesInStock = line && belongsInStock(*line);
  // Stock moves out first: the row is no longer meant for stock, or it stocks another product now.
  const bool takeBack = wasInStock && (!goesInStock || productKey(line->product) != productKey(stored->product));
  if (takeBack) {
    if (std::optional<QString> refusal =
            state_.purchaseOperations.checkCanDeletePurchaseRow(stored->lineId, stored->product, purchaseId))
      throw ArgumentError(*refusal);
  }
  // A copy: the held line goes when the held purchase is replaced.
  const std::optional<PurchaseLine> storedLine = stored ? std::optional<PurchaseLine>(*stored) : std::nullopt;
  // Copied because the purchase is moved into the save before the row is applied.
  const std::optional<PurchaseLine> newLine = line ? std::optional<PurchaseLine>(*line) : std::nullopt;

  QList<ExpenseLinePosition> unlinked;
  bool expensesMoved = false;
  write.commit([&] {
    // Uses the old line, so stock leaves under the product it came in with.
    if (takeBack) inventory.takeRowBack(write, purchaseId, *storedLine);
    if (change.unlinkExpenses) {
      unlinked = state_.purchaseExpenseLinks.deleteTiedLines(write, purchaseId, change.lineId);
      expensesMoved = !unlinked.isEmpty();
    }
    state_.purchaseOperations.saveWithin(write, std::move(purchase));
    // Also runs for a row that stayed in stock: a change from 5 to 8 is applied over it without a
    // take-back.
    if (goesInStock) inventory.applyRow(write, PurchaseRowStock::of(purchaseId, *newLine));
    if (!change.relink.isEmpty()) expensesMoved = state_.purchaseExpenseLinks.restoreTiedLines(write, change.relink);
  });
  // Filled only after the commit, so a failed write reports no removed expense lines.
  if (change.unlinked) *change.unlinked = unlinked;
  if (takeBack || goesInStock) state_.notifyItemsChanged();
  if (expensesMoved) state_.notifyExpenseChanged();
  state_.notifyPartyListChanged();
  state_.notifyPurchasesChanged();
  state_.requestCloudSync();
  co_return;
}
