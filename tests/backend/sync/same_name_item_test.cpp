// One live item per name. A device that buys stock before it has pulled the owner's item of that
// name makes an item of its own; after the syncs the owner's books hold one live item of the name,
// the one the backend already held, whose stock counts every batch of both devices, and no sale
// line or stock movement names the item that was given up.

#include "backend_transaction.h"
#include "common/cutting_proxy.h"
#include "staff_sync_fixture.h"
#include "stock_writes.h"

#include "records/stock_batch.h"
#include "state/app_state.h"

#include <QTest>
#include <QUuid>

namespace {

const QString kYarnName = QStringLiteral("Cotton Yarn");

// What one place holds of the items of the yarn's name, and which rows name a missing item.
struct YarnBooks {
  QStringList liveItemIds;
  double itemQuantity = 0;
  double batchRemainders = 0;
  QStringList priceEntryPurchases;
  // "sale <id>" or "movement <id>" for every row that names an item id no live item has.
  QStringList namingDroppedItems;
};

QStringList rowsNamingDroppedItems(const QSet<QString>& liveIds, const QList<Sale>& sales,
                                   const QList<StockMovement>& movements) {
  QStringList naming;
  for (const Sale& sale : sales)
    for (const SaleLine& line : sale.lines)
      if (!line.itemId.isEmpty() && !liveIds.contains(line.itemId)) naming << QStringLiteral("sale ") + sale.saleId;
  for (const StockMovement& movement : movements)
    if (!movement.itemId.isEmpty() && !liveIds.contains(movement.itemId))
      naming << QStringLiteral("movement ") + movement.movementId;
  return naming;
}

YarnBooks yarnOf(const QList<Item>& items, const QList<StockBatch>& batches, const QList<Sale>& sales,
                 const QList<StockMovement>& movements) {
  YarnBooks books;
  QSet<QString> liveIds;
  for (const Item& item : items) {
    if (item.deleted) continue;
    liveIds.insert(item.itemId);
    if (productKey(item.name) != productKey(kYarnName)) continue;
    books.liveItemIds << item.itemId;
    books.itemQuantity += item.quantity;
    for (const ItemPriceEntry& entry : item.priceHistory) books.priceEntryPurchases << entry.purchaseId;
  }
  for (const StockBatch& batch : batches)
    if (!batch.deleted && productKey(batch.productName) == productKey(kYarnName))
      books.batchRemainders += batch.remainingQuantity;
  books.namingDroppedItems = rowsNamingDroppedItems(liveIds, sales, movements);
  return books;
}

YarnBooks yarnOn(Device& device) {
  const AppState& books = device.services().state;
  return yarnOf(books.items, books.stockBatches, books.sales, device.services().store.loadStockMovements());
}

YarnBooks yarnOnTheBackend(Device& device) {
  TableGateway& tables = device.tables();
  const QString& owner = device.owner;
  return yarnOf(runTask(tables.pullChanged<Item>(owner, QString())),
                runTask(tables.pullChanged<StockBatch>(owner, QString())),
                runTask(tables.pullChanged<Sale>(owner, QString())),
                runTask(tables.pullChanged<StockMovement>(owner, QString())));
}

// Sells `quantity` of the device's yarn item, picked as the sale card picks it (by its id).
void sellYarn(AppState& books, double quantity) {
  const qsizetype item = books.stock.findItemIndex(kYarnName);
  ASSERT_GE(item, 0);
  Sale sale = Sale::create();
  sale.customerId = QStringLiteral("RETAIL");
  sale.customerName = QStringLiteral("RETAIL");
  SaleLine line = SaleLine::create();
  line.itemName = kYarnName;
  line.itemId = books.items.at(item).itemId;
  line.quantity = quantity;
  line.rate = 100;
  line.isSaved = true;
  sale.lines.append(line);
  runTask(books.saleOperations.addSale(sale));
}

class SameNameItem : public StaffSyncFixture {
protected:
  // The owner's device stocks the yarn by hand and sends it; answers the item's id.
  QString ownerStocksYarn() {
    AppState& books = owner_->services().state;
    runTask(books.manualItems.createManualItem(Item::create(QStringLiteral("General"), kYarnName, 100, 100)));
    owner_->settle();
    const qsizetype held = books.stock.findItemIndex(kYarnName);
    return held < 0 ? QString() : books.items.at(held).itemId;
  }

  // Waits for the syncs a device's writes asked for (they fail while its network is cut).
  static void waitForItsSyncs(Device& device) {
    SyncService& own = device.services().sync;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !own.isSyncing(); }, 60000));
  }

  void expectOneYarnItem(const QString& place, const YarnBooks& books, const QString& itemId, double quantity,
                         const QString& purchaseId) {
    SCOPED_TRACE(place.toStdString());
    EXPECT_EQ(books.liveItemIds.join(QStringLiteral(", ")).toStdString(), itemId.toStdString())
        << "the live items of the name";
    EXPECT_EQ(books.itemQuantity, quantity);
    EXPECT_EQ(books.batchRemainders, quantity);
    EXPECT_TRUE(books.priceEntryPurchases.contains(purchaseId)) << "the second device's price entry";
    EXPECT_EQ(books.namingDroppedItems.join(QStringLiteral(", ")).toStdString(), "") << "rows that name a dropped item";
  }
};

TEST_F(SameNameItem, AnItemMadeBeforeTheFirstSyncJoinsTheItemTheOwnerStocks) {
  owner_->bindState();
  const QString ownersItem = ownerStocksYarn();
  ASSERT_FALSE(ownersItem.isEmpty());

  // The second device of the owner buys and sells before it has ever synchronised.
  CuttingProxy proxy{QUrl(LocalBackend::shared().url)};
  Device second(proxy.url(), email_, kPassword);
  proxy.failRequests("HTTP", CuttingProxy::Failure::DroppedConnection);
  second.bindState();
  AppState& books = second.services().state;
  const Purchase bought = buyIntoStock(books, QStringLiteral("cotton-yarn"), 20);
  sellYarn(books, 5);
  waitForItsSyncs(second);
  ASSERT_NE(books.items.at(books.stock.findItemIndex(kYarnName)).itemId, ownersItem) << "made an item of its own";

  proxy.heal();
  second.settle();
  // The owner's device counts its item again from the batches it pulled, and sends it.
  owner_->settle();
  owner_->settle();
  second.settle();
  expectOneYarnItem(QStringLiteral("backend"), yarnOnTheBackend(*owner_), ownersItem, 115, bought.purchaseId);
  expectOneYarnItem(QStringLiteral("owner's first device"), yarnOn(*owner_), ownersItem, 115, bought.purchaseId);
  expectOneYarnItem(QStringLiteral("owner's second device"), yarnOn(second), ownersItem, 115, bought.purchaseId);
}

// A staff device sends its stock before it pulls: its item of the name reaches the backend, which
// keeps the owner's item and folds the staff device's into it.
TEST_F(SameNameItem, AStaffDevicesItemOfANameTheOwnerStocksIsFoldedIntoTheOwnersItem) {
  auto till = staffDevice();
  ASSERT_TRUE(till->syncNow(true));
  till->bindState();
  owner_->bindState();
  const QString ownersItem = ownerStocksYarn();
  ASSERT_FALSE(ownersItem.isEmpty());

  AppState& books = till->services().state;
  const Purchase bought = buyIntoStock(books, QStringLiteral("COTTON YARN"), 20);
  ASSERT_NE(books.items.at(books.stock.findItemIndex(kYarnName)).itemId, ownersItem) << "made an item of its own";
  till->settle();
  owner_->settle();
  owner_->settle();
  till->settle();
  expectOneYarnItem(QStringLiteral("backend"), yarnOnTheBackend(*owner_), ownersItem, 120, bought.purchaseId);
  expectOneYarnItem(QStringLiteral("owner's device"), yarnOn(*owner_), ownersItem, 120, bought.purchaseId);
  expectOneYarnItem(QStringLiteral("staff device"), yarnOn(*till), ownersItem, 120, bought.purchaseId);
}

// Two devices send an item of the same name at once, neither holding the other's: the backend
// keeps the item whose write it took first, whatever the order in which the two writes began.
TEST_F(SameNameItem, TwoItemsOfANameSentAtOnceLeaveTheFirstTakenLive) {
  BackendTransaction firstWriter;
  const QString firstItem = QUuid::createUuid().toString(QUuid::WithoutBraces);
  firstWriter.insertItem(owner_->owner, firstItem, kYarnName);

  // The device's sync starts with its purchase and sends its item while the first writer's
  // transaction is still open.
  owner_->bindState();
  const Purchase bought = buyIntoStock(owner_->services().state, QStringLiteral("cotton yarn"), 20);
  const bool waited = QTest::qWaitFor([] { return BackendTransaction::sessionsWaitingForAdvisoryLocks() > 0; }, 15000);
  firstWriter.commit();
  EXPECT_TRUE(waited) << "the device's item did not wait for the first writer's";
  owner_->settle();
  owner_->settle();
  expectOneYarnItem(QStringLiteral("backend"), yarnOnTheBackend(*owner_), firstItem, 20, bought.purchaseId);
  expectOneYarnItem(QStringLiteral("device"), yarnOn(*owner_), firstItem, 20, bought.purchaseId);
}

}  // namespace
