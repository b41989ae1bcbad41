#include "unit/state/buying_fixture.h"

#include "base/errors.h"

#include <QSet>
#include <random>

namespace {

const QStringList kProducts{QStringLiteral("Cotton Yarn"), QStringLiteral("Rice"), QStringLiteral("Sugar"),
                            QStringLiteral("Tea")};

// A long random mix of the buying side's operations, with sales taking stock in between: after
// every one of them the items, the batches and the stock journal must still tell the same
// quantities.
class BuyingDriftTest : public BuyingTest {
protected:
  std::mt19937 random{20261214};
  int purchasesMade = 0;

  int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
  double amount(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

  QList<QString> purchaseIds(bool deleted) const {
    QList<QString> ids;
    for (const Purchase& purchase : state->purchases)
      if (purchase.deleted == deleted) ids.append(purchase.purchaseId);
    return ids;
  }
  Purchase randomLive() { return *heldPurchase(purchaseIds(false)[pick(int(purchaseIds(false).size()))]); }
  double soldOf(const QString& purchaseId, const PurchaseLine& line) const {
    double sold = 0;
    for (const StockBatch& batch :
         StockBatchService().getBatchesForPurchaseRow(state->stockBatches, line.lineId, line.product, purchaseId))
      sold += batch.consumedQuantity();
    return sold;
  }

  void newPurchase() {
    const QString id = QStringLiteral("p%1").arg(++purchasesMade);
    QList<PurchaseLine> lines;
    const int count = 1 + pick(3);
    for (int i = 0; i < count; ++i)
      lines.append(row(QStringLiteral("l%1").arg(i), kProducts[pick(4)], amount(1, 20), amount(1, 9)));
    buy(purchaseOf(id, QStringLiteral("party-%1").arg(pick(3)), lines));
  }
  // The sheet edits a row's quantity (never below what was sold of it) and applies it again.
  void editRow() {
    Purchase purchase = randomLive();
    PurchaseLine& line = purchase.lines[pick(int(purchase.lines.size()))];
    if (!line.syncedToInventory) return;
    line.quantity = std::ceil(soldOf(purchase.purchaseId, line)) + amount(0, 10);
    if (line.quantity <= 0) return;
    runTask(state->purchaseOperations.addPurchase(purchase));
    applyRow(purchase.purchaseId, line);
  }
  // The sheet un-saves a row, when no sale took its stock.
  void takeRowOut() {
    Purchase purchase = randomLive();
    PurchaseLine& line = purchase.lines[pick(int(purchase.lines.size()))];
    if (!line.syncedToInventory ||
        state->purchaseOperations.checkCanDeletePurchaseRow(line.lineId, line.product, purchase.purchaseId))
      return;
    takeBack(purchase.purchaseId, line);
    line.syncedToInventory = false;
    line.isSaved = false;
    runTask(state->purchaseOperations.addPurchase(purchase));
  }
  void putRowBack() {
    Purchase purchase = randomLive();
    PurchaseLine& line = purchase.lines[pick(int(purchase.lines.size()))];
    if (line.syncedToInventory) return;
    line.syncedToInventory = true;
    line.isSaved = true;
    runTask(state->purchaseOperations.addPurchase(purchase));
    applyRow(purchase.purchaseId, line);
  }
  void deletePurchase() {
    const Purchase purchase = randomLive();
    if (state->purchaseOperations.checkCanDeletePurchase(purchase.purchaseId)) return;
    runTask(state->purchaseOperations.softDeletePurchase(purchase.purchaseId));
  }
  void restorePurchase() {
    const QList<QString> deleted = purchaseIds(true);
    if (!deleted.isEmpty()) runTask(state->purchaseReview.restorePurchase(deleted[pick(int(deleted.size()))]));
  }
  // A pending edit that changes one row in stock, then the owner's revert (refused when a row to
  // take back has sold stock) or confirmation.
  void editThenDecide() {
    Purchase purchase = randomLive();
    purchase.preEditSnapshotJson = snapshotOf(purchase);
    purchase.reviewStatus = 2;
    PurchaseLine& line = purchase.lines[pick(int(purchase.lines.size()))];
    if (line.syncedToInventory) {
      line.quantity = std::ceil(soldOf(purchase.purchaseId, line)) + amount(1, 10);
      applyRow(purchase.purchaseId, line);
    }
    PurchaseLine added = row(QStringLiteral("x%1").arg(purchase.lines.size()), kProducts[pick(4)], amount(1, 5));
    added.syncedToInventory = true;
    purchase.lines.append(added);
    applyRow(purchase.purchaseId, added);
    runTask(state->purchaseOperations.addPurchase(purchase));
    if (pick(3) == 0) sell(added.product, amount(1, 3));
    if (pick(4) == 0) {
      runTask(state->purchaseReview.restorePurchase(purchase.purchaseId));
      return;
    }
    try {
      runTask(state->purchaseReview.revertPurchaseEdit(purchase.purchaseId));
    } catch (const ArgumentError&) {
      runTask(state->purchaseReview.restorePurchase(purchase.purchaseId));  // the owner keeps the edit
    }
  }

  void step() {
    if (purchaseIds(false).isEmpty()) return newPurchase();
    switch (pick(9)) {
      case 0:
      case 1:
        return newPurchase();
      case 2:
        return editRow();
      case 3:
        return takeRowOut();
      case 4:
        return putRowBack();
      case 5:
        sell(kProducts[pick(4)], amount(1, 6));
        return;
      case 6:
        return deletePurchase();
      case 7:
        return restorePurchase();
      default:
        return editThenDecide();
    }
  }
};

TEST_F(BuyingDriftTest, NoDriftAfterAFewHundredOperations) {
  for (int n = 0; n < 600; ++n) {
    step();
    if (n % 50 == 49 || n == 599) {
      SCOPED_TRACE(n);
      for (const QString& product : kProducts) expectNoDrift(product);
      if (HasFailure()) return;
    }
  }
  // A fresh load reads the same stock from the store.
  const QList<StockBatch> held = state->stockBatches;
  runTask(state->initializeFromStorage());
  for (const QString& product : kProducts) expectNoDrift(product);
  qsizetype live = 0;
  for (const StockBatch& batch : held) live += batch.deleted ? 0 : 1;
  EXPECT_EQ(state->stockBatches.size(), live);
}

// The buying side's mix with the selling side and the item page in between: sales saved, edited
// and deleted through the sale operations, customer payments, and items made, changed and deleted
// by hand (their names are never bought, so the item page may change them). After every step the
// items, the batches and the journal agree, and every batch remainder is what a recount from the
// sales' allocations and the manual reductions gives.
class StockDriftTest : public BuyingDriftTest {
protected:
  const QStringList manualProducts{QStringLiteral("Silk"), QStringLiteral("Wool")};
  QStringList salesMade;
  QStringList paymentsMade;

  QStringList allProducts() const { return kProducts + manualProducts; }

  SaleLine saleLine(const QString& product) {
    SaleLine line = SaleLine::create();
    line.itemName = product;
    line.quantity = amount(1, 4);
    line.rate = 20;
    line.isSaved = true;
    line.dateTime = DateTime::now();
    return line;
  }
  const Sale* liveSale(const QString& saleId) const {
    for (const Sale& sale : state->sales)
      if (sale.saleId == saleId && !sale.deleted) return &sale;
    return nullptr;
  }
  QStringList liveSales() const {
    QStringList live;
    for (const QString& id : salesMade)
      if (liveSale(id)) live.append(id);
    return live;
  }
  // A refusal for want of stock is part of the mix; any other error is not.
  void trySale(const Sale& sale) {
    try {
      runTask(state->saleOperations.addSale(sale));
    } catch (const ArgumentError& error) {
      EXPECT_TRUE(error.message().startsWith(QStringLiteral("Insufficient stock"))) << error.message().toStdString();
    }
  }

  void newSale() {
    Sale sale = Sale::create();
    sale.customerId = QStringLiteral("RETAIL");
    const int count = 1 + pick(3);
    for (int i = 0; i < count; ++i) sale.lines.append(saleLine(allProducts()[pick(int(allProducts().size()))]));
    salesMade.append(sale.saleId);
    trySale(sale);
  }
  void editSale() {
    const QStringList live = liveSales();
    if (live.isEmpty()) return;
    Sale sale = *liveSale(live[pick(int(live.size()))]);
    SaleLine& line = sale.lines[pick(int(sale.lines.size()))];
    if (pick(3) == 0) line.deleted = true;
    else line.quantity = amount(1, 5);
    if (pick(2) == 0) sale.lines.append(saleLine(allProducts()[pick(int(allProducts().size()))]));
    trySale(sale);
  }
  void deleteSale() {
    const QStringList live = liveSales();
    if (!live.isEmpty()) runTask(state->saleOperations.deleteSale(live[pick(int(live.size()))]));
  }
  void customerPayment() {
    if (!paymentsMade.isEmpty() && pick(2) == 0) {
      runTask(
          state->customerPaymentOperations.deleteCustomerPayment(paymentsMade.takeAt(pick(int(paymentsMade.size())))));
      return;
    }
    CustomerPayment payment = CustomerPayment::create();
    payment.customerId = QStringLiteral("RETAIL");
    payment.amount = amount(1, 50);
    paymentsMade.append(payment.paymentId);
    runTask(state->customerPaymentOperations.addCustomerPayment(payment));
  }

  std::optional<Item> manualItem(const QString& name) const {
    const qsizetype index = state->stock.findItemIndex(name);
    return index < 0 ? std::nullopt : std::optional<Item>(state->items[index]);
  }
  void manualStep() {
    const QString name = manualProducts[pick(int(manualProducts.size()))];
    const std::optional<Item> held = manualItem(name);
    if (!held) {
      runTask(state->manualItems.createManualItem(Item::create(QStringLiteral("General"), name, 10, amount(0, 12))));
      return;
    }
    if (pick(6) == 0) {
      runTask(state->manualItems.deleteItem(held->itemId));
      return;
    }
    Item edited = *held;
    edited.quantity = amount(0, 15);
    if (pick(3) == 0) edited.price = amount(5, 15);
    runTask(state->manualItems.updateManualItem(edited));
  }

  void mixedStep() {
    switch (pick(8)) {
      case 0:
      case 1:
        return step();
      case 2:
      case 3:
        return newSale();
      case 4:
        return editSale();
      case 5:
        return pick(2) == 0 ? deleteSale() : customerPayment();
      default:
        return manualStep();
    }
  }

  // Every batch remainder recounted from scratch: its total, less what live saved lines of live
  // sales took of it, less the unreversed manual reductions from it.
  void expectRemaindersRecount() {
    QHash<QString, double> taken;
    for (const Sale& sale : state->sales) {
      if (sale.deleted) continue;
      for (const SaleLine& line : sale.lines) {
        if (line.deleted || !line.isSaved) continue;
        for (const StockBatchAllocation& allocation : line.stockBatchAllocations)
          taken[allocation.batchId] += allocation.quantity;
      }
    }
    const QList<StockMovement> journal = store().loadStockMovements();
    QSet<QString> reversed;
    for (const StockMovement& entry : journal)
      if (entry.type == StockMovementType::reversal) reversed.insert(entry.reversesMovementId);
    for (const StockMovement& entry : journal)
      if (entry.type == StockMovementType::adjustmentOut && !reversed.contains(entry.movementId))
        taken[entry.relatedBatchId] += entry.quantity;
    for (const StockBatch& batch : state->stockBatches) {
      if (batch.deleted) continue;
      EXPECT_NEAR(batch.remainingQuantity, batch.totalQuantity - taken.value(batch.batchId), 1e-6)
          << batch.productName.toStdString() << " batch " << batch.batchId.toStdString();
    }
  }
};

TEST_F(StockDriftTest, NoDriftWithSalesAndManualItemsInTheMix) {
  for (int n = 0; n < 300; ++n) {
    SCOPED_TRACE(n);
    mixedStep();
    for (const QString& product : allProducts()) expectNoDrift(product);
    expectRemaindersRecount();
    if (HasFailure()) return;
  }
  runTask(state->initializeFromStorage());
  for (const QString& product : allProducts()) expectNoDrift(product);
  expectRemaindersRecount();
}

}  // namespace
