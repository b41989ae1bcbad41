/*
 * Translates items with their price history, item edits, stock batches and stock movements between
 * records and backend JSON rows. Writers and readers are tied together by their key names and by
 * three lists that turn enum values into texts by position. The readers differ in strictness: an
 * item needs most of its main fields, an edit or a batch little more than its ids, a movement
 * none, and what is not required falls back to an empty text, zero, a default kind or a default
 * date.
 */
#include "sync/inventory_rows.h"

#include "sync/row_groups.h"

#include <cmath>

namespace {

// The position in the list is the enum's integer value: the writer looks up the text with
// int(sourceType), and the reader casts the index it gets back to the enum. A source type with the
// value 1 is therefore sent as "manualAdd". The order must follow StockSourceType, and a new
// enumerator needs its text at the same position, because at() must not be given an index past the
// end.
const QStringList kStockSourceTypes{QStringLiteral("purchase"), QStringLiteral("manualAdd"),
                                    QStringLiteral("adjustment")};
// Positions follow StockMovementType in the same way, so the value 4 is sent as "reversal". Rows
// carry quantities without a sign, which leaves this text to tell stock coming in from stock going
// out.
const QStringList kMovementTypes{QStringLiteral("stockIn"), QStringLiteral("stockOut"), QStringLiteral("adjustmentIn"),
                                 QStringLiteral("adjustmentOut"), QStringLiteral("reversal")};
// Not interchangeable with the batch sources above: position 1 is "sale" here and "manualAdd"
// there.
const QStringList kMovementSourceTypes{QStringLiteral("purchase"), QStringLiteral("sale"), QStringLiteral("manualItem"),
                                       QStringLiteral("adjustment"), QStringLiteral("system")};

// Shared by the single-entry decoder and by the item decoder, which applies it to each element of
// "price_history". No field is required, so an entry without a price reads as 0.
ItemPriceEntry readPriceEntry(const RowReader& row) {
  ItemPriceEntry entry;
  entry.purchaseId = row.textOr(QStringLiteral("purchase_id"), QString(""));
  entry.purchaseLineId = row.textOr(QStringLiteral("purchase_line_id"), QString(""));
  entry.purchaseLineProduct = row.textOr(QStringLiteral("purchase_line_product"), QString(""));
  entry.price = row.numberOr(QStringLiteral("price"), 0);
  entry.quantity = row.numberOr(QStringLiteral("quantity"), 0);
  entry.timestamp = row.instant(QStringLiteral("timestamp"), businessDefaultInstant());
  return entry;
}

}  // namespace

QJsonObject InventoryRows::_itemPriceEntryToMap(const ItemPriceEntry& entry) {
  return QJsonObject{{QStringLiteral("purchase_id"), entry.purchaseId},
                     {QStringLiteral("purchase_line_id"), entry.purchaseLineId},
                     {QStringLiteral("purchase_line_product"), entry.purchaseLineProduct},
                     {QStringLiteral("price"), entry.price},
                     {QStringLiteral("quantity"), entry.quantity},
                     {QStringLiteral("timestamp"), instantValue(entry.timestamp)}};
}

ItemPriceEntry InventoryRows::_itemPriceEntryFromMap(const QJsonObject& row) {
  return readPriceEntry(RowReader(row, QStringLiteral("price history entry")));
}

// The review keys form the base object and the other fields are added to it. An insert under a key
// already present replaces its value, so a new field must not reuse a name from the shared groups.
QJsonObject InventoryRows::_itemToMap(const Item& item) {
  QJsonObject row = reviewKeys(item);
  row.insert(QStringLiteral("item_id"), item.itemId);
  row.insert(QStringLiteral("owner_uid"), item.ownerUid);
  row.insert(QStringLiteral("name"), item.name);
  row.insert(QStringLiteral("category"), item.category);
  row.insert(QStringLiteral("quantity"), item.quantity);
  row.insert(QStringLiteral("price"), item.price);
  writeLifecycle(row, item);
  row.insert(QStringLiteral("source_purchase_id"), item.sourcePurchaseId);
  // The history is embedded in the item's own row, so sending an item sends its price entries with
  // it.
  row.insert(QStringLiteral("price_history"), encodeList(item.priceHistory, _itemPriceEntryToMap));
  writeAuditKeys(row, item);
  return row;
}

// Id, owner, name, quantity and price are required: a row without a quantity must not pass for an
// item with zero in stock. Category, source purchase and the dates are not held to this.
Item InventoryRows::_itemFromMap(const QJsonObject& object) {
  const RowReader row(object, QStringLiteral("items"), QStringLiteral("item_id"));
  Item item;
  readReviewKeys(row, item);
  item.itemId = row.requiredText(QStringLiteral("item_id"));
  item.ownerUid = row.requiredText(QStringLiteral("owner_uid"));
  item.name = row.requiredText(QStringLiteral("name"));
  item.category = row.textOr(QStringLiteral("category"), QString(""));
  item.quantity = row.requiredNumber(QStringLiteral("quantity"));
  item.price = row.requiredNumber(QStringLiteral("price"));
  readLifecycle(row, item, RowDates::business);
  item.sourcePurchaseId = row.textOr(QStringLiteral("source_purchase_id"), QString(""));
  item.priceHistory = decodeList<ItemPriceEntry>(row, QStringLiteral("price_history"), readPriceEntry);
  readAuditKeys(row, item);
  return item;
}

QJsonObject InventoryRows::_itemEditHistoryToMap(const ItemEditHistory& edit) {
  QJsonObject row;
  row.insert(QStringLiteral("edit_id"), edit.editId);
  row.insert(QStringLiteral("owner_uid"), edit.ownerUid);
  row.insert(QStringLiteral("item_id"), edit.itemId);
  row.insert(QStringLiteral("item_name"), edit.itemName);
  row.insert(QStringLiteral("previous_quantity"), edit.previousQuantity);
  row.insert(QStringLiteral("new_quantity"), edit.newQuantity);
  row.insert(QStringLiteral("previous_price"), edit.previousPrice);
  row.insert(QStringLiteral("new_price"), edit.newPrice);
  row.insert(QStringLiteral("edited_at"), instantValue(edit.editedAt));
  // An edit has a single time, so it fills both base dates as well as "edited_at". The reader
  // takes the time from "edited_at" alone.
  writeBaseDates(row, edit.editedAt, edit.editedAt);
  writeAuditKeys(row, edit);
  return row;
}

// Only the edit's id and its item's id are required. A missing previous or new number becomes 0
// and can then not be told from a recorded zero.
ItemEditHistory InventoryRows::_itemEditHistoryFromMap(const QJsonObject& object) {
  const RowReader row(object, QStringLiteral("item_edit_history"), QStringLiteral("edit_id"));
  ItemEditHistory edit;
  edit.editId = row.requiredText(QStringLiteral("edit_id"));
  edit.ownerUid = row.textOr(QStringLiteral("owner_uid"), QString(""));
  edit.itemId = row.requiredText(QStringLiteral("item_id"));
  edit.itemName = row.textOr(QStringLiteral("item_name"), QString(""));
  edit.previousQuantity = row.numberOr(QStringLiteral("previous_quantity"), 0);
  edit.newQuantity = row.numberOr(QStringLiteral("new_quantity"), 0);
  edit.previousPrice = row.numberOr(QStringLiteral("previous_price"), 0);
  edit.newPrice = row.numberOr(QStringLiteral("new_price"), 0);
  edit.editedAt = row.instant(QStringLiteral("edited_at"), businessDefaultInstant());
  readAuditKeys(row, edit);
  return edit;
}

QJsonObject InventoryRows::_stockBatchToMap(const StockBatch& batch) {
  QJsonObject row;
  row.insert(QStringLiteral("batch_id"), batch.batchId);
  row.insert(QStringLiteral("owner_uid"), batch.ownerUid);
  row.insert(QStringLiteral("product_name"), batch.productName);
  row.insert(QStringLiteral("category"), batch.category);
  row.insert(QStringLiteral("total_quantity"), batch.totalQuantity);
  row.insert(QStringLiteral("remaining_quantity"), batch.remainingQuantity);
  // The kind travels as text, so the backend never sees the enum's number; the cast is valid only
  // while the list covers every enumerator.
  row.insert(QStringLiteral("source_type"), kStockSourceTypes.at(int(batch.sourceType)));
  row.insert(QStringLiteral("source_id"), batch.sourceId);
  row.insert(QStringLiteral("cost_price"), batch.costPrice);
  writeLifecycle(row, batch);
  writeAuditKeys(row, batch);
  return row;
}

// The batch id is the one required field; owner, product and quantities have fallbacks, unlike
// those of an item.
StockBatch InventoryRows::_stockBatchFromMap(const QJsonObject& object) {
  const RowReader row(object, QStringLiteral("stock_batches"), QStringLiteral("batch_id"));
  StockBatch batch;
  batch.batchId = row.requiredText(QStringLiteral("batch_id"));
  batch.ownerUid = row.textOr(QStringLiteral("owner_uid"), QString(""));
  batch.productName = row.textOr(QStringLiteral("product_name"), QString(""));
  batch.category = row.textOr(QStringLiteral("category"), QString(""));
  batch.totalQuantity = row.numberOr(QStringLiteral("total_quantity"), 0);
  batch.remainingQuantity = row.numberOr(QStringLiteral("remaining_quantity"), 0);
  // The last argument is the fallback, given as an index into the list, so "purchase" must stay at
  // the position of its enumerator for it to mean the same.
  batch.sourceType =
      StockSourceType(row.oneOf(QStringLiteral("source_type"), kStockSourceTypes, int(StockSourceType::purchase)));
  batch.sourceId = row.textOr(QStringLiteral("source_id"), QString(""));
  batch.costPrice = row.numberOr(QStringLiteral("cost_price"), 0);
  readLifecycle(row, batch, RowDates::business);
  readAuditKeys(row, batch);
  return batch;
}

QJsonObject InventoryRows::_stockMovementToMap(const StockMovement& movement) {
  QJsonObject row;
  row.insert(QStringLiteral("movement_id"), movement.movementId);
  row.insert(QStringLiteral("owner_uid"), movement.ownerUid);
  row.insert(QStringLiteral("item_id"), movement.itemId);
  row.insert(QStringLiteral("product_name"), movement.productName);
  row.insert(QStringLiteral("category"), movement.category);
  row.insert(QStringLiteral("movement_type"), kMovementTypes.at(int(movement.type)));
  row.insert(QStringLiteral("source_type"), kMovementSourceTypes.at(int(movement.sourceType)));
  row.insert(QStringLiteral("source_id"), movement.sourceId);
  row.insert(QStringLiteral("source_line_id"), movement.sourceLineId);
  row.insert(QStringLiteral("reverses_movement_id"), movement.reversesMovementId);
  row.insert(QStringLiteral("related_batch_id"), movement.relatedBatchId);
  row.insert(QStringLiteral("command_uuid"), movement.commandUuid);
  // Sent as a magnitude: a stockOut held as -5 goes out as 5 with the type "stockOut", and one
  // held as 5 gives the same row.
  row.insert(QStringLiteral("quantity"), std::fabs(movement.quantity));
  row.insert(QStringLiteral("unit_cost"), movement.unitCost);
  row.insert(QStringLiteral("unit_sale_price"), movement.unitSalePrice);
  row.insert(QStringLiteral("note"), movement.note);
  row.insert(QStringLiteral("occurred_at"), instantValue(movement.occurredAt));
  // Unlike an edit, a movement has created and updated times of its own, sent beside the time it
  // occurred.
  writeBaseDates(row, movement.createdAt, movement.updatedAt);
  writeAuditKeys(row, movement);
  return row;
}

StockMovement InventoryRows::_stockMovementFromMap(const QJsonObject& object) {
  const RowReader row(object, QStringLiteral("stock_movements"), QStringLiteral("movement_id"));
  StockMovement movement;
  // A movement without an id keeps the empty id.
  movement.movementId = row.textOr(QStringLiteral("movement_id"), QString(""));
  movement.ownerUid = row.textOr(QStringLiteral("owner_uid"), QString(""));
  movement.itemId = row.textOr(QStringLiteral("item_id"), QString(""));
  movement.productName = row.textOr(QStringLiteral("product_name"), QString(""));
  movement.category = row.textOr(QStringLiteral("category"), QString(""));
  // Fallbacks here are stockIn for the type and system for the source, where a batch falls back to
  // purchase.
  movement.type =
      StockMovementType(row.oneOf(QStringLiteral("movement_type"), kMovementTypes, int(StockMovementType::stockIn)));
  movement.sourceType = StockMovementSourceType(
      row.oneOf(QStringLiteral("source_type"), kMovementSourceTypes, int(StockMovementSourceType::system)));
  movement.sourceId = row.textOr(QStringLiteral("source_id"), QString(""));
  movement.sourceLineId = row.textOr(QStringLiteral("source_line_id"), QString(""));
  movement.reversesMovementId = row.textOr(QStringLiteral("reverses_movement_id"), QString(""));
  movement.relatedBatchId = row.textOr(QStringLiteral("related_batch_id"), QString(""));
  movement.commandUuid = row.textOr(QStringLiteral("command_uuid"), QString(""));
  // The sign is dropped on reading too, so rows holding -5 and 5 both give 5. Code that sums
  // decoded movements has to take the direction from the type.
  movement.quantity = std::fabs(row.numberOr(QStringLiteral("quantity"), 0));
  movement.unitCost = row.numberOr(QStringLiteral("unit_cost"), 0);
  movement.unitSalePrice = row.numberOr(QStringLiteral("unit_sale_price"), 0);
  movement.note = row.textOr(QStringLiteral("note"), QString(""));
  movement.occurredAt = row.instant(QStringLiteral("occurred_at"), businessDefaultInstant());
  // The writer sends only the two base dates and no lifecycle group, so they are read one by one
  // here instead of through readLifecycle as for items and batches.
  movement.createdAt = readCreatedAt(row, RowDates::business);
  movement.updatedAt = readUpdatedAt(row, RowDates::business);
  readAuditKeys(row, movement);
  return movement;
}
