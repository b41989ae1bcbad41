#pragma once

#include "store/skipped_row.h"
#include "store/sync_row_selection.h"
#include "base/date_time.h"
#include "records/item.h"
#include "records/item_edit_history.h"
#include "records/stock_batch.h"
#include "records/stock_movement.h"
#include "store/item_price_history_table.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class StoreCore;

// Items with their price history, item edit history, stock batches and stock movements of the
// bound owner. Rows passed in are changed in place (owner, audit fields, local id).
class InventoryStore {
public:
  explicit InventoryStore(StoreCore& core);

  // ---- Items ----
  // An item's price history is kept apart from its row (store/item_price_history_table.h); the
  // items read here hold it, in its order, and the writes say what they write of it.
  // Live items in local-id order.
  QList<Item> loadItems();
  QList<Item> loadAllItemsForSync(const SyncRowSelection& rows);
  // Tombstone-wins merge of items written whole, their price histories too (a pull). With
  // `force` (a staff session's pull) a live item need not be newer; it still never replaces a
  // stored deleted item.
  SkippedRows saveItems(QList<Item>& items, bool force = false);
  // The same merge of items whose price histories are as stored (their quantities followed the
  // stock): the histories are not written again.
  SkippedRows saveItemFields(QList<Item>& items);
  // A local edit of the item written whole, its price history too.
  void upsertItem(Item& item);
  // A local edit of the item whose history only gained its latest entry (Item::addPriceEntry that
  // replaced none): the entry is added to the stored history, which is not written again whole.
  void upsertItemAddingPriceEntry(Item& item);

  // ---- Item edit history (an entry's change time is its `editedAt`) ----
  // Every entry of the owner, in local-id order.
  QList<ItemEditHistory> loadItemEditHistory();
  QList<ItemEditHistory> loadAllItemEditHistoryForSync(const SyncRowSelection& rows);
  // Pulled entries, written as they come in one transaction (a later duplicate key wins).
  SkippedRows saveItemEditHistories(QList<ItemEditHistory>& entries);
  void saveItemEditHistory(ItemEditHistory& entry);

  // ---- Stock batches ----
  // Live batches in local-id order.
  QList<StockBatch> loadStockBatches();
  QList<StockBatch> loadAllStockBatchesForSync(const SyncRowSelection& rows);
  // Tombstone-safe merge of pulled batches.
  SkippedRows saveStockBatches(QList<StockBatch>& batches);
  void upsertStockBatch(StockBatch& batch);
  SkippedRows upsertStockBatches(QList<StockBatch>& batches);

  // ---- Stock movements (an append-only journal: no deleted flag) ----
  QList<StockMovement> loadStockMovements();
  // The same movements handed to `take` one by one (StoreCore::visitOwned); `expect` gets their
  // number first. Of the fields the columns alone keep, only `columnsRead` are read (empty: all).
  void loadStockMovements(const QStringList& columnsRead, const std::function<void(qsizetype)>& expect,
                          const std::function<void(const StockMovement&)>& take);
  // The movements of one source (its id compared exactly, untrimmed); with a line id that is
  // not blank after trimming, only those whose line id equals the trimmed one.
  QList<StockMovement> loadStockMovementsForSource(const QString& sourceId, const std::optional<QString>& sourceLineId,
                                                   StockMovementSourceType sourceType);
  QList<StockMovement> loadAllStockMovementsForSync(const SyncRowSelection& rows);
  // Newer-wins merge of pulled movements.
  SkippedRows saveStockMovements(QList<StockMovement>& movements);
  void upsertStockMovement(StockMovement& movement);
  SkippedRows upsertStockMovements(QList<StockMovement>& movements);

protected:
  // An item's stored history takes at most this many appended entries before it is written whole
  // again.
  static constexpr qsizetype kPiecesBeforeFolding = 16;

  StoreCore& core_;
  ItemPriceHistoryTable histories_;
};
