#include "store/inventory_store.h"

#include "store/item_price_entry_table.h"
#include "store/store_core.h"

#include <algorithm>
#include <stdexcept>

InventoryStore::InventoryStore(StoreCore& core) : core_(core) {}

// ---- Items ----

QList<Item> InventoryStore::loadItems() {
  auto& database = core_.database();
  return database.read([&] {
    QList<Item> items = core_.loadOwned<Item>();
    ItemPriceEntryTable::attach(database, core_.requireOwnerUid(), items);
    return items;
  });
}

QList<Item> InventoryStore::loadAllItemsForSync(const DateTime& since) {
  auto& database = core_.database();
  return database.read([&] {
    QList<Item> items = core_.loadForSync<Item>(since);
    ItemPriceEntryTable::attach(database, core_.requireOwnerUid(), items);
    return items;
  });
}

SkippedRows InventoryStore::saveItems(QList<Item>& items, bool force) {
  MergeHooks<Item> hooks{.written = [this](std::span<Item* const> written) {
    for (const Item* item : written) ItemPriceEntryTable::replace(core_.database(), *item);
  }};
  if (force) {
    hooks.decide = [](const Item& incoming, const Item* stored, bool) {
      return incoming.deleted || !stored || !stored->deleted;
    };
  }
  return core_.merge(items, MergeRule::TombstoneWins, hooks).skipped;
}

SkippedRows InventoryStore::saveItemFields(QList<Item>& items) {
  return core_.merge(items, MergeRule::TombstoneWins).skipped;
}

void InventoryStore::upsertItem(Item& item) {
  core_.upsertLocalEdit(item, {.written = [this](const Item& written) {
                          ItemPriceEntryTable::replace(core_.database(), written);
                        }});
}

void InventoryStore::upsertItemWithPriceEntry(Item& item, const QString& purchaseId, const QString& purchaseLineId) {
  const auto entry = std::find_if(item.priceHistory.crbegin(), item.priceHistory.crend(), [&](const ItemPriceEntry& e) {
    return e.purchaseId == purchaseId && e.purchaseLineId == purchaseLineId;
  });
  if (entry == item.priceHistory.crend())
    throw std::logic_error("upsertItemWithPriceEntry: the item holds no entry of the purchase line");
  const ItemPriceEntry latest = *entry;
  core_.upsertLocalEdit(item, {.written = [&](const Item& written) {
                          ItemPriceEntryTable::putLatest(core_.database(), written, latest);
                        }});
}

void InventoryStore::upsertItemWithoutPriceEntries(Item& item, const QString& purchaseId,
                                                   const QString& purchaseLineId) {
  if (purchaseId.isEmpty()) {
    core_.upsertLocalEdit(item);
    return;
  }
  core_.upsertLocalEdit(item, {.written = [&](const Item& written) {
                          ItemPriceEntryTable::remove(core_.database(), written, purchaseId, purchaseLineId);
                        }});
}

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
