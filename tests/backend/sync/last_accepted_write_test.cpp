// A sale edited on two devices of the owner, each before it heard of the other's edit, ends as one
// version everywhere: the one the backend accepted last. Both devices' clocks stand behind the
// sale's own update time (it was written on a device running ahead), so each stamps its edit just
// after that time; the stamps tell the two versions nothing, and no device may keep its own.

#include "common/cutting_proxy.h"
#include "common/device_clock.h"
#include "sync_device.h"

#include "state/app_state.h"

#include <QTest>

namespace {

const QString kEditedSaleProduct = QStringLiteral("Cotton Yarn");

class LastAcceptedWrite : public OwnerSyncTest {
protected:
  static Sale saleOf(Device& shop, const QString& saleId) {
    for (const Sale& sale : shop.services().state.sales)
      if (sale.saleId == saleId) return sale;
    return Sale{};
  }
  // The sale as held on the device, with its first line selling `quantity`.
  static void editSale(Device& shop, const QString& saleId, double quantity) {
    Sale sale = saleOf(shop, saleId);
    ASSERT_FALSE(sale.lines.isEmpty());
    sale.lines.first().quantity = quantity;
    runTask(shop.services().state.saleOperations.addSale(sale));
  }
  static double soldOn(Device& shop, const QString& saleId) {
    const Sale sale = saleOf(shop, saleId);
    return sale.lines.isEmpty() ? -1 : sale.lines.first().quantity;
  }
  static double soldOnBackend(Device& reader, const QString& saleId) {
    for (const Sale& sale : runTask(reader.tables().pullSales(reader.owner, SyncCursorStore::epoch())))
      if (sale.saleId == saleId && !sale.lines.isEmpty()) return sale.lines.first().quantity;
    return -1;
  }
};

TEST_F(LastAcceptedWrite, ASaleEditedOnTwoDevicesEndsAsTheVersionTheBackendTookLast) {
  DeviceClock clock;
  CuttingProxy proxy{QUrl(LocalBackend::shared().url)};
  auto first = device();
  auto second = device(proxy.url());
  first->bindState();
  second->bindState();

  // The sale is written on the first device while its clock runs an hour ahead.
  clock.setOffset(3600);
  runTask(first->services().state.manualItems.createManualItem(Item::create(QStringLiteral("General"), kEditedSaleProduct, 40, 100)));
  Sale sale = Sale::create();
  sale.customerId = QStringLiteral("RETAIL");
  sale.customerName = QStringLiteral("RETAIL");
  SaleLine line = SaleLine::create();
  line.itemName = kEditedSaleProduct;
  line.quantity = 1;
  line.rate = 100;
  line.isSaved = true;
  sale.lines.append(line);
  runTask(first->services().state.saleOperations.addSale(sale));
  first->settle();
  clock.setOffset(0);
  first->settle();
  second->settle();
  ASSERT_EQ(soldOn(*second, sale.saleId), 1);

  // Each device edits the sale before it hears of the other's edit; the first sends its edit.
  proxy.failRequests("HTTP", CuttingProxy::Failure::DroppedConnection);
  editSale(*second, sale.saleId, 3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !second->services().sync.isSyncing(); }, 60000));
  editSale(*first, sale.saleId, 2);
  first->settle();

  // The second device comes back: its edit reaches the backend after the first's.
  proxy.heal();
  second->settle();
  ASSERT_EQ(soldOnBackend(*second, sale.saleId), 3) << "the second device's edit was not the last the backend took";
  first->settle();
  second->settle();
  EXPECT_EQ(soldOn(*first, sale.saleId), 3) << "first device";
  EXPECT_EQ(soldOn(*second, sale.saleId), 3) << "second device";
  EXPECT_EQ(soldOnBackend(*first, sale.saleId), 3) << "backend";
}

}  // namespace
