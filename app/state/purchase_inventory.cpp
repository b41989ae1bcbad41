/*
 * Turns a purchase row into a stock batch, an item and a stock-in journal entry, and undoes these
 * when the row goes. Applying a row is submitted as an engine write with a payload, while the two
 * take-back tasks are direct writes; in both cases a local step checks the right and then calls a
 * synchronous step. The synchronous steps edit copies of held records, store them and put them
 * back by position inside a commit. Item quantities are recalculated after batches change, so the
 * batches of a removed row must go before its item is settled.
 */
#include "state/purchase_inventory.h"

#include "base/later_than.h"
#include "domain/stock_batch_service.h"
#include "domain/validators.h"
#include "state/app_state.h"
#include "state/held_changes.h"
#include "state/write_rights.h"
#include "store/local_storage_service.h"

#include <algorithm>

namespace {

const QString kGeneralCategory = QStringLiteral("General");

// The purchase and line ids tie the entry to its row: settleItemAfterTakeBack removes a price
// entry by the same pair.
ItemPriceEntry priceEntryOf(const PurchaseRowStock& row, const QString& name, double sellingPrice, double quantity) {
  ItemPriceEntry entry = ItemPriceEntry::create();
  entry.purchaseId = row.purchaseId;
  entry.purchaseLineId = row.lineId;
  entry.purchaseLineProduct = name;
  entry.price = sellingPrice;
  entry.quantity = quantity;
  return entry;
}

}  // namespace

PurchaseRowStock PurchaseRowStock::of(const QString& purchaseId, const PurchaseLine& line) {
  return PurchaseRowStock{.purchaseId = purchaseId,
                          .lineId = line.lineId,
                          .name = line.product,
                          .category = line.category,
                          .quantity = line.quantity,
                          .price = line.price,
                          .salePrice = line.salePrice,
                          .dateTime = line.dateTime};
}

// ---- Writes ----

Task<> PurchaseInventory::addOrUpdateItemFromPurchase(PurchaseRowStock row, std::optional<WriteContext> within) {
  EngineWrite write{QStringLiteral("purchase.inventory.apply_line"),
                    {},
                    {QStringLiteral("purchase:") + row.purchaseId, QStringLiteral("purchaseLine:") + row.lineId,
                     QStringLiteral("itemName:") + row.name},
                    [this, row](WriteContext context) { return applyLocal(std::move(context), row); }};
  write.payload.insert(QStringLiteral("purchaseId"), row.purchaseId);
  write.payload.insert(QStringLiteral("lineId"), row.lineId);
  write.payload.insert(QStringLiteral("name"), row.name);
  write.payload.insert(QStringLiteral("quantity"), row.quantity);
  write.payload.insert(QStringLiteral("price"), row.price);
  // An absent sale price is sent as an explicit null, so the payload has the same keys for every
  // row.
  if (row.salePrice) write.payload.insert(QStringLiteral("salePrice"), *row.salePrice);
  else write.payload.insert(QStringLiteral("salePrice"), QJsonValue());
  co_await state_.writes().submit(std::move(within), std::move(write));
}

Task<> PurchaseInventory::applyLocal(WriteContext write, PurchaseRowStock row) {
  requirePurchaseRowRight(state_.writes());
  applyRow(write, row);
  state_.requestCloudSync();
  co_return;
}

Task<> PurchaseInventory::subtractOrRemoveItemFromPurchase(QString productName, QString purchaseId, QString lineId,
                                                           double quantity, std::optional<WriteContext> within) {
  LocalStep step = [this, productName, purchaseId, lineId, quantity](WriteContext context) {
    return settleLocal(std::move(context), productName, purchaseId, lineId, quantity);
  };
  co_await state_.writes().direct(std::move(within), std::move(step), WriteRoom::reserve);
}

Task<> PurchaseInventory::settleLocal(WriteContext write, QString productName, QString purchaseId, QString lineId,
                                      double quantity) {
  requirePurchaseRowRight(state_.writes());
  settleItemAfterTakeBack(write, productName, purchaseId, lineId, quantity);
  state_.requestCloudSync();
  co_return;
}

Task<> PurchaseInventory::deleteBatchesForPurchaseRow(QString lineId, QString itemName, QString purchaseId,
                                                      std::optional<WriteContext> within) {
  LocalStep step = [this, lineId, itemName, purchaseId](WriteContext context) {
    return deleteBatchesLocal(std::move(context), lineId, itemName, purchaseId);
  };
  co_await state_.writes().direct(std::move(within), std::move(step), WriteRoom::reserve);
}

Task<> PurchaseInventory::deleteBatchesLocal(WriteContext write, QString lineId, QString itemName, QString purchaseId) {
  requirePurchaseRowRight(state_.writes());
  if (deleteRowBatches(write, lineId, itemName, purchaseId)) state_.requestCloudSync();
  co_return;
}

// An id made only of spaces counts as no id. One price entry from a purchase is enough, even when
// the item was first made some other way.
bool PurchaseInventory::isPurchaseManagedItem(const Item& item) {
  if (!item.sourcePurchaseId.trimmed().isEmpty()) return true;
  return std::any_of(item.priceHistory.cbegin(), item.priceHistory.cend(),
                     [](const ItemPriceEntry& entry) { return !entry.purchaseId.trimmed().isEmpty(); });
}

// ---- Steps ----

QList<qsizetype> PurchaseInventory::rowBatchIndexes(const QString& purchaseId, const QString& rowSourceId,
                                                    const QString& name) const {
  // Only batches of the row's product count, so the product's batches are all there is to read.
  const QList<StockBatch>& held = state_.stockBatches;
  const auto ofRow = [&](const StockBatch& batch, const QString& sourceId) {
    return !batch.deleted && batch.sourceType == StockSourceType::purchase && batch.sourceId == sourceId;
  };
  // `own` collects batches under the row's own source id, `bare` those under the purchase id
  // alone. Two bare batches of one product could belong to two different rows, so neither is
  // claimed and the caller makes a new batch; a single one is adopted, and applyRow then gives it
  // the row's source id.
  QList<qsizetype> own;
  QList<qsizetype> bare;
  for (const qsizetype i :
       state_.heldIndexes.stockBatches.positions(held, HeldIndexes::batchByProduct, productKey(name))) {
    if (ofRow(held.at(i), rowSourceId)) own.append(i);
    else if (ofRow(held.at(i), purchaseId)) bare.append(i);
  }
  // Once the row has a batch under its own id, the bare ones are left alone, as they may stand for
  // another row.
  if (!own.isEmpty()) return own;
  // A batch made before rows had ids of their own is the row's only when it cannot be another's.
  return bare.size() == 1 ? bare : QList<qsizetype>();
}

// Works for a first apply and for an edit alike: the earlier stock-in is reversed, the batch is
// made or resized, the item is brought up to date, and a new stock-in is recorded. The whole
// sequence runs in one commit, and the quantities are recalculated last.
void PurchaseInventory::applyRow(const WriteContext& write, const PurchaseRowStock& row) {
  const QString name = Validators::sanitizeString(row.name);
  const double quantity = std::max(0.0, row.quantity);
  const double price = std::max(0.0, row.price);
  if (name.isEmpty() || quantity <= 0) return;
  const QString category = row.category.trimmed().isEmpty() ? kGeneralCategory : row.category;
  // With a purchase price of 80, a sale price of 95 sells at 95, while a missing one or 0 sells at
  // 80.
  const double sellingPrice = row.salePrice && *row.salePrice > 0 ? *row.salePrice : price;
  const QString owner = state_.ownerUidOrEmpty();
  const QString rowSourceId = StockBatchService::buildPurchaseRowSourceId(row.purchaseId, row.lineId);
  const DateTime now = DateTime::now();

  write.commit([&] {
    StockBookkeeping& stock = state_.stock;
    HeldIndex<StockBatch, 2>& batchIndex = state_.heldIndexes.stockBatches;
    // Must run before the new stock-in is recorded below. That entry carries the same purchase and
    // line ids, so a later reversal would match it too.
    stock.recordStockMovementReversals(write,
                                       QStringLiteral("Purchase inventory line updated; reversing previous stock-in"),
                                       row.purchaseId, StockMovementSourceType::purchase, row.lineId);

    const QList<qsizetype> rowBatches = rowBatchIndexes(row.purchaseId, rowSourceId, name);
    StockBatch kept;
    if (rowBatches.isEmpty()) {
      kept = StockBatch::create();
      kept.category = category;
      kept.ownerUid = owner;
      kept.productName = name;
      kept.sourceId = rowSourceId;
      kept.sourceType = StockSourceType::purchase;
      kept.costPrice = price;
      kept.remainingQuantity = quantity;
      kept.totalQuantity = quantity;
      kept.createdAt = row.dateTime;
      kept.updatedAt = now;
      state_.storage().upsertStockBatch(kept);
      // Position -1 adds the batch as a new one instead of replacing a held one.
      HeldChanges::put(write, batchIndex, state_.stockBatches, -1, kept);
    } else {
      const QList<StockBatch>& held = state_.stockBatches;
      double consumed = 0;
      QList<StockBatch> changed;
      // Consumption is summed over all the row's batches, not just the kept one, because the extra
      // batches are deleted below and what sales took from them must still count against the row.
      for (const qsizetype index : rowBatches) consumed += held.at(index).consumedQuantity();
      for (qsizetype n = 1; n < rowBatches.size(); ++n) {
        StockBatch extra = held.at(rowBatches[n]);
        extra.deleted = true;
        extra.deletedAt = now;
        extra.updatedAt = laterThan(extra.updatedAt, now);
        changed.append(extra);
      }
      StockBatch first = held.at(rowBatches.first());
      first.totalQuantity = quantity;
      // With batches of which 4 and 1 were consumed, a new quantity of 12 leaves 7. A new quantity
      // of 3 would give -2 and is held at 0, so the remainder stays between 0 and the total.
      first.remainingQuantity = std::clamp(quantity - consumed, 0.0, quantity);
      first.costPrice = price;
      first.category = category;
      first.ownerUid = owner;
      // This also moves a batch found under the bare purchase id to the row's own id, so the next
      // apply finds it directly.
      first.sourceId = rowSourceId;
      // Written in bulk, past the store's local-edit stamp: later than the batch it changes,
      // whatever the clock of the device that wrote that one.
      first.updatedAt = laterThan(first.updatedAt, now);
      changed.prepend(first);
      state_.storage().upsertStockBatches(changed);
      // `changed` is in the order of `rowBatches`: the kept batch first, then the extra ones.
      for (qsizetype n = 0; n < rowBatches.size(); ++n)
        HeldChanges::put(write, batchIndex, state_.stockBatches, rowBatches[n], changed.at(n));
      kept = changed.first();
    }

    const qsizetype itemIndex = stock.findItemIndex(name);
    Item item;
    if (itemIndex < 0) {
      // Only an item made here gets the purchase as its source; an existing item keeps the source
      // it had and is tied to the purchase through its price entry.
      item = Item::create(category, name, sellingPrice, quantity);
      item.ownerUid = owner;
      item.sourcePurchaseId = row.purchaseId;
    } else {
      item = state_.items.at(itemIndex);
      // On an edit this adds the whole new quantity, not the difference, so the figure is
      // provisional until the recalculation at the end of the commit.
      item.quantity += quantity;
      item.category = category;
      item.price = sellingPrice;
      item.updatedAt = now;
      item.deleted = false;
    }
    if (item.addPriceEntry(priceEntryOf(row, name, sellingPrice, quantity))) state_.storage().upsertItem(item);
    else state_.storage().upsertItemAddingPriceEntry(item);
    // For a new item the index is still negative, which adds it to the list.
    HeldChanges::put(write, state_.heldIndexes.items, state_.items, itemIndex, item);

    StockMovement in = StockMovement::create();
    in.sourceType = StockMovementSourceType::purchase;
    in.type = StockMovementType::stockIn;
    in.sourceId = row.purchaseId;
    in.sourceLineId = row.lineId;
    // `kept` is either the new batch or the first of the old ones, so the journal entry names the
    // batch that now holds the row's stock.
    in.relatedBatchId = kept.batchId;
    in.itemId = item.itemId;
    in.productName = name;
    in.category = category;
    in.quantity = quantity;
    in.unitCost = price;
    in.unitSalePrice = sellingPrice;
    in.occurredAt = row.dateTime;
    stock.recordStockMovement(write, std::move(in));
    // Runs last, when both the batch and the item are in the held lists; an item made above would
    // otherwise not be there to update.
    stock.recalculateItemQuantitiesFromFifoLayers(write, {name});
  });
  state_.notifyItemsChanged();
}

bool PurchaseInventory::deleteRowBatches(const WriteContext& write, const QString& lineId, const QString& itemName,
                                         const QString& purchaseId) {
  const QList<StockBatch>& held = state_.stockBatches;
  // The row's live batches, soft-deleted in copies: the held list changes only by them.
  const QList<qsizetype> positions = StockBatchService().purchaseRowBatchIndexes(held, lineId, itemName, purchaseId);
  QList<StockBatch> deleted;
  for (const qsizetype position : positions) {
    StockBatch batch = held.at(position);
    batch.deleted = true;
    batch.deletedAt = DateTime::now();
    batch.updatedAt = DateTime::now();
    deleted.append(std::move(batch));
  }
  // With no live batch there is nothing to recalculate, and the caller learns that no sync is
  // needed.
  if (deleted.isEmpty()) return false;
  write.commit([&] {
    state_.storage().upsertStockBatches(deleted);
    // `deleted` was filled in the order of `positions`, so the same n names a batch and its place
    // in the held list.
    for (qsizetype n = 0; n < deleted.size(); ++n)
      HeldChanges::put(write, state_.heldIndexes.stockBatches, state_.stockBatches, positions.at(n), deleted.at(n));
    state_.stock.recalculateItemQuantitiesFromFifoLayers(write, {itemName});
  });
  return true;
}

// Deleted sales, deleted lines and lines not yet saved do not count. Case and outer spaces in the
// line's name are ignored, so " Rice " matches "rice"; `name` itself is not trimmed here and has
// to come in clean, as it does from settleItemAfterTakeBack.
bool PurchaseInventory::isNamedBySavedSaleLine(const QString& name) const {
  const QString wanted = name.toLower();
  for (const Sale& sale : std::as_const(state_.sales)) {
    if (sale.deleted) continue;
    for (const SaleLine& line : sale.lines)
      if (line.isSaved && !line.deleted && line.itemName.trimmed().toLower() == wanted) return true;
  }
  return false;
}

// Expects the row's batches to be deleted already: the item's quantity is read as it stands and
// `quantity` is not subtracted from it.
void PurchaseInventory::settleItemAfterTakeBack(const WriteContext& write, const QString& productName,
                                                const QString& purchaseId, const QString& lineId, double quantity) {
  const QString name = Validators::sanitizeString(productName);
  // A row without a name or with a quantity not above 0 is one that applyRow ignores, so there is
  // nothing to settle.
  if (name.isEmpty() || std::max(0.0, quantity) <= 0) return;
  const qsizetype itemIndex = state_.stock.findItemIndex(name);
  const DateTime now = DateTime::now();
  const bool found = itemIndex >= 0;
  Item item = found ? state_.items.at(itemIndex) : Item();
  if (found) {
    item.updatedAt = now;
    if (!purchaseId.isEmpty()) {
      // The item takes the price that removePriceEntry returns, unless that is not above 0; then
      // it keeps its present price.
      if (const double newest = item.removePriceEntry(purchaseId, lineId); newest > 0) item.price = newest;
    }
    // Quantities are floating-point sums, so a tiny remainder within the tolerance counts as empty
    // and is set to exactly 0.
    if (item.quantity <= kStockTolerance) {
      item.quantity = 0;
      // An emptied item that a saved sale line still names stays live with quantity 0, so the sale
      // keeps an item to refer to.
      if (!isNamedBySavedSaleLine(name)) {
        item.deleted = true;
        item.deletedAt = now;
      }
    }
  }
  write.commit([&] {
    if (found) {
      state_.storage().upsertItem(item);
      HeldChanges::put(write, state_.heldIndexes.items, state_.items, itemIndex, item);
    }
    // The row's batches are gone: its stock-in is reversed even when its item went before it, or
    // the journal would count stock no batch holds.
    if (!purchaseId.isEmpty())
      state_.stock.recordStockMovementReversals(write,
                                                QStringLiteral("Purchase line removed; reversing stock-in movement"),
                                                purchaseId, StockMovementSourceType::purchase, lineId);
  });
  if (found) state_.notifyItemsChanged();
}

// The order matters: deleting the batches recalculates the item's quantity, and settling then
// judges by that quantity whether the item is empty. The other way round, the item would still
// show this row's stock and would be kept.
void PurchaseInventory::takeRowBack(const WriteContext& write, const QString& purchaseId, const PurchaseLine& line) {
  deleteRowBatches(write, line.lineId, line.product, purchaseId);
  settleItemAfterTakeBack(write, line.product, purchaseId, line.lineId, line.quantity);
}

bool PurchaseInventory::isRowInStock(const QString& purchaseId, const PurchaseLine& line) const {
  return !StockBatchService()
              .getBatchesForPurchaseRow(state_.stockBatches, line.lineId, line.product, purchaseId)
              .isEmpty();
}
