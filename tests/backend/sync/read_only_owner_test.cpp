// An owner's second computer that finds the account's device slot held by the first is read-only:
// it may still sell (an owner's sale is stored at once, without a command), its syncs only pull,
// and what it sold stays on it, with its stock, until it holds the slot again and sends it, its
// clock right or an hour behind the first computer's. A live holder keeps the slot: the second
// computer's Reclaim takes it only once the first has let it go.

#include "common/device_clock.h"
#include "sync_device.h"

#include "state/app_state.h"

#include <QTest>

namespace {

const QString kTea = QStringLiteral("Tea");

struct LaptopClock {
  const char* name;
  qint64 offsetSeconds;
};

class ReadOnlyOwnerDevice : public OwnerSyncTest, public ::testing::WithParamInterface<LaptopClock> {
protected:
  static DeviceSlotState claim(Device& device) {
    return runTask(device.services().deviceSlots.claimOnLogin(device.owner, device.owner)).state;
  }
  static double teaOn(const AppState& books) {
    for (const Item& item : books.items)
      if (!item.deleted && item.name == kTea) return item.quantity;
    return -1;
  }
  static double teaInBatches(const AppState& books) {
    double left = 0;
    for (const StockBatch& batch : books.stockBatches)
      if (!batch.deleted && batch.productName == kTea) left += batch.remainingQuantity;
    return left;
  }
  static bool holdsSale(const AppState& books, const QString& saleId) {
    for (const Sale& sale : books.sales)
      if (!sale.deleted && sale.saleId == saleId) return true;
    return false;
  }
};

TEST_P(ReadOnlyOwnerDevice, ASaleMadeWhileAnotherDeviceHoldsTheSlotIsKeptAndSentOnceReclaimed) {
  DeviceClock clock;
  auto counter = device();
  counter->bindState();
  ASSERT_EQ(claim(*counter), DeviceSlotState(DeviceSlotActive{}));
  runTask(counter->services().state.manualItems.createManualItem(Item::create(QStringLiteral("General"), kTea, 50, 5)));
  counter->settle();

  clock.setOffset(GetParam().offsetSeconds);
  // The laptop is read-only from its first sync on, as when its claim answers first.
  auto laptop = device();
  ASSERT_TRUE(std::holds_alternative<DeviceSlotTaken>(claim(*laptop)));
  ASSERT_TRUE(laptop->syncNow(true));
  laptop->bindState();
  AppState& books = laptop->services().state;
  ASSERT_EQ(teaOn(books), 5);

  // A walk-in customer buys one Tea, as quick sell records it.
  Sale sale = Sale::create();
  sale.saleId = id("SA-tea");
  sale.customerId = QStringLiteral("RETAIL");
  sale.customerName = QStringLiteral("Walk-in");
  SaleLine line = SaleLine::create();
  for (const Item& item : books.items)
    if (item.name == kTea) line.itemId = item.itemId;
  line.itemName = kTea;
  line.quantity = 1;
  line.rate = 50;
  line.isSaved = true;
  sale.lines = {line};
  runTask(books.saleOperations.addSale(sale, false));
  EXPECT_EQ(teaOn(books), 4);

  // Read-only syncs pull and keep what was sold here.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    laptop->settle();
    EXPECT_TRUE(holdsSale(books, sale.saleId)) << "the sale made here was lost";
    EXPECT_EQ(teaOn(books), 4);
    EXPECT_EQ(teaInBatches(books), 4);
  }

  // The counter signs out; the laptop reclaims the slot and sends its day.
  clock.setOffset(0);
  runTask(counter->services().deviceSlots.releaseOnSignOut());
  clock.setOffset(GetParam().offsetSeconds);
  ASSERT_EQ(runTask(laptop->services().deviceSlots.reclaim()).state, DeviceSlotState(DeviceSlotActive{}));
  laptop->settle();
  EXPECT_TRUE(holdsSale(books, sale.saleId));
  EXPECT_EQ(teaOn(books), 4);

  clock.setOffset(0);
  counter->settle();
  AppState& counterBooks = counter->services().state;
  EXPECT_TRUE(holdsSale(counterBooks, sale.saleId)) << "the sale did not reach the other device";
  EXPECT_EQ(teaOn(counterBooks), 4);
  EXPECT_EQ(teaInBatches(counterBooks), 4);
}

INSTANTIATE_TEST_SUITE_P(Clocks, ReadOnlyOwnerDevice,
                         ::testing::Values(LaptopClock{"sameClock", 0}, LaptopClock{"anHourBehind", -3600}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
