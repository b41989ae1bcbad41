// A staff user's sale moves stock exactly once, against the local backend: an owner device and a
// staff device, each with its real business state and its own sync. The staff device keeps its
// sale pending (reserved, no stock); the owner's device takes the stock once the sale arrives; a
// staff edit that crosses the owner's application and a confirmed delete request move it again,
// never twice. After each round, on both devices, the item's quantity equals its batches'
// remainders and what came in less what the live sales took, the journal says the same, and no
// sale is both applied and reserved.

#include "common/device_clock.h"
#include "staff_sync_fixture.h"

#include "records/review_status.h"
#include "records/stock_movement.h"
#include "state/app_state.h"

#include <QTest>

namespace {

const QString kYarn = QStringLiteral("Cotton Yarn");

class StaffSaleStock : public StaffSyncFixture {
protected:
  Sale yarnSale(const char* saleId, double quantity) const { return oneLineSale(saleId, kYarn, quantity); }

  // The owner's device with 20 of the yarn in stock, and a staff device bound to the same books.
  std::unique_ptr<Device> tillOfAShopWithYarn() {
    owner_->bindState();
    runTask(owner_->services().state.manualItems.createManualItem(
        Item::create(QStringLiteral("General"), kYarn, 100, 20)));
    owner_->settle();
    auto till = staffDevice();
    EXPECT_TRUE(till->syncNow(true));
    till->bindState();
    return till;
  }

  // The staff device's edit of its sale: the held sale with a new quantity.
  static void editQuantity(Device& device, const QString& saleId, double quantity) {
    AppState& state = device.services().state;
    const auto held =
        std::find_if(state.sales.cbegin(), state.sales.cend(), [&](const Sale& sale) { return sale.saleId == saleId; });
    ASSERT_NE(held, state.sales.cend());
    Sale edited = *held;
    edited.lines[0].quantity = quantity;
    runTask(state.saleOperations.addSale(edited));
  }
};

// The sale as the device holds it (a default sale when it holds none).
Sale heldSale(Device& device, const QString& saleId) {
  for (const Sale& sale : std::as_const(device.services().state.sales))
    if (sale.saleId == saleId) return sale;
  return Sale{};
}

// The stock of the yarn as one device holds it, each figure from its own source.
struct YarnStock {
  double itemQuantity = -1;
  double batchRemainders = 0;
  double cameIn = 0;
  double soldByLiveSales = 0;
  double journalledOut = 0;
  double reserved = 0;
  QStringList unapplied{};
};

YarnStock yarnStockOf(Device& device) {
  AppState& state = device.services().state;
  YarnStock stock;
  for (const Item& item : std::as_const(state.items))
    if (!item.deleted && item.name == kYarn) stock.itemQuantity = item.quantity;
  for (const StockBatch& batch : std::as_const(state.stockBatches)) {
    if (batch.deleted || batch.productName != kYarn) continue;
    stock.batchRemainders += batch.remainingQuantity;
    stock.cameIn += batch.totalQuantity;
  }
  for (const Sale& sale : std::as_const(state.sales)) {
    if (sale.deleted) continue;
    if (!sale.stockApplied) stock.unapplied.append(sale.saleId);
    for (const SaleLine& line : sale.lines)
      if (!line.deleted && line.isSaved && line.itemName == kYarn) stock.soldByLiveSales += line.quantity;
  }
  const QList<StockMovement> journal = state.storage().loadStockMovements();
  QSet<QString> reversed;
  for (const StockMovement& entry : journal)
    if (!entry.reversesMovementId.isEmpty()) reversed.insert(entry.reversesMovementId);
  for (const StockMovement& entry : journal)
    if (entry.type == StockMovementType::stockOut && entry.productName == kYarn && !reversed.contains(entry.movementId))
      stock.journalledOut += entry.quantity;
  stock.reserved = state.saleOperations.reservedQuantityForPendingSales(kYarn);
  return stock;
}

void expectMovedOnce(Device& device, const char* name, double cameIn, double sold) {
  SCOPED_TRACE(name);
  const YarnStock stock = yarnStockOf(device);
  EXPECT_EQ(stock.cameIn, cameIn);
  EXPECT_EQ(stock.soldByLiveSales, sold);
  EXPECT_EQ(stock.itemQuantity, cameIn - sold) << "the item does not show what came in less what was sold";
  EXPECT_EQ(stock.batchRemainders, cameIn - sold) << "the batches do not hold what came in less what was sold";
  EXPECT_EQ(stock.journalledOut, sold) << "the journal does not say what was sold";
  EXPECT_EQ(stock.reserved, 0) << "a sale is reserved as well as applied, or never applied";
  EXPECT_TRUE(stock.unapplied.isEmpty()) << stock.unapplied.join(QLatin1Char(' ')).toStdString();
}

// What a device offers for sale, its item less what its pending sales hold back, is what came in
// less what its live sales sell, whichever of the owner's stock takings its last pull brought.
void expectOffered(Device& device, const char* name, double cameIn, double sold) {
  SCOPED_TRACE(name);
  const YarnStock stock = yarnStockOf(device);
  EXPECT_EQ(stock.cameIn, cameIn);
  EXPECT_EQ(stock.soldByLiveSales, sold);
  EXPECT_EQ(stock.itemQuantity, stock.batchRemainders) << "the item does not show what its batches hold";
  EXPECT_EQ(stock.itemQuantity - stock.reserved, cameIn - sold)
      << "item " << stock.itemQuantity << ", reserved " << stock.reserved;
}

TEST_F(StaffSaleStock, AStaffSaleItsEditAndItsDeleteEachMoveTheStockOnce) {
  auto till = tillOfAShopWithYarn();
  AppState& owner = owner_->services().state;
  AppState& staff = till->services().state;

  // Two staff sales; the first is edited after its save went out. Pending on the staff device:
  // reserved, no stock taken.
  runTask(staff.saleOperations.addSale(yarnSale("SA-1", 3)));
  runTask(staff.saleOperations.addSale(yarnSale("SA-2", 2)));
  till->settle();
  editQuantity(*till, id("SA-1"), 4);
  till->settle();
  EXPECT_EQ(yarnStockOf(*till).reserved, 6);
  EXPECT_EQ(yarnStockOf(*till).itemQuantity, 20);

  // The owner's device takes their stock once they arrive, and sends it on.
  owner_->settle();
  owner_->settle();
  expectMovedOnce(*owner_, "owner, after the staff sales arrived", 20, 6);
  runTask(owner.saleOperations.confirmSaleEdit(id("SA-1")));
  owner_->settle();

  // The staff device edits its second sale before it learnt that the owner applied it.
  editQuantity(*till, id("SA-2"), 5);
  till->settle();
  owner_->settle();
  owner_->settle();
  expectMovedOnce(*owner_, "owner, after the edit that crossed its application", 20, 9);
  till->settle();
  expectMovedOnce(*till, "staff, after the edit that crossed the owner's application", 20, 9);

  // The staff user's delete is a request; the owner's confirmation gives the stock back, once.
  runTask(staff.saleOperations.deleteSale(id("SA-1")));
  till->settle();
  owner_->settle();
  runTask(owner.saleOperations.confirmSaleDelete(id("SA-1")));
  owner_->settle();
  till->settle();
  owner_->settle();
  expectMovedOnce(*owner_, "owner, after the confirmed delete", 20, 5);
  expectMovedOnce(*till, "staff, after the confirmed delete", 20, 5);

  // The backend's item says the same.
  for (const Item& item : runTask(owner_->tables().pullChanged<Item>(owner_->owner, QString()))) {
    if (item.name != kYarn) continue;
    EXPECT_EQ(item.quantity, 15);
  }
}

// The staff user edits two sales whose first versions the owner's device has taken (one up, one
// down) before the staff device learnt of the taking. Its next sync sends the edits and pulls the
// items and batches without the first versions' stock, while the sales are the edited, unapplied
// versions: they hold back only what their taking is still to move, never the first versions'
// stock a second time.
TEST_F(StaffSaleStock, AnEditThatCrossesTheOwnersTakingHoldsBackOnlyWhatIsStillToMove) {
  auto till = tillOfAShopWithYarn();
  AppState& staff = till->services().state;

  runTask(staff.saleOperations.addSale(yarnSale("SA-1", 3)));
  runTask(staff.saleOperations.addSale(yarnSale("SA-2", 4)));
  till->settle();
  expectOffered(*till, "staff, its sales pending", 20, 7);
  owner_->settle();
  owner_->settle();
  expectMovedOnce(*owner_, "owner, after it took the first versions", 20, 7);

  editQuantity(*till, id("SA-1"), 5);
  editQuantity(*till, id("SA-2"), 1);
  expectOffered(*till, "staff, right after its edits (its sync may have run)", 20, 6);
  till->settle();
  ASSERT_EQ(yarnStockOf(*till).itemQuantity, 13) << "the pull did not bring the owner's taking";
  expectOffered(*till, "staff, its pull brought the taking of the first versions", 20, 6);

  owner_->settle();
  owner_->settle();
  expectMovedOnce(*owner_, "owner, after it took the edits", 20, 6);
  till->settle();
  expectMovedOnce(*till, "staff, after the owner took the edits", 20, 6);
}

// Update times come from the clock of the device that wrote last, which may run hours away from
// the backend's and the other devices'. A staff user's change of a sale is still the newer version
// on every device: a delete request the backend marks, and an edit made after the device's clock
// was set back.
class StaffSaleOnAFastClock : public StaffSaleStock {
protected:
  // A staff device (its credential outlasts the clocks' offsets) whose clock ran five hours ahead
  // when it made the sale SA-1, long after the backend's now; the owner's device has synced
  // twice since, taking the sale's stock when `stocked`, else leaving it pending.
  std::unique_ptr<Device> tillWithSaleFromAhead(bool stocked) {
    owner_->bindState();
    if (stocked) {
      runTask(owner_->services().state.manualItems.createManualItem(
          Item::create(QStringLiteral("General"), kYarn, 100, 20)));
      owner_->settle();
    }
    auto till = std::make_unique<Device>(LocalBackend::shared().url, claimStaffLogin(7 * 24 * 3600));
    EXPECT_TRUE(till->syncNow(true));
    till->bindState();
    clock_.setOffset(kHoursAhead);
    runTask(till->services().state.saleOperations.addSale(yarnSale("SA-1", 3)));
    till->settle();
    clock_.setOffset(0);
    owner_->settle();
    owner_->settle();
    return till;
  }

  static constexpr qint64 kHoursAhead = 5 * 3600;
  DeviceClock clock_;
};

TEST_F(StaffSaleOnAFastClock, AStaffDeleteRequestReachesTheOwner) {
  auto till = tillWithSaleFromAhead(true);
  ASSERT_EQ(heldSale(*owner_, id("SA-1")).saleId, id("SA-1"));
  ASSERT_TRUE(heldSale(*owner_, id("SA-1")).stockApplied);

  clock_.setOffset(kHoursAhead);
  till->settle();
  runTask(till->services().state.saleOperations.deleteSale(id("SA-1")));
  till->settle();
  clock_.setOffset(0);
  owner_->settle();
  EXPECT_EQ(heldSale(*owner_, id("SA-1")).reviewStatus, code(ReviewStatus::pendingDelete))
      << "the owner never sees the delete request the backend holds";
  for (const Sale& sale : runTask(owner_->tables().pullChanged<Sale>(owner_->owner, QString()))) {
    if (sale.saleId == id("SA-1")) {
      EXPECT_EQ(sale.reviewStatus, code(ReviewStatus::pendingDelete));
    }
  }
}

// The owner's device takes the stock of a staff sale and stores it stamped by its own clock, which
// runs ahead; the staff user had edited the sale before, and the edit reaches the backend after.
// The edit is a change of the sale, the stock taken only a consequence of the earlier version: the
// edit is kept everywhere, whatever the stamps, and the stock moves for it once.
TEST_F(StaffSaleOnAFastClock, AStaffEditThatCrossesTheOwnersStockTakingIsKept) {
  owner_->bindState();
  runTask(owner_->services().state.manualItems.createManualItem(
      Item::create(QStringLiteral("General"), kYarn, 100, 20)));
  owner_->settle();
  auto till = std::make_unique<Device>(LocalBackend::shared().url, claimStaffLogin(7 * 24 * 3600));
  ASSERT_TRUE(till->syncNow(true));
  till->bindState();
  runTask(till->services().state.saleOperations.addSale(yarnSale("SA-1", 3)));
  till->settle();

  // The owner's device, two hours ahead, takes the stock of the first version.
  clock_.setOffset(2 * 3600);
  owner_->settle();
  ASSERT_TRUE(heldSale(*owner_, id("SA-1")).stockApplied);
  clock_.setOffset(0);

  // The till's edit, stamped by the right time, reaches the backend only now.
  editQuantity(*till, id("SA-1"), 5);
  till->settle();

  clock_.setOffset(2 * 3600);
  owner_->settle();
  owner_->settle();
  clock_.setOffset(0);
  const Sale onOwner = heldSale(*owner_, id("SA-1"));
  ASSERT_EQ(onOwner.lines.size(), 1);
  EXPECT_EQ(onOwner.lines[0].quantity, 5) << "the owner's device kept the version the edit replaced";
  expectMovedOnce(*owner_, "owner, after the edit that crossed its stock taking", 20, 5);
  for (const Sale& sale : runTask(owner_->tables().pullChanged<Sale>(owner_->owner, QString()))) {
    if (sale.saleId != id("SA-1")) continue;
    ASSERT_EQ(sale.lines.size(), 1);
    EXPECT_EQ(sale.lines[0].quantity, 5) << "the owner's push set the backend back to the version the edit replaced";
  }
  till->settle();
  expectMovedOnce(*till, "staff, after the edit that crossed the owner's stock taking", 20, 5);
}

TEST_F(StaffSaleOnAFastClock, AnEditAfterTheClockWasSetBackReachesTheOwner) {
  // No stock: the sale stays pending, open to the staff user's edits.
  auto till = tillWithSaleFromAhead(false);
  ASSERT_EQ(heldSale(*owner_, id("SA-1")).lines.size(), 1);

  // The till's clock is put right; its edit is still the later version of the sale.
  editQuantity(*till, id("SA-1"), 7);
  till->settle();
  owner_->settle();
  const Sale onOwner = heldSale(*owner_, id("SA-1"));
  ASSERT_EQ(onOwner.lines.size(), 1);
  EXPECT_EQ(onOwner.lines[0].quantity, 7) << "the owner's device keeps the version the edit replaced";
}

}  // namespace
