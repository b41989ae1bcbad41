#include "unit/state/buying_fixture.h"

#include "base/errors.h"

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

}  // namespace
