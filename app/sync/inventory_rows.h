#pragma once

#include "records/item.h"
#include "records/item_edit_history.h"
#include "records/stock_batch.h"
#include "records/stock_movement.h"

#include <QJsonObject>

// Backend rows of the inventory: "items" (with its embedded price history), "item_edit_history",
// "stock_batches" and "stock_movements". Decoders throw RowDecodeError for a row they cannot read.
class InventoryRows {
public:
  static QJsonObject _itemToMap(const Item& item);
  static Item _itemFromMap(const QJsonObject& row);
  static QJsonObject _itemPriceEntryToMap(const ItemPriceEntry& entry);
  static ItemPriceEntry _itemPriceEntryFromMap(const QJsonObject& row);

  // The edit time travels three times: as "edited_at", "created_at" and "updated_at"; only
  // "edited_at" is read.
  static QJsonObject _itemEditHistoryToMap(const ItemEditHistory& edit);
  static ItemEditHistory _itemEditHistoryFromMap(const QJsonObject& row);

  static QJsonObject _stockBatchToMap(const StockBatch& batch);
  static StockBatch _stockBatchFromMap(const QJsonObject& row);
  // A movement's direction lives in "movement_type" alone: its quantity is never negative on
  // the wire nor after reading.
  static QJsonObject _stockMovementToMap(const StockMovement& movement);
  static StockMovement _stockMovementFromMap(const QJsonObject& row);
};
