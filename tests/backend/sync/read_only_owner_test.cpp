// An owner's second computer that finds the account's device slot held by the first is read-only:
// it refuses a sale (an owner's sale too, though it is stored without a command) and its syncs only
// pull, its clock right or an hour behind the first computer's. Were the sale kept, its stock rows
// would later be merged whole with the first computer's, newest first, and when both sold the same
// item one sale's stock would be lost. A live holder keeps the slot: the second computer's Reclaim
// takes it only once the first has let it go, and then it sells and sends as the first did.

#include "common/device_clock.h"
#include "sync_device.h"

#include "state/app_state.h"
#include "sync/device_slot_revoked_exception.h"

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
  // A walk-in customer buys one Tea, as quick sell records it.
  static Task<> sellOneTea(AppState& books, QString saleId) {
    Sale sale = Sale::create();
    sale.saleId = std::move(saleId);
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
    co_await books.saleOperations.addSale(sale, false);
  }
  static void expectTea(const AppState& books, double left, const char* where) {
    EXPECT_EQ(teaOn(books), left) << where;
    EXPECT_EQ(teaInBatches(books), left) << where;
  }
};

TEST_P(ReadOnlyOwnerDevice, ASaleOnTheComputerWithoutTheSlotIsRefusedUntilItReclaimsAndNoStockIsLost) {
  DeviceClock clock;
  auto counter = device();
  counter->bindState();
  ASSERT_EQ(claim(*counter), DeviceSlotState(DeviceSlotActive{}));
  AppState& counterBooks = counter->services().state;
  runTask(counterBooks.manualItems.createManualItem(Item::create(QStringLiteral("General"), kTea, 50, 5)));
  counter->settle();

  clock.setOffset(GetParam().offsetSeconds);
  // The laptop is read-only from its first sync on, as when its claim answers first.
  auto laptop = device();
  ASSERT_TRUE(std::holds_alternative<DeviceSlotTaken>(claim(*laptop)));
  ASSERT_TRUE(laptop->syncNow(true));
  laptop->bindState();
  AppState& books = laptop->services().state;
  ASSERT_EQ(teaOn(books), 5);

  // Both sell a Tea: the counter's sale is taken, the laptop's refused before anything changes.
  clock.setOffset(0);
  runTask(sellOneTea(counterBooks, id("SA-counter")));
  counter->settle();
  clock.setOffset(GetParam().offsetSeconds);
  EXPECT_THROW(runTask(sellOneTea(books, id("SA-laptop"))), DeviceSlotRevokedException);
  EXPECT_FALSE(holdsSale(books, id("SA-laptop")));
  expectTea(books, 5, "laptop, after its refused sale");

  // Its read-only sync pulls the counter's sale.
  laptop->settle();
  EXPECT_TRUE(holdsSale(books, id("SA-counter")));
  expectTea(books, 4, "laptop, after its read-only sync");

  // The counter signs out; the laptop reclaims the slot and sells.
  clock.setOffset(0);
  runTask(counter->services().deviceSlots.releaseOnSignOut());
  clock.setOffset(GetParam().offsetSeconds);
  ASSERT_EQ(runTask(laptop->services().deviceSlots.reclaim()).state, DeviceSlotState(DeviceSlotActive{}));
  runTask(sellOneTea(books, id("SA-laptop")));
  laptop->settle();
  expectTea(books, 3, "laptop, after its sale");

  clock.setOffset(0);
  counter->settle();
  EXPECT_TRUE(holdsSale(counterBooks, id("SA-laptop"))) << "the sale did not reach the other device";
  expectTea(counterBooks, 3, "counter, after both sales");
}

INSTANTIATE_TEST_SUITE_P(Clocks, ReadOnlyOwnerDevice,
                         ::testing::Values(LaptopClock{"sameClock", 0}, LaptopClock{"anHourBehind", -3600}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
