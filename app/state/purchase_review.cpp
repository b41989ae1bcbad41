/*
 * Carries out an owner's two decisions on a purchase under review, restoring it or rejecting its
 * edit, and moves stock to match. Both public calls check the right to review first and then hand
 * a local step to the state's writes. That step looks the purchase up again, sets a guard over the
 * held lists it may touch, and changes store and memory inside one commit. Notifications and the
 * sync request follow only after the commit has gone through.
 */
#include "state/purchase_review.h"

#include "base/errors.h"
#include "domain/stock_batch_service.h"
#include "state/app_state.h"
#include "state/restore_on_failure.h"
#include "state/write_rights.h"
#include "store/local_storage_service.h"
#include "sync/row_codec.h"

namespace {

// Finds deleted lines too, and gives null for a line the edit added; wasInStock accepts both and
// answers false.
const PurchaseLine* lineById(const Purchase& purchase, const QString& lineId) {
  for (const PurchaseLine& line : purchase.lines)
    if (line.lineId == lineId) return &line;
  return nullptr;
}

// A row of the pre-edit purchase that was in stock before the edit.
bool wasInStock(const PurchaseLine* line) {
  return line && !line->deleted && line->syncedToInventory && !line->product.trimmed().isEmpty() && line->quantity > 0;
}

bool sameProduct(const PurchaseLine& a, const PurchaseLine& b) {
  return productKey(a.product) == productKey(b.product);
}

// Decides whether a row that stays in stock must be applied again. An edit from quantity 10 to 12
// differs here, so the old line goes in again with 10; a change to other fields leaves stock
// alone.
bool sameStockValues(const PurchaseLine& a, const PurchaseLine& b) {
  return sameProduct(a, b) && a.quantity == b.quantity && a.price == b.price && a.salePrice == b.salePrice &&
         a.category == b.category;
}

}  // namespace

// ---- Restore ----

Task<> PurchaseReview::restorePurchase(QString purchaseId) {
  requireReviewAuthority(state_);
  LocalStep step = [this, purchaseId](WriteContext context) { return restoreLocal(std::move(context), purchaseId); };
  co_await state_.writes().direct(std::nullopt, std::move(step), WriteRoom::reserve);
}

// The position is looked up when the step runs, not when it was queued, as the list may have
// changed in between.
Task<> PurchaseReview::restoreLocal(WriteContext write, QString purchaseId) {
  const qsizetype index = state_.purchaseOperations.indexOf(purchaseId);
  if (index < 0) co_return;
  // A copy, so the held purchase stays as it was until the store has taken the new one.
  Purchase purchase = state_.purchases.at(index);
  const bool wasDeleted = purchase.deleted;
  // Without its deletion time nothing tells which batches went with the purchase: none come back.
  const bool knowsDeletion = wasDeleted && purchase.deletedAt.has_value();
  // The fallback value is never compared with anything, since restoreStock runs only when the time
  // is known.
  const DateTime deletedAt = purchase.deletedAt.value_or(DateTime());
  purchase.deleted = false;
  purchase.deletedAt.reset();
  WriteFrame::leaveReview(purchase);

  RestoreOnFailure guard(state_.purchases, state_.partyBalances, state_.stockBatches, state_.items);
  write.commit([&] {
    state_.storage().upsertPurchase(purchase);
    state_.purchases[index] = purchase;
    // A purchase that was not deleted still has its stock and its share of the balance, so only
    // the end of its review is stored.
    if (!wasDeleted) return;
    if (knowsDeletion) restoreStock(write, purchase, deletedAt);
    state_.partyBalanceBook.updatePartyBalance(write, purchase.partyId);
  });
  state_.notifyPartyListChanged();
  if (wasDeleted) {
    state_.notifyPurchasesChanged();
    state_.notifyItemsChanged();
  }
  state_.requestCloudSync();
}

// Works row by row: clears the deleted mark on the batches that went with the purchase, then
// applies the row. Runs inside restoreLocal's commit.
void PurchaseReview::restoreStock(const WriteContext& write, const Purchase& purchase, const DateTime& deletedAt) {
  const QString bareId = purchase.purchaseId.trimmed();
  const DateTime now = DateTime::now();
  for (const PurchaseLine& line : purchase.lines) {
    if (line.deleted || line.product.trimmed().isEmpty() || line.quantity <= 0) continue;
    const QString rowSourceId = StockBatchService::buildPurchaseRowSourceId(purchase.purchaseId, line.lineId);
    const QString key = productKey(line.product);
    QList<StockBatch> revived;
    for (StockBatch& batch : state_.stockBatches) {
      // Batches deleted before the purchase belong to rows taken out of stock earlier.
      if (!batch.deleted || !batch.deletedAt || *batch.deletedAt < deletedAt) continue;
      // The product must match too, because batches filed under the bare purchase id do not say
      // which row they came from. A batch revived for one row is no longer deleted, so a later row
      // of the same product cannot pick it up again.
      if (batch.sourceType != StockSourceType::purchase || productKey(batch.productName) != key) continue;
      if (batch.sourceId != rowSourceId && batch.sourceId != bareId) continue;
      batch.deleted = false;
      batch.updatedAt = now;
      revived.append(batch);
    }
    // No batch went with the purchase for this row, so applying it would put stock in that was
    // already out before the delete.
    if (revived.isEmpty()) continue;
    write.commit([&] { state_.storage().upsertStockBatches(revived); });
    // Applied again: the kept batch keeps what was consumed of it, the item and its price entry
    // come back, and the stock-in is journalled anew.
    state_.purchaseInventory.applyRow(write, PurchaseRowStock::of(purchase.purchaseId, line));
  }
}

// ---- Revert ----

Task<> PurchaseReview::revertPurchaseEdit(QString purchaseId) {
  requireReviewAuthority(state_);
  const qsizetype index = state_.purchaseOperations.indexOf(purchaseId);
  if (index < 0) co_return;
  // Decoded before the write is built, so an unreadable snapshot ends the revert with nothing
  // queued.
  const QJsonObject snapshot =
      WriteFrame::decodeSnapshotOrThrow(state_.purchases.at(index).preEditSnapshotJson, QStringLiteral("purchase"));
  Purchase restored = decodeRow<Purchase>(snapshot);
  restored.purchaseId = purchaseId;
  restored.updatedAt = DateTime::now();
  EngineWrite write = state_.purchaseOperations.saveWrite(restored);
  // Replaces the plain save step: storing the old rows alone would leave stock following the
  // edited ones.
  write.localStep = [this, purchaseId, restored](WriteContext context) {
    return revertLocal(std::move(context), purchaseId, restored);
  };
  write.room = WriteRoom::reserve;  // a rejection of the staff edit
  co_await state_.writes().submit(std::nullopt, std::move(write));
}

// Must pick the same rows as the take-back branch of alignStock; a row missed here would be taken
// out without the check for sales.
QList<PurchaseLine> PurchaseReview::rowsLeavingStock(const Purchase& current, const Purchase& restored) const {
  QList<PurchaseLine> leaving;
  for (const PurchaseLine& line : current.lines) {
    if (!state_.purchaseInventory.isRowInStock(current.purchaseId, line)) continue;
    const PurchaseLine* old = lineById(restored, line.lineId);
    if (!wasInStock(old) || !sameProduct(*old, line)) leaving.append(line);
  }
  return leaving;
}

Task<> PurchaseReview::revertLocal(WriteContext write, QString purchaseId, Purchase restored) {
  const qsizetype index = state_.purchaseOperations.indexOf(purchaseId);
  if (index < 0) co_return;
  // A copy, since saveWithin replaces the held purchase and alignStock still needs the edited rows
  // afterwards.
  const Purchase current = state_.purchases.at(index);
  const StockBatchService service;
  const QHash<QString, double> consumption = service.buildBatchConsumptionMap(state_.sales);
  // All leaving rows are checked before the first change, so a refusal on the last one finds
  // nothing half done.
  for (const PurchaseLine& line : rowsLeavingStock(current, restored))
    if (auto refusal =
            service.canDeletePurchaseRow(consumption, state_.stockBatches, line.lineId, line.product, purchaseId))
      throw ArgumentError(*refusal);

  WriteFrame::leaveReview(restored);
  // Parties are covered as well, because the save makes a missing party.
  RestoreOnFailure guard(state_.parties, state_.purchases, state_.partyBalances, state_.stockBatches, state_.items);
  write.commit([&] {
    state_.purchaseOperations.saveWithin(write, restored);
    alignStock(write, current, restored);
  });
  state_.notifyPartyListChanged();
  state_.notifyPurchasesChanged();
  state_.notifyItemsChanged();
  state_.requestCloudSync();
}

// Two passes. If the edit raised row A from 10 to 12, added B and dropped C, the first pass
// applies A with 10 and takes B back, and the second puts C in.
void PurchaseReview::alignStock(const WriteContext& write, const Purchase& current, const Purchase& restored) {
  PurchaseInventory& inventory = state_.purchaseInventory;
  const QString& purchaseId = current.purchaseId;
  for (const PurchaseLine& line : current.lines) {
    if (!inventory.isRowInStock(purchaseId, line)) continue;
    const PurchaseLine* old = lineById(restored, line.lineId);
    if (wasInStock(old) && sameProduct(*old, line)) {
      if (!sameStockValues(*old, line)) inventory.applyRow(write, PurchaseRowStock::of(purchaseId, *old));
    } else {
      inventory.takeRowBack(write, purchaseId, line);
    }
  }
  // Runs after the take-backs, so a row whose product was changed from rice to sugar has its sugar
  // out before the rice goes in. Rows still in stock are skipped.
  for (const PurchaseLine& old : restored.lines)
    if (wasInStock(&old) && !inventory.isRowInStock(purchaseId, old))
      inventory.applyRow(write, PurchaseRowStock::of(purchaseId, old));
}
