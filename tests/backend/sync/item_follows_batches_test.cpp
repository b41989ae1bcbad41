// Items merge by their update times like any row, while their quantities stand for the batches:
// a staff device whose clock runs ahead stamps its item after the owner's, so the item it counted
// from batches the owner has since taken back wins everywhere. The owner's device brings every
// item back to its batches after each pull, and its items reach the backend and the staff device.

#include "common/device_clock.h"
#include "staff_sync_fixture.h"
#include "stock_writes.h"

#include "state/app_state.h"

#include <QTest>

namespace {

const QString kCotton = QStringLiteral("Cotton Yarn");

class ItemFollowsBatches : public StaffSyncFixture {
protected:
  // The staff device buys cotton and puts the row into stock, as the purchase sheet does.
  static Purchase buyCotton(Device& device, double quantity) {
    return buyIntoStock(device.services().state, kCotton, quantity);
  }
  // The item's quantity and its live batches' remainders on the device.
  static std::pair<double, double> cottonOn(Device& device) {
    const AppState& books = device.services().state;
    double item = -1;
    double batches = 0;
    for (const Item& held : books.items)
      if (!held.deleted && held.name == kCotton) item = held.quantity;
    for (const StockBatch& batch : books.stockBatches)
      if (!batch.deleted && batch.productName == kCotton) batches += batch.remainingQuantity;
    return {item, batches};
  }
};

TEST_F(ItemFollowsBatches, AnItemCountedFromBatchesTheOwnerTookBackFollowsTheBatchesAgain) {
  DeviceClock clock;
  owner_->bindState();
  runTask(owner_->services().state.manualItems.createManualItem(Item::create(QStringLiteral("General"), kCotton, 100, 100)));
  owner_->settle();
  auto till = staffDevice();
  ASSERT_TRUE(till->syncNow(true));
  till->bindState();

  // Five hours ahead, the till buys 50; the owner takes the purchase back.
  clock.setOffset(5 * 3600);
  const Purchase first = buyCotton(*till, 50);
  till->settle();
  clock.setOffset(0);
  owner_->settle();
  runTask(owner_->services().state.purchaseOperations.softDeletePurchase(first.purchaseId));
  owner_->settle();

  // Before it hears of that, the till buys 20 more and counts the item from the 50 as well.
  clock.setOffset(5 * 3600);
  buyCotton(*till, 20);
  till->settle();

  clock.setOffset(0);
  owner_->settle();
  owner_->settle();
  clock.setOffset(5 * 3600);
  till->settle();
  clock.setOffset(0);
  EXPECT_EQ(cottonOn(*owner_), std::make_pair(120.0, 120.0)) << "owner: item, batches";
  EXPECT_EQ(cottonOn(*till), std::make_pair(120.0, 120.0)) << "till: item, batches";
  for (const Item& item : runTask(owner_->tables().pullItems(owner_->owner, SyncCursorStore::epoch()))) {
    if (item.name == kCotton) {
      EXPECT_EQ(item.quantity, 120) << "backend";
    }
  }
}

}  // namespace
