/*
 * Checks what a purchase row does to stock when it is first applied, applied again with other
 * figures, and taken back. Each step is followed through the batches, the item with its price
 * history and the journal of stock movements, in memory and in places in the store too. A row is
 * known by its purchase id and line id together, so a test that changes a row keeps both ids and
 * alters only the figures. The last tests cover the rights these writes need and which items count
 * as managed by purchases.
 */
#include "unit/state/sample_item_names.h"
#include "unit/state/buying_fixture.h"

#include "base/errors.h"

namespace {


// Reads the purchase's movements from the store, not from memory, so the checks see what was
// written. No single row is asked for; a test with several rows gets them in one list.
QList<StockMovement> journalOf(LocalStorageService& store, const QString& purchaseId) {
  return store.loadStockMovementsForSource(purchaseId, std::nullopt, StockMovementSourceType::purchase);
}

int count(const QList<StockMovement>& journal, StockMovementType type) {
  return int(std::count_if(journal.begin(), journal.end(), [type](const StockMovement& m) { return m.type == type; }));
}

// The row starts at 10 in each case. What is sold comes out of that first quantity, before the row
// is applied with the new one.
struct ReapplyCase {
  const char* name;
  double sold;
  double newQuantity;
  double expectedRemaining;
};

class ReapplyTest : public BuyingTest, public ::testing::WithParamInterface<ReapplyCase> {};

// A row applied again keeps what sales took of it: one batch of the new quantity, the remainder
// the new quantity less what was sold (never below 0), the old stock-in reversed, a new one
// recorded, and one price entry.
TEST_P(ReapplyTest, ARowAppliedAgainKeepsWhatWasSold) {
  const ReapplyCase& c = GetParam();
  PurchaseLine line = row(QStringLiteral("l1"), kYarn, 10);
  // This already puts the row into stock, so applyRow below is the second application, not the
  // first.
  buy(purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"), {line}));
  if (c.sold > 0) {
    ASSERT_TRUE(sell(kYarn, c.sold));
  }

  // The line id stays l1; that is what makes this the same row and not a second one beside it.
  line.quantity = c.newQuantity;
  line.price = 12;
  applyRow(QStringLiteral("p1"), line);

  const QList<StockBatch> batches = liveBatches(kYarn);
  ASSERT_EQ(batches.size(), 1);
  // The source id is built from purchase id and line id, so both applications lead to the same
  // one.
  EXPECT_EQ(batches[0].sourceId, "p1::l1");
  EXPECT_DOUBLE_EQ(batches[0].totalQuantity, c.newQuantity);
  EXPECT_DOUBLE_EQ(batches[0].remainingQuantity, c.expectedRemaining);
  EXPECT_DOUBLE_EQ(batches[0].costPrice, 12);
  const Item item = *liveItem(kYarn);
  EXPECT_DOUBLE_EQ(item.quantity, c.expectedRemaining);
  ASSERT_EQ(item.priceHistory.size(), 1);
  EXPECT_DOUBLE_EQ(item.priceHistory[0].quantity, c.newQuantity);
  const QList<StockMovement> journal = journalOf(store(), QStringLiteral("p1"));
  // The journal keeps its history: the stock-in of 10 stays beside its reversal, and the new
  // stock-in makes two.
  EXPECT_EQ(count(journal, StockMovementType::stockIn), 2);
  EXPECT_EQ(count(journal, StockMovementType::reversal), 1);
  // Left out for threeSoldThenTwo: 10 in, 3 sold, 10 reversed and 2 in add up to -1, while the
  // batch stops at 0.
  if (c.newQuantity >= c.sold) expectNoDrift(kYarn);
}

// With 3 sold, a new quantity of 8 leaves 8 - 3 = 5 and 20 leaves 17. A new quantity of 2 would
// leave -1 and is held at 0.
INSTANTIATE_TEST_SUITE_P(Rows, ReapplyTest,
                         ::testing::Values(ReapplyCase{"nothingSold", 0, 8, 8},
                                           ReapplyCase{"threeSoldThenEight", 3, 8, 5},
                                           ReapplyCase{"threeSoldThenTwo", 3, 2, 0},
                                           ReapplyCase{"threeSoldThenTwenty", 3, 20, 17}),
                         [](const auto& info) { return std::string(info.param.name); });

// The row's batch was last written by a device whose clock ran an hour ahead: the batch the row
// applied again leaves is still the later version, in the store as in the books, or every device
// that merges by the newer time would keep the old figures.
TEST_F(BuyingTest, ARowAppliedAgainOverABatchFromAClockAheadIsTheLaterVersion) {
  PurchaseLine line = row(QStringLiteral("l1"), kYarn, 10);
  buy(purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"), {line}));
  const DateTime ahead = DateTime::now().addSeconds(3600);
  QList<StockBatch> written = liveBatches(kYarn);
  ASSERT_EQ(written.size(), 1);
  written[0].updatedAt = ahead;
  // The time ahead goes into the store and into the batches in memory, so the apply meets it
  // whichever of the two it reads.
  store().upsertStockBatches(written);
  for (StockBatch& batch : state->stockBatches)
    if (batch.batchId == written[0].batchId) batch = written[0];

  line.quantity = 8;
  applyRow(QStringLiteral("p1"), line);

  const QList<StockBatch> batches = liveBatches(kYarn);
  ASSERT_EQ(batches.size(), 1);
  EXPECT_DOUBLE_EQ(batches[0].totalQuantity, 8);
  // The current time is about an hour short of this, so stamping the batch with it would fail
  // here. The new time has to go past the one it replaces.
  EXPECT_GT(batches[0].updatedAt, ahead);
  EXPECT_GT(store().getByKey<StockBatch>(batches[0].batchId)->updatedAt, ahead);
}

struct PriceCase {
  const char* name;
  double salePrice;
  const char* category;
  double expectedPrice;
  const char* expectedCategory;
};

class FirstApplyTest : public BuyingTest, public ::testing::WithParamInterface<PriceCase> {};

// Adding the purchase and applying its row are called one by one here, so that the commands they
// leave can be counted. The row costs 7, which is the price expected when no sale price is given.
TEST_P(FirstApplyTest, AFirstRowMakesItsBatchItemPriceAndStockIn) {
  const PriceCase& c = GetParam();
  PurchaseLine line = row(QStringLiteral("l1"), kYarn, 10, 7);
  line.salePrice = c.salePrice;
  line.category = QString::fromUtf8(c.category);
  runTask(state->purchaseOperations.addPurchase(purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"), {line})));
  applyRow(QStringLiteral("p1"), line);

  const QList<StockBatch> batches = liveBatches(kYarn);
  ASSERT_EQ(batches.size(), 1);
  EXPECT_DOUBLE_EQ(batches[0].remainingQuantity, 10);
  EXPECT_EQ(batches[0].category, c.expectedCategory);
  const Item item = *liveItem(kYarn);
  EXPECT_DOUBLE_EQ(item.quantity, 10);
  EXPECT_DOUBLE_EQ(item.price, c.expectedPrice);
  EXPECT_EQ(item.sourcePurchaseId, "p1");
  EXPECT_TRUE(PurchaseInventory::isPurchaseManagedItem(item));
  const QList<StockMovement> journal = journalOf(store(), QStringLiteral("p1"));
  ASSERT_EQ(journal.size(), 1);
  // The stock-in names the batch, the line and the item, so the movement can be traced to what the
  // row made.
  EXPECT_EQ(journal[0].relatedBatchId, batches[0].batchId);
  EXPECT_EQ(journal[0].sourceLineId, "l1");
  EXPECT_EQ(journal[0].itemId, item.itemId);
  EXPECT_EQ(store().getByKey<Item>(item.itemId)->quantity, 10);
  // The qualifier is needed: inside its own initializer the plain name would mean the local
  // variable being declared.
  const auto rows = this->rows();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[1].commandType, "purchase.inventory.apply_line");
}

// A sale price of 0 counts as none given, so the item sells at its cost of 7. A category of blanks
// only is treated as empty and becomes General.
INSTANTIATE_TEST_SUITE_P(Rows, FirstApplyTest,
                         ::testing::Values(PriceCase{"salePriceSells", 9, "Yarn", 9, "Yarn"},
                                           PriceCase{"noSalePriceSellsAtCost", 0, "Yarn", 7, "Yarn"},
                                           PriceCase{"blankCategoryIsGeneral", 9, "  ", 9, "General"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TakeBackCase {
  const char* name;
  bool secondPurchase;  // another purchase priced the item later
  bool itemDeleted;
  double expectedPrice;
};

class TakeBackTest : public BuyingTest, public ::testing::WithParamInterface<TakeBackCase> {};

// Taking a row back removes its batch, its price entry and its stock-in; an item left empty is
// deleted, and an item left with stock falls back to the newest price entry left.
TEST_P(TakeBackTest, ARowTakenBackLeavesNoStockBehind) {
  const TakeBackCase& c = GetParam();
  PurchaseLine first = row(QStringLiteral("l1"), kYarn, 10);
  first.salePrice = 15;
  buy(purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"), {first}));
  PurchaseLine second = row(QStringLiteral("l2"), kYarn, 4);
  second.salePrice = 18;
  // With a second purchase the price entries are added in the order 15 (l1), 18 (l2), 16 (l3).
  // Once l1 is gone the newest left is 16, which is neither the highest nor the one from the other
  // purchase.
  if (c.secondPurchase) buy(purchaseOf(QStringLiteral("p2"), QStringLiteral("party-1"), {second}));
  PurchaseLine third = row(QStringLiteral("l3"), kYarn, 1);
  third.salePrice = 16;
  if (c.secondPurchase) applyRow(QStringLiteral("p1"), third);

  takeBack(QStringLiteral("p1"), first);

  const std::optional<Item> item = liveItem(kYarn);
  // A deleted item is not returned as live, so an empty result stands for the deletion.
  EXPECT_EQ(!item, c.itemDeleted);
  if (item) {
    EXPECT_DOUBLE_EQ(item->price, c.expectedPrice);
    for (const ItemPriceEntry& entry : item->priceHistory) EXPECT_NE(entry.purchaseLineId, "l1");
  }
  const QList<StockMovement> journal = journalOf(store(), QStringLiteral("p1"));
  // In the second case p1 has stock-ins for both l1 and l3; the one for l3 must stay as it is.
  EXPECT_EQ(count(journal, StockMovementType::reversal), 1) << "only the taken row's stock-in is reversed";
  expectNoDrift(kYarn);
}

INSTANTIATE_TEST_SUITE_P(Rows, TakeBackTest,
                         ::testing::Values(TakeBackCase{"onlyRowDeletesItem", false, true, 0},
                                           TakeBackCase{"priceFallsBackToNewestEntryLeft", true, false, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

// A saved sale line that names an emptied item keeps it, at quantity 0.
TEST_F(BuyingTest, AnEmptiedItemASaleNamesStays) {
  PurchaseLine line = row(QStringLiteral("l1"), kYarn, 10);
  buy(purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"), {line}));
  SaleLine named = SaleLine::create();
  named.itemName = QStringLiteral("cotton yarn");
  named.isSaved = true;
  Sale sale = Sale::create();
  sale.lines = {named};
  // The sale is put straight into memory and not sold through the operations, so it takes no
  // stock. Taking the row back empties the item just as in onlyRowDeletesItem, and the saved line
  // alone makes the difference.
  state->sales.append(sale);
  takeBack(QStringLiteral("p1"), line);
  const std::optional<Item> item = liveItem(kYarn);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->quantity, 0);
}

struct RightCase {
  const char* name;
  QStringList granted;
  bool allowed;
};

class RowRightTest : public BuyingTest, public ::testing::WithParamInterface<RightCase> {};

// Putting a row into stock and taking it back are parts of saving a purchase: either purchase
// right allows them, nothing else does.
TEST_P(RowRightTest, RowStockNeedsAPurchaseRight) {
  const RightCase& c = GetParam();
  PurchaseLine line = row(QStringLiteral("l1"), kYarn, 10);
  buy(purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"), {line}));
  // The rights are narrowed only after the purchase is in stock; done earlier, the "neither"
  // session would be refused while setting up.
  session.grantedPermissions = QSet<QString>(c.granted.begin(), c.granted.end());

  PurchaseLine more = line;
  more.quantity = 12;
  // Tells whether the call was refused. The message names purchases.update even though
  // purchases.create would also do. An exception of another type is not caught and fails the test.
  const auto denied = [&](auto run) {
    try {
      run();
      return false;
    } catch (const StateError& error) {
      EXPECT_EQ(error.message(), "Permission denied: purchases.update");
      return true;
    }
  };
  // The four calls run one after another on the same row, so in an allowed session each starts
  // from what the one before left.
  EXPECT_EQ(denied([&] { applyRow(QStringLiteral("p1"), more); }), !c.allowed);
  EXPECT_EQ(denied([&] {
              runTask(state->purchaseInventory.deleteBatchesForPurchaseRow(line.lineId, kYarn, QStringLiteral("p1")));
            }),
            !c.allowed);
  EXPECT_EQ(denied([&] {
              runTask(state->purchaseInventory.subtractOrRemoveItemFromPurchase(kYarn, QStringLiteral("p1"),
                                                                                line.lineId, 10));
            }),
            !c.allowed);
  EXPECT_EQ(denied([&] {
              runTask(state->purchaseExpenseLinks.deleteExpenseLinesForPurchaseRow(QStringLiteral("p1"), line.lineId));
            }),
            !c.allowed);
  if (!c.allowed) {
    // Still the 10 first bought: neither the 12 of the refused apply nor 0 from the refused
    // removal.
    EXPECT_DOUBLE_EQ(batchStock(kYarn), 10) << "a refused write changed stock";
  }
  expectNoDrift(kYarn);
}

// The "neither" session holds rights close to the needed ones: deleting purchases or creating
// items does not extend to a row's stock.
INSTANTIATE_TEST_SUITE_P(Sessions, RowRightTest,
                         ::testing::Values(RightCase{"create", {"purchases.create"}, true},
                                           RightCase{"update", {"purchases.update"}, true},
                                           RightCase{"neither", {"purchases.delete", "items.create"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same item is asked about twice, so the price entry alone turns the answer. An entry with a
// purchase id is enough, even with blanks around the id.
TEST_F(BuyingTest, ManagedItemsCarryAPurchase) {
  Item manual = Item::create(QStringLiteral("General"), QStringLiteral("Tea"), 5, 1);
  EXPECT_FALSE(PurchaseInventory::isPurchaseManagedItem(manual));
  ItemPriceEntry entry = ItemPriceEntry::create();
  entry.purchaseId = QStringLiteral(" p9 ");
  manual.addPriceEntry(entry);
  EXPECT_TRUE(PurchaseInventory::isPurchaseManagedItem(manual));
}

}  // namespace
