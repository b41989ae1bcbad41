// The backend takes the stock of this device's sales off its items exactly once: a sale whose
// deltas could not be sent is sent by a later sync although the cursor passed it, a repeated
// call takes nothing twice, and a refusal is not taken for success.

#include "common/local_backend.h"
#include "common/run_task.h"
#include "common/cutting_proxy.h"
#include "sync/table_gateway.h"
#include "sync_device.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace {

class CloudStockDeltas : public OwnerSyncTest {
protected:
  // An item "Bolt" with 10 in stock, written on `shop` and synced.
  void stockBolts(Device& shop) {
    Item item;
    item.itemId = id("IT-bolt");
    item.name = QStringLiteral("Bolt");
    item.quantity = 10;
    item.createdAt = item.updatedAt = DateTime::now();
    shop.store().upsertItem(item);
    ASSERT_TRUE(shop.syncNow());
  }

  // A sale of 2 + 1.5 bolts whose stock this device consumed, with lines that take no stock.
  Sale soldBolts(Device& shop, const char* saleName) {
    Sale sale = Sale::create();
    sale.saleId = id(saleName);
    sale.ownerUid = shop.owner;
    sale.stockApplied = true;
    const auto line = [](const char* name, double quantity, bool saved, bool loan) {
      SaleLine l = SaleLine::create();
      l.itemName = QString::fromUtf8(name);
      l.quantity = quantity;
      l.isSaved = saved;
      l.isLoan = loan;
      return l;
    };
    sale.lines = {line(" Bolt ", 2, true, false), line("Bolt", 1.5, true, false), line("Bolt", 5, true, true),
                  line("Bolt", 7, false, false), line("bolt", 1, true, false)};
    shop.store().upsertSale(sale);
    return sale;
  }

  // The item as the sale's own write leaves it on this device: its stock less what the sale took.
  void takeFromBolts(Device& shop, double quantity) {
    Item item = *shop.store().getByKey<Item>(id("IT-bolt"));
    item.quantity -= quantity;
    item.updatedAt = DateTime::now();
    shop.store().upsertItem(item);
  }

  static double backendBolts(Device& reader, const QString& name = QStringLiteral("Bolt")) {
    for (const Item& item : runTask(reader.tables().pullItems(reader.owner, SyncCursorStore::epoch())))
      if (item.name == name) return item.quantity;
    return -1;
  }
  static bool cloudStockApplied(Device& shop, const QString& saleId) {
    return shop.store().getByKey<Sale>(saleId).value_or(Sale{}).cloudStockApplied;
  }
};

TEST_F(CloudStockDeltas, ASaleWhoseDeltasFailedIsSentByALaterSyncOnce) {
  CuttingProxy proxy{QUrl(LocalBackend::shared().url)};
  auto shop = device(proxy.url());
  stockBolts(*shop);
  const Sale sale = soldBolts(*shop, "SA-1");
  takeFromBolts(*shop, 3.5);

  // The deltas cannot be sent: the sync still completes, the sale stays owed and is reported. The
  // item went, holding the sale.
  proxy.failRequests("POST /rest/v1/rpc/apply_stock_deltas", CuttingProxy::Failure::ServerError);
  const SyncResult owed = shop->syncNow();
  ASSERT_TRUE(owed.completed);
  EXPECT_FALSE(owed) << "a sync that could not send the deltas is no success";
  EXPECT_GT(proxy.failedRequests(), 0);
  EXPECT_FALSE(owed.report.failedTables.isEmpty());
  EXPECT_EQ(backendBolts(*shop), 6.5);
  EXPECT_FALSE(cloudStockApplied(*shop, sale.saleId));

  // The cursor has passed the sale; the next syncs still send it, once, and the item the backend
  // holds does not take it a second time.
  proxy.heal();
  ASSERT_TRUE(shop->syncNow());
  EXPECT_TRUE(shop->sync->lastReport().failedTables.isEmpty());
  EXPECT_EQ(backendBolts(*shop), 6.5);
  EXPECT_TRUE(cloudStockApplied(*shop, sale.saleId));
  ASSERT_TRUE(shop->syncNow());
  EXPECT_EQ(backendBolts(*shop), 6.5);

  // Another device sees the sale as applied and sends nothing again.
  auto other = device();
  ASSERT_TRUE(other->syncNow());
  EXPECT_TRUE(cloudStockApplied(*other, sale.saleId));
  ASSERT_TRUE(other->syncNow());
  EXPECT_EQ(backendBolts(*other), 6.5);
}

TEST_F(CloudStockDeltas, ARepeatedCallTakesTheStockOnceAndARefusalFails) {
  auto shop = device();
  stockBolts(*shop);
  Sale sale = soldBolts(*shop, "SA-2");

  // The answer of the first call was lost; the call is made again.
  runTask(shop->tables().applyStockDeltas(sale, shop->owner));
  runTask(shop->tables().applyStockDeltas(sale, shop->owner));
  EXPECT_EQ(backendBolts(*shop), 6.5);

  // Other deltas of the same sale are another set.
  sale.lines.first().quantity = 1;
  runTask(shop->tables().applyStockDeltas(sale, shop->owner));
  EXPECT_EQ(backendBolts(*shop), 4);

  // The backend refuses deltas for an owner that is not the session's.
  sale.lines.first().quantity = 4;
  EXPECT_THROW(runTask(shop->tables().applyStockDeltas(sale, QUuid::createUuid().toString(QUuid::WithoutBraces))),
               StateError);
  EXPECT_EQ(backendBolts(*shop), 4);
}

}  // namespace
