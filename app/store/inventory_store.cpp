#include "store/inventory_store.h"

#include "store/store_core.h"

InventoryStore::InventoryStore(StoreCore& core) : core_(core) {}

// ---- Items ----

QList<Item> InventoryStore::loadItems() { return core_.loadOwned<Item>(); }

QList<Item> InventoryStore::loadAllItemsForSync(const DateTime& since) { return core_.loadForSync<Item>(since); }

SkippedRows InventoryStore::saveItems(QList<Item>& items, bool force) {
  MergeHooks<Item> hooks;
  if (force) {
    hooks.decide = [](const Item& incoming, const Item* stored, bool) {
      return incoming.deleted || !stored || !stored->deleted;
    };
  }
  return core_.merge(items, MergeRule::TombstoneWins, hooks).skipped;
}

void InventoryStore::upsertItem(Item& item) { core_.upsertLocalEdit(item); }

// ---- Item edit history ----

QList<ItemEditHistory> InventoryStore::loadItemEditHistory() { return core_.loadOwned<ItemEditHistory>(); }

QList<ItemEditHistory> InventoryStore::loadAllItemEditHistoryForSync(const DateTime& since) {
  return core_.loadForSync<ItemEditHistory>(since);
}

SkippedRows InventoryStore::saveItemEditHistories(QList<ItemEditHistory>& entries) { return core_.bulkUpsert(entries); }

void InventoryStore::saveItemEditHistory(ItemEditHistory& entry) { core_.upsertLocalEdit(entry); }

// ---- Stock batches ----

QList<StockBatch> InventoryStore::loadStockBatches() { return core_.loadOwned<StockBatch>(); }

QList<StockBatch> InventoryStore::loadAllStockBatchesForSync(const DateTime& since) {
  return core_.loadForSync<StockBatch>(since);
}

SkippedRows InventoryStore::saveStockBatches(QList<StockBatch>& batches) {
  return core_.merge(batches, MergeRule::TombstoneSafe).skipped;
}

void InventoryStore::upsertStockBatch(StockBatch& batch) { core_.upsertLocalEdit(batch); }

SkippedRows InventoryStore::upsertStockBatches(QList<StockBatch>& batches) { return core_.bulkUpsert(batches); }

// ---- Stock movements ----

QList<StockMovement> InventoryStore::loadStockMovements() { return core_.loadOwned<StockMovement>(); }

QList<StockMovement> InventoryStore::loadStockMovementsForSource(const QString& sourceId,
                                                                 const std::optional<QString>& sourceLineId,
                                                                 StockMovementSourceType sourceType) {
  core_.database();
  QList<Filter> filters{Filter::equals(QStringLiteral("ownerUid"), core_.requireOwnerUid()),
                        Filter::equals(QStringLiteral("sourceType"), std::int64_t(sourceType)),
                        Filter::equals(QStringLiteral("sourceId"), sourceId)};
  const QString lineId = sourceLineId.value_or(QString()).trimmed();
  if (!lineId.isEmpty()) filters << Filter::equals(QStringLiteral("sourceLineId"), lineId);
  return core_.findAll<StockMovement>(filters);
}

QList<StockMovement> InventoryStore::loadAllStockMovementsForSync(const DateTime& since) {
  return core_.loadForSync<StockMovement>(since);
}

SkippedRows InventoryStore::saveStockMovements(QList<StockMovement>& movements) {
  return core_.merge(movements, MergeRule::NewerWins).skipped;
}

void InventoryStore::upsertStockMovement(StockMovement& movement) { core_.upsertLocalEdit(movement); }

SkippedRows InventoryStore::upsertStockMovements(QList<StockMovement>& movements) {
  return core_.bulkUpsert(movements);
}
