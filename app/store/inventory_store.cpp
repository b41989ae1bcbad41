/*
 * Reads and writes items, their edit history, stock batches and stock movements through the shared
 * store core, which gets the record type and, for merges, the rule that decides between incoming
 * and stored rows. Items take one more step, because their price histories are stored apart: reads
 * attach the histories to the loaded rows, and whole-item writes store them from a hook that
 * receives the written items.
 */
#include "store/inventory_store.h"

#include "store/item_price_history_table.h"
#include "store/store_core.h"


InventoryStore::InventoryStore(StoreCore& core) : core_(core) {}

// ---- Items ----

QList<Item> InventoryStore::loadItems() {
  auto& database = core_.database();
  return database.read([&] {
    QList<Item> items = core_.loadOwned<Item>();
    // The rows come without their histories, so this has to follow the load and stay inside the
    // same read.
    histories_.attach(database, items);
    return items;
  });
}

QList<Item> InventoryStore::loadAllItemsForSync(const SyncRowSelection& rows) {
  auto& database = core_.database();
  return database.read([&] {
    QList<Item> items = core_.loadForSync<Item>(rows);
    histories_.attach(database, items);
    return items;
  });
}

SkippedRows InventoryStore::saveItems(QList<Item>& items, bool force) {
  MergeHooks<Item> hooks{.written = [this](std::span<Item* const> written) {
    // Only items the merge hands over here have their history replaced; the stored history of any
    // other item stays as it was.
    for (const Item* item : written) histories_.replace(core_.database(), *item);
  }};
  if (force) {
    hooks.decide = [](const Item& incoming, const Item* stored, bool) {
      // An incoming deletion is accepted whatever is stored. A live item is accepted when nothing
      // is stored or the stored one is live, and refused when the stored one is deleted.
      return incoming.deleted || !stored || !stored->deleted;
    };
  }
  return core_.merge(items, MergeRule::TombstoneWins, hooks).skipped;
}

SkippedRows InventoryStore::saveItemFields(QList<Item>& items) {
  // No hook is passed, so a change in an item's `priceHistory` would not be stored by this call.
  return core_.merge(items, MergeRule::TombstoneWins).skipped;
}

void InventoryStore::upsertItem(Item& item) {
  core_.upsertLocalEdit(item, {.written = [this](const Item& written) {
                          histories_.replace(core_.database(), written);
                        }});
}

void InventoryStore::upsertItemAddingPriceEntry(Item& item) {
  // Each appended entry is a short piece of its own; now and then the history is written whole,
  // in one compact piece, so that an item bought again and again keeps a small row.
  if (item.priceHistory.size() % kPiecesBeforeFolding == 0) {
    upsertItem(item);
    return;
  }
  core_.upsertLocalEdit(item, {.written = [this](const Item& written) {
                          histories_.appendLatest(core_.database(), written);
                        }});
}

// ---- Item edit history ----

QList<ItemEditHistory> InventoryStore::loadItemEditHistory() { return core_.loadOwned<ItemEditHistory>(); }

QList<ItemEditHistory> InventoryStore::loadAllItemEditHistoryForSync(const SyncRowSelection& rows) {
  return core_.loadForSync<ItemEditHistory>(rows);
}

SkippedRows InventoryStore::saveItemEditHistories(QList<ItemEditHistory>& entries) { return core_.bulkUpsert(entries); }

void InventoryStore::saveItemEditHistory(ItemEditHistory& entry) { core_.upsertLocalEdit(entry); }

// ---- Stock batches ----

QList<StockBatch> InventoryStore::loadStockBatches() { return core_.loadOwned<StockBatch>(); }

QList<StockBatch> InventoryStore::loadAllStockBatchesForSync(const SyncRowSelection& rows) {
  return core_.loadForSync<StockBatch>(rows);
}

SkippedRows InventoryStore::saveStockBatches(QList<StockBatch>& batches) {
  return core_.merge(batches, MergeRule::TombstoneSafe).skipped;
}

void InventoryStore::upsertStockBatch(StockBatch& batch) { core_.upsertLocalEdit(batch); }

// No merge rule decides here, unlike in saveStockBatches; of two batches with the same key, the
// later one in the list wins.
SkippedRows InventoryStore::upsertStockBatches(QList<StockBatch>& batches) { return core_.bulkUpsert(batches); }

// ---- Stock movements ----

QList<StockMovement> InventoryStore::loadStockMovements() { return core_.loadOwned<StockMovement>(); }

void InventoryStore::loadStockMovements(const QStringList& columnsRead, const std::function<void(qsizetype)>& expect,
                                        const std::function<void(const StockMovement&)>& take) {
  core_.visitOwned<StockMovement>({.columnsRead = columnsRead}, expect, take);
}

QList<StockMovement> InventoryStore::loadStockMovementsForSource(const QString& sourceId,
                                                                 const std::optional<QString>& sourceLineId,
                                                                 StockMovementSourceType sourceType) {
  // The result is not used, but a failure of this call comes before the owner is asked for.
  core_.database();
  // Found by the source (and line) ids; the owner and the kind are shared by most of the journal.
  QList<Filter> filters{Filter::checked(QStringLiteral("ownerUid"), core_.requireOwnerUid()),
                        Filter::checked(QStringLiteral("sourceType"), std::int64_t(sourceType)),
                        Filter::equals(QStringLiteral("sourceId"), sourceId)};
  // A missing line id and a blank one both end up empty and add no filter, so the whole source is
  // returned.
  const QString lineId = sourceLineId.value_or(QString()).trimmed();
  if (!lineId.isEmpty()) filters << Filter::equals(QStringLiteral("sourceLineId"), lineId);
  return core_.findAll<StockMovement>(filters);
}

QList<StockMovement> InventoryStore::loadAllStockMovementsForSync(const SyncRowSelection& rows) {
  return core_.loadForSync<StockMovement>(rows);
}

SkippedRows InventoryStore::saveStockMovements(QList<StockMovement>& movements) {
  // Movements have no deleted flag for a tombstone rule to go by, so this merge differs from those
  // of items and batches.
  return core_.merge(movements, MergeRule::NewerWins).skipped;
}

void InventoryStore::upsertStockMovement(StockMovement& movement) { core_.upsertLocalEdit(movement); }

SkippedRows InventoryStore::upsertStockMovements(QList<StockMovement>& movements) {
  return core_.bulkUpsert(movements);
}
