#pragma once

// The business state of one owner, loaded, with helpers for the buying side: purchases with rows,
// rows put into stock, sales that take stock first in first out (the sale operations' own engine
// steps, run directly), and a check that every item's quantity, its batches and the stock journal
// agree.

#include "domain/stock_batch_service.h"
#include "state/stock_bookkeeping.h"
#include "store/local_storage_service.h"
#include "sync/row_codec.h"
#include "unit/state/state_fixture.h"

#include <QHash>
#include <QJsonDocument>
#include <cmath>

class BuyingTest : public StateTest {
protected:
  static inline const QString kOwner = QStringLiteral("owner-1");

  void SetUp() override {
    StateTest::SetUp();
    // A clock that moves by a millisecond at every reading: writes made one after the other are
    // ordered in time, as they are in use.
    auto tick = std::make_shared<qint64>(0);
    Clock::setSource([tick] { return DateTime::local(2026, 3, 1, 9).addMicroseconds(1000 * ++*tick); });
    session.owner = kOwner;
    state->scopeOwnerUid = kOwner;
    runTask(state->initializeFromStorage());
  }

  static PurchaseLine row(const QString& lineId, const QString& product, double quantity, double price = 10,
                          double paid = 0) {
    PurchaseLine line = PurchaseLine::create(lineId);
    line.product = product;
    line.quantity = quantity;
    line.price = price;
    line.paidAmount = paid;
    line.category = QStringLiteral("Yarn");
    line.addToInventory = true;
    line.isSaved = true;
    return line;
  }

  static Purchase purchaseOf(const QString& purchaseId, const QString& partyId, QList<PurchaseLine> lines) {
    return Purchase::create(1, DateTime::local(2026, 3, 1), QStringLiteral("Party ") + partyId, partyId,
                            std::move(lines), purchaseId);
  }

  const Purchase* heldPurchase(const QString& purchaseId) const {
    for (const Purchase& purchase : state->purchases)
      if (purchase.purchaseId == purchaseId) return &purchase;
    return nullptr;
  }

  // Saves the purchase and puts each of its rows into stock, as the purchase sheet does.
  void buy(Purchase purchase) {
    for (PurchaseLine& line : purchase.lines) line.syncedToInventory = true;
    runTask(state->purchaseOperations.addPurchase(purchase));
    for (const PurchaseLine& line : purchase.lines) applyRow(purchase.purchaseId, line);
  }
  void applyRow(const QString& purchaseId, const PurchaseLine& line) {
    runTask(state->purchaseInventory.addOrUpdateItemFromPurchase(PurchaseRowStock::of(purchaseId, line)));
  }
  // Takes a row out of stock in the sheet's two calls.
  void takeBack(const QString& purchaseId, const PurchaseLine& line) {
    runTask(state->purchaseInventory.deleteBatchesForPurchaseRow(line.lineId, line.product, purchaseId));
    runTask(state->purchaseInventory.subtractOrRemoveItemFromPurchase(line.product, purchaseId, line.lineId,
                                                                      line.quantity));
  }

  // A saved sale of `quantity` of the product, taking stock first in first out and journalling one
  // stock-out per batch it took from; false when there is not enough.
  bool sell(const QString& product, double quantity) {
    bool sold = false;
    LocalStep step = [this, product, quantity, &sold](WriteContext write) -> Task<> {
      QList<StockBatch> batches = state->stockBatches;
      const StockAllocationResult taken = StockBatchService().consumeStock(batches, product, quantity);
      if (!taken.success()) co_return;
      SaleLine line = SaleLine::create();
      line.itemName = product;
      line.quantity = quantity;
      line.isSaved = true;
      line.stockBatchAllocations = taken.allocations();
      Sale sale = Sale::create();
      sale.lines = {line};
      QList<StockBatch> changed;
      QList<StockMovement> outs;
      for (const StockBatchAllocation& allocation : taken.allocations()) {
        for (const StockBatch& batch : batches)
          if (batch.batchId == allocation.batchId) changed.append(batch);
        StockMovement out = StockMovement::create();
        out.type = StockMovementType::stockOut;
        out.sourceType = StockMovementSourceType::sale;
        out.sourceId = sale.saleId;
        out.productName = product;
        out.relatedBatchId = allocation.batchId;
        out.quantity = allocation.quantity;
        outs.append(out);
      }
      QList<Sale> sales{sale};
      write.commit([&] {
        state->storage().upsertStockBatches(changed);
        state->storage().upsertSales(sales);
        state->stock.recordStockMovements(write, outs);
      });
      state->stockBatches = std::move(batches);
      state->sales.append(sales);
      state->stock.recalculateItemQuantitiesFromFifoLayers(write, {product});
      sold = true;
    };
    runTask(engine->runDirect(step));
    return sold;
  }

  // The pre-edit snapshot of a purchase as the backend keeps it.
  static QString snapshotOf(const Purchase& purchase) {
    return QString::fromUtf8(QJsonDocument(encodeRow(purchase)).toJson(QJsonDocument::Compact));
  }

  // ---- Stock figures ----

  QList<StockBatch> liveBatches(const QString& product) const {
    QList<StockBatch> live;
    for (const StockBatch& batch : state->stockBatches)
      if (!batch.deleted && StockBookkeeping::itemKey(batch.productName) == StockBookkeeping::itemKey(product))
        live.append(batch);
    return live;
  }
  double batchStock(const QString& product) const {
    double sum = 0;
    for (const StockBatch& batch : liveBatches(product)) sum += batch.remainingQuantity;
    return sum;
  }
  std::optional<Item> liveItem(const QString& product) const {
    const qsizetype index = state->stock.findItemIndex(product);
    if (index < 0) return std::nullopt;
    return state->items[index];
  }
  // What the stored journal says is in stock of the product: stock in less stock out, each
  // reversal undoing the entry it names.
  double journalStock(const QString& product) {
    const QList<StockMovement> journal = store().loadStockMovements();
    QHash<QString, double> signedById;
    for (const StockMovement& entry : journal) {
      double sign = 0;
      if (entry.type == StockMovementType::stockIn || entry.type == StockMovementType::adjustmentIn) sign = 1;
      if (entry.isOutbound()) sign = -1;
      signedById.insert(entry.movementId, sign);
    }
    double sum = 0;
    for (const StockMovement& entry : journal) {
      if (StockBookkeeping::itemKey(entry.productName) != StockBookkeeping::itemKey(product)) continue;
      if (entry.type == StockMovementType::reversal) sum -= signedById.value(entry.reversesMovementId) * entry.quantity;
      else sum += signedById.value(entry.movementId) * entry.quantity;
    }
    return sum;
  }
  // Item, batches and journal of the product tell the same quantity, in memory and in the store.
  void expectNoDrift(const QString& product) {
    SCOPED_TRACE(product.toStdString());
    const double batches = batchStock(product);
    const std::optional<Item> item = liveItem(product);
    if (batches > kStockTolerance) {
      ASSERT_TRUE(item) << "stock left without a live item";
    }
    if (item) {
      EXPECT_NEAR(item->quantity, batches, 1e-6) << "the item does not follow its batches";
    }
    EXPECT_NEAR(journalStock(product), batches, 1e-6) << "the journal does not agree with the batches";
    double stored = 0;
    for (const StockBatch& batch : store().loadStockBatches())
      if (StockBookkeeping::itemKey(batch.productName) == StockBookkeeping::itemKey(product))
        stored += batch.remainingQuantity;
    EXPECT_NEAR(stored, batches, 1e-6) << "the store holds other batches than memory";
  }
};
