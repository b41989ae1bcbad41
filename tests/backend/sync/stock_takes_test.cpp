// Every sale's take counts in the batch it took from, whatever the clocks of the devices that sold.
// Two devices of the owner sell from one batch before either hears of the other; the one whose
// clock runs behind sends its batch first, the other then sends its copy with a later stamp. A
// remainder merged as a number keeps one take only; the batches and the items must end at what
// came in less both sales, on both devices and on the backend.

#include "common/cutting_proxy.h"
#include "common/device_clock.h"
#include "sync_device.h"

#include "state/app_state.h"

#include <QTest>

namespace {

const QString kSoldCotton = QStringLiteral("Cotton Yarn");

struct SlowClock {
  const char* name;
  qint64 secondsBehind;
};

class StockTakes : public OwnerSyncTest, public ::testing::WithParamInterface<SlowClock> {
protected:
  static void sellCotton(Device& shop, double quantity) {
    Sale sale = Sale::create();
    sale.customerId = QStringLiteral("RETAIL");
    sale.customerName = QStringLiteral("RETAIL");
    SaleLine line = SaleLine::create();
    line.itemName = kSoldCotton;
    line.quantity = quantity;
    line.rate = 100;
    line.isSaved = true;
    sale.lines.append(line);
    runTask(shop.services().state.saleOperations.addSale(sale));
  }
  static void waitForItsSyncs(Device& shop) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shop.services().sync.isSyncing(); }, 60000));
  }
  // The live batches' remainders and the live item's quantity of cotton, as the device holds them.
  static std::pair<double, double> cottonOn(Device& shop) {
    const AppState& books = shop.services().state;
    double batches = 0;
    double item = -1;
    for (const StockBatch& batch : books.stockBatches)
      if (!batch.deleted && batch.productName == kSoldCotton) batches += batch.remainingQuantity;
    for (const Item& held : books.items)
      if (!held.deleted && held.name == kSoldCotton) item = held.quantity;
    return {batches, item};
  }
  static std::pair<double, double> cottonOnBackend(Device& reader) {
    double batches = 0;
    double item = -1;
    for (const StockBatch& batch : runTask(reader.tables().pullStockBatches(reader.owner, SyncCursorStore::epoch())))
      if (!batch.deleted && batch.productName == kSoldCotton) batches += batch.remainingQuantity;
    for (const Item& held : runTask(reader.tables().pullItems(reader.owner, SyncCursorStore::epoch())))
      if (!held.deleted && held.name == kSoldCotton) item = held.quantity;
    return {batches, item};
  }
};

TEST_P(StockTakes, TwoDevicesSellingFromOneBatchBothTakeFromIt) {
  DeviceClock clock;
  CuttingProxy proxy{QUrl(LocalBackend::shared().url)};
  auto slow = device();
  auto other = device(proxy.url());
  slow->bindState();
  other->bindState();
  runTask(slow->services().state.manualItems.createManualItem(Item::create(QStringLiteral("General"), kSoldCotton, 40, 100)));
  slow->settle();
  other->settle();
  ASSERT_EQ(cottonOn(*other), std::make_pair(100.0, 100.0));

  // The other device sells 3 while it cannot reach the backend.
  proxy.failRequests("HTTP", CuttingProxy::Failure::DroppedConnection);
  sellCotton(*other, 3);
  waitForItsSyncs(*other);

  // The device whose clock runs behind sells 2 and sends its batch.
  clock.setOffset(-GetParam().secondsBehind);
  sellCotton(*slow, 2);
  slow->settle();
  clock.setOffset(0);

  // The other device comes back and sends its copy; then both sync until in step.
  proxy.heal();
  for (int round = 0; round < 2; ++round) {
    other->settle();
    clock.setOffset(-GetParam().secondsBehind);
    slow->settle();
    clock.setOffset(0);
  }
  const auto expected = std::make_pair(95.0, 95.0);
  EXPECT_EQ(cottonOn(*slow), expected) << "slow device: batches, item";
  EXPECT_EQ(cottonOn(*other), expected) << "other device: batches, item";
  EXPECT_EQ(cottonOnBackend(*slow), expected) << "backend: batches, item";
}

INSTANTIATE_TEST_SUITE_P(Clocks, StockTakes,
                         ::testing::Values(SlowClock{"oneHourBehind", 3600}, SlowClock{"twoMinutesBehind", 120}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
