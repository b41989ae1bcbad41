#include "state/stock_bookkeeping.h"

#include "domain/stock_candidates.h"
#include "state/app_state.h"
#include "state/held_records.h"
#include "store/local_storage_service.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kQuantityTolerance = 1e-6;

// A change the store's newer-wins merge accepts: strictly after the held update time, even when the
// clock has not moved since (or stands behind it).
DateTime laterThan(const DateTime& held) {
  const DateTime now = DateTime::now();
  return now > held ? now : held.addMicroseconds(1);
}

QString purchasePartOf(const QString& sourceId) {
  const qsizetype split = sourceId.indexOf(QStringLiteral("::"));
  return split < 0 ? sourceId : sourceId.left(split);
}

}  // namespace

QString StockBookkeeping::itemKey(const QString& name) { return productKey(name); }

qsizetype StockBookkeeping::findItemIndex(const QString& name) const {
  const ProductKey key(name);
  if (key.isEmpty()) return -1;
  for (qsizetype i = 0; i < state_.items.size(); ++i)
    if (!state_.items[i].deleted && key.matches(state_.items[i].name)) return i;
  return -1;
}

QString StockBookkeeping::ownerOrEmpty() const { return state_.ownerUidOrEmpty(); }

void StockBookkeeping::recordStockMovements(const WriteContext& write, QList<StockMovement> movements) {
  const QString owner = ownerOrEmpty();
  if (owner.isEmpty() || movements.isEmpty()) return;
  for (StockMovement& movement : movements) {
    movement.ownerUid = owner;
    movement.commandUuid = write.commandUuid();
    movement.quantity = std::abs(movement.quantity);
  }
  write.commit([&] { state_.storage().upsertStockMovements(movements); });
  cacheStockMovements(movements);
}

void StockBookkeeping::recordStockMovement(const WriteContext& write, StockMovement movement) {
  recordStockMovements(write, {std::move(movement)});
}

void StockBookkeeping::cacheStockMovements(const QList<StockMovement>& movements) {
  replaceOrAppendByKey(state_.stockMovements, movements, [](const StockMovement& m) { return m.movementId; });
}

void StockBookkeeping::recordStockMovementReversals(const WriteContext& write, const QString& note,
                                                    const QString& sourceId, StockMovementSourceType sourceType,
                                                    const std::optional<QString>& sourceLineId) {
  if (ownerOrEmpty().isEmpty()) return;
  const QList<StockMovement> entries = state_.storage().loadStockMovementsForSource(sourceId, sourceLineId, sourceType);
  QSet<QString> reversed;
  for (const StockMovement& entry : entries)
    if (!entry.reversesMovementId.isEmpty()) reversed.insert(entry.reversesMovementId);
  QList<StockMovement> reversals;
  for (const StockMovement& entry : entries) {
    if (entry.type == StockMovementType::reversal || reversed.contains(entry.movementId)) continue;
    StockMovement reversal = StockMovement::create();
    reversal.type = StockMovementType::reversal;
    reversal.sourceType = sourceType;
    reversal.sourceId = sourceId;
    reversal.category = entry.category;
    reversal.productName = entry.productName;
    reversal.itemId = entry.itemId;
    reversal.relatedBatchId = entry.relatedBatchId;
    reversal.sourceLineId = entry.sourceLineId;
    reversal.unitCost = entry.unitCost;
    reversal.unitSalePrice = entry.unitSalePrice;
    reversal.quantity = std::abs(entry.quantity);
    reversal.reversesMovementId = entry.movementId;
    reversal.note = note;
    reversals.append(std::move(reversal));
  }
  recordStockMovements(write, std::move(reversals));
}

QList<Item> StockBookkeeping::itemsFollowing(const QList<StockBatch>& batches, const QStringList& itemNames) const {
  const QList<ProductKey> keys = distinctProductKeys(itemNames);
  QList<Item> changed;
  if (keys.isEmpty()) return changed;
  const ProductKeyIndex index(keys);
  QList<double> sums(keys.size(), 0.0);
  for (const StockBatch& batch : batches) {
    if (batch.deleted) continue;
    if (const qsizetype key = index.find(batch.productName); key >= 0) sums[key] += batch.remainingQuantity;
  }
  for (const Item& item : state_.items) {
    if (item.deleted) continue;
    const qsizetype key = index.find(item.name);
    if (key < 0) continue;
    const double quantity = std::max(0.0, sums[key]);
    if (std::abs(quantity - item.quantity) <= kQuantityTolerance) continue;
    Item moved = item;
    moved.quantity = quantity;
    moved.updatedAt = laterThan(item.updatedAt);
    changed.append(std::move(moved));
  }
  return changed;
}

void StockBookkeeping::applyItems(const QList<Item>& changed) {
  QHash<QString, Item> byId;
  for (const Item& item : changed) byId.insert(item.itemId, item);
  for (Item& item : state_.items)
    if (auto at = byId.constFind(item.itemId); at != byId.constEnd() && !item.deleted) item = *at;
}

void StockBookkeeping::recalculateItemQuantitiesFromFifoLayers(const WriteContext& write,
                                                               const QStringList& itemNames) {
  QList<Item> changed = itemsFollowing(state_.stockBatches, itemNames);
  if (changed.isEmpty()) return;
  write.commit([&] { state_.storage().saveItems(changed); });
  applyItems(changed);
  state_.notifyItemsChanged();
}

void StockBookkeeping::repairStockBatchRemainders() {
  if (state_.stockBatches.isEmpty()) return;
  QHash<QString, double> consumed;
  for (const Sale& sale : state_.sales) {
    if (sale.deleted || isPendingDelete(sale.reviewStatus)) continue;
    for (const SaleLine& line : sale.lines) {
      if (line.deleted || !line.isSaved) continue;
      for (const StockBatchAllocation& allocation : line.stockBatchAllocations) {
        const QString batchId = allocation.batchId.trimmed();
        if (!batchId.isEmpty() && allocation.quantity > 0) consumed[batchId] += allocation.quantity;
      }
    }
  }
  QSet<QString> reversed;
  for (const StockMovement& entry : state_.stockMovements)
    if (entry.type == StockMovementType::reversal && !entry.reversesMovementId.trimmed().isEmpty())
      reversed.insert(entry.reversesMovementId);
  for (const StockMovement& entry : state_.stockMovements) {
    const QString batchId = entry.relatedBatchId.trimmed();
    if (entry.type == StockMovementType::adjustmentOut && !batchId.isEmpty() && !reversed.contains(entry.movementId))
      consumed[batchId] += std::abs(entry.quantity);
  }

  // The held batches are read first and copied only when one of them needs repair: at start-up
  // they are the large list just loaded, and most loads repair none.
  QList<qsizetype> wrong;
  QList<double> expectedRemainders;
  for (qsizetype i = 0; i < state_.stockBatches.size(); ++i) {
    const StockBatch& batch = state_.stockBatches.at(i);
    if (batch.deleted) continue;
    const double expected =
        std::clamp(batch.totalQuantity - consumed.value(batch.batchId, 0.0), 0.0, std::max(0.0, batch.totalQuantity));
    if (std::abs(batch.remainingQuantity - expected) <= kStockTolerance) continue;
    wrong.append(i);
    expectedRemainders.append(expected);
  }
  if (wrong.isEmpty()) return;
  QList<StockBatch> batches = state_.stockBatches;
  QList<StockBatch> repaired;
  QStringList names;
  const DateTime now = DateTime::now();
  for (qsizetype k = 0; k < wrong.size(); ++k) {
    StockBatch& batch = batches[wrong[k]];
    batch.remainingQuantity = expectedRemainders[k];
    batch.updatedAt = now;
    repaired.append(batch);
    names.append(batch.productName);
  }
  QList<Item> items = itemsFollowing(batches, names);
  state_.storage().transaction([&] {
    state_.storage().upsertStockBatches(repaired);
    state_.storage().saveItems(items);
  });
  state_.stockBatches = std::move(batches);
  if (!items.isEmpty()) {
    applyItems(items);
    state_.notifyItemsChanged();
  }
  state_.requestCloudSync();
}

std::function<bool(const StockBatch&)> StockBookkeeping::allocatableFilter() const {
  QSet<QString> pendingDeletion;
  for (const Purchase& purchase : state_.purchases)
    if (isPendingDelete(purchase.reviewStatus)) pendingDeletion.insert(purchase.purchaseId);
  if (pendingDeletion.isEmpty()) return [](const StockBatch&) { return true; };
  return
      [pendingDeletion](const StockBatch& batch) { return !pendingDeletion.contains(purchasePartOf(batch.sourceId)); };
}

QList<StockBatch> StockBookkeeping::allocatableBatches() const {
  const auto allocatable = allocatableFilter();
  QList<StockBatch> batches;
  for (const StockBatch& batch : state_.stockBatches)
    if (allocatable(batch)) batches.append(batch);
  return batches;
}
