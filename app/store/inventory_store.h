#pragma once

#include "store/skipped_row.h"
#include "base/date_time.h"
#include "records/item.h"
#include "records/item_edit_history.h"
#include "records/stock_batch.h"
#include "records/stock_movement.h"

#include <QList>
#include <QString>
#include <optional>

class StoreCore;

// Items with their price history, item edit history, stock batches and stock movements of the
// bound owner. Rows passed in are changed in place (owner, audit fields, local id).
class InventoryStore {
public:
  explicit InventoryStore(StoreCore& core);

  // ---- Items ----
  // Live items in local-id order.
  QList<Item> loadItems();
  QList<Item> loadAllItemsForSync(const DateTime& since);
  // Tombstone-wins merge of items. With `force` (a staff session's pull) a live item need not
  // be newer; it still never replaces a stored deleted item.
  SkippedRows saveItems(QList<Item>& items, bool force = false);
  void upsertItem(Item& item);

  // ---- Item edit history (an entry's change time is its `editedAt`) ----
  // Every entry of the owner, in local-id order.
  QList<ItemEditHistory> loadItemEditHistory();
  QList<ItemEditHistory> loadAllItemEditHistoryForSync(const DateTime& since);
  // Pulled entries, written as they come in one transaction (a later duplicate key wins).
  SkippedRows saveItemEditHistories(QList<ItemEditHistory>& entries);
  void saveItemEditHistory(ItemEditHistory& entry);

  // ---- Stock batches ----
  // Live batches in local-id order.
  QList<StockBatch> loadStockBatches();
  QList<StockBatch> loadAllStockBatchesForSync(const DateTime& since);
  // Tombstone-safe merge of pulled batches.
  SkippedRows saveStockBatches(QList<StockBatch>& batches);
  void upsertStockBatch(StockBatch& batch);
  SkippedRows upsertStockBatches(QList<StockBatch>& batches);

  // ---- Stock movements (an append-only journal: no deleted flag) ----
  QList<StockMovement> loadStockMovements();
  // The movements of one source (its id compared exactly, untrimmed); with a line id that is
  // not blank after trimming, only those whose line id equals the trimmed one.
  QList<StockMovement> loadStockMovementsForSource(const QString& sourceId, const std::optional<QString>& sourceLineId,
                                                   StockMovementSourceType sourceType);
  QList<StockMovement> loadAllStockMovementsForSync(const DateTime& since);
  // Newer-wins merge of pulled movements.
  SkippedRows saveStockMovements(QList<StockMovement>& movements);
  void upsertStockMovement(StockMovement& movement);
  SkippedRows upsertStockMovements(QList<StockMovement>& movements);

protected:
  StoreCore& core_;
};
