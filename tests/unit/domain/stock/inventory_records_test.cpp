/*
 * Checks the rules built into the stock and item records: what a batch derives from its total and
 * remainder, which movements are outbound, how an item finds its previous price, and which way an
 * edit changed a quantity. Records are filled by hand or through their create functions and then
 * asked for the derived values. Price entries are ranked by time stamp, so the PriceHistory
 * fixture replaces the clock's source with one that advances a second per reading, and resets it
 * after each test.
 */
#include "records/item.h"
#include "records/item_edit_history.h"
#include "records/stock_batch.h"
#include "records/stock_movement.h"
#include "stock_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {


// Consumed is total minus remaining without a lower limit, so a total of 0 with 3 remaining gives
// -3. The percentage is a fraction, 7.5 / 10 = 0.75, and is 0 for a zero or negative total, where
// dividing would make no sense.
TEST(StockBatchRecord, derivedValues) {
  struct Case {
    double total, remaining;
    bool deleted;
    double consumed, percent;
    bool fullyConsumed, available;
  };
  // The last two flags are not opposites: the deleted batch with 5 left is neither fully consumed
  // nor available. A remainder of 0.0005 already counts as used up, while 0.002 is still stock.
  const QList<Case> cases{
      {10, 2.5, false, 7.5, 0.75, false, true},     {0, 3, false, -3, 0, false, true},
      {-4, 0, false, -4, 0, true, false},           {1, 0.0005, false, 0.9995, 0.9995, true, false},
      {1, 0.002, false, 0.998, 0.998, false, true}, {5, 5, true, 0, 0, false, false},
  };
  for (const auto& c : cases) {
    StockBatch b = stockBatch("b", "Ink", c.remaining, 1, 1, c.total);
    b.deleted = c.deleted;
    EXPECT_EQ(b.consumedQuantity(), c.consumed) << c.total << "/" << c.remaining;
    EXPECT_EQ(b.consumptionPercent(), c.percent) << c.total << "/" << c.remaining;
    EXPECT_EQ(b.isFullyConsumed(), c.fullyConsumed) << c.total << "/" << c.remaining;
    EXPECT_EQ(b.isAvailable(), c.available) << c.total << "/" << c.remaining;
  }
  // An unknown remainder must answer no to both questions, so that it is neither offered for sale
  // nor taken as used up.
  const StockBatch unknown = stockBatch("n", "Ink", kNaN, 1, 1, 5);
  EXPECT_FALSE(unknown.isFullyConsumed());
  EXPECT_FALSE(unknown.isAvailable());
}

TEST(StockBatchRecord, textFormAndNewBatch) {
  StockBatch b = stockBatch("b1", "Ink", 2.5, 1, 1, 5);
  b.sourceType = StockSourceType::manualAdd;
  b.sourceId = "manual_17";
  EXPECT_EQ(b.toString(), "StockBatch(id: b1, product: Ink, remaining: 2.5/5.0, source: manualAdd#manual_17)");

  // Has to come before create(), which takes both stamps from the clock.
  FixedClock clock;
  const StockBatch fresh = StockBatch::create();
  EXPECT_EQ(fresh.batchId.size(), 36);
  EXPECT_EQ(fresh.createdAt, clock.at());
  EXPECT_EQ(fresh.updatedAt, clock.at());
  EXPECT_EQ(fresh.id, kAutoIncrementId);
}

// Only stockOut and adjustmentOut are outbound. A reversal is not, and the type alone is set here,
// without naming the movement it reverses.
TEST(StockMovementRecord, outboundTypesAndDefaults) {
  const QList<std::pair<StockMovementType, bool>> cases{{StockMovementType::stockIn, false},
                                                        {StockMovementType::stockOut, true},
                                                        {StockMovementType::adjustmentIn, false},
                                                        {StockMovementType::adjustmentOut, true},
                                                        {StockMovementType::reversal, false}};
  for (const auto& [type, outbound] : cases) {
    StockMovement m;
    m.type = type;
    EXPECT_EQ(m.isOutbound(), outbound) << stockMovementTypeName(type).toStdString();
  }
  FixedClock clock;
  const StockMovement m = StockMovement::create();
  EXPECT_EQ(m.movementId.size(), 36);
  EXPECT_EQ(m.occurredAt, clock.at());
  EXPECT_EQ(m.createdAt, clock.at());
  EXPECT_EQ(m.updatedAt, clock.at());
  EXPECT_TRUE(m.itemId.isEmpty() && m.sourceLineId.isEmpty() && m.reversesMovementId.isEmpty() &&
              m.commandUuid.isEmpty());
  EXPECT_EQ(m.unitSalePrice, 0);
}

// Sets no time stamp, so in the PriceHistory tests the ranking of entries follows from the clock
// and the order of the calls.
ItemPriceEntry entry(const QString& purchase, const QString& line, double price) {
  ItemPriceEntry e;
  e.purchaseId = purchase;
  e.purchaseLineId = line;
  e.price = price;
  return e;
}

// Each addition is stamped by the clock; advancing it keeps the order of addition visible.
class PriceHistory : public ::testing::Test {
protected:
  void SetUp() override {
    // The lambda holds this and writes tick_, so it must not stay installed once the fixture
    // object is gone. The first reading is one second past midnight.
    Clock::setSource([this] { return DateTime::local(2024, 1, 1).addSeconds(++tick_); });
  }
  // Runs even when a test stops at an ASSERT, so the ticking source does not reach later tests.
  void TearDown() override { Clock::reset(); }
  int tick_ = 0;
};

// After 10 and 12 the previous price is 10, and with no entries there is none at all.
TEST_F(PriceHistory, keepsOneEntryPerPurchaseLineLatestLast) {
  Item item = Item::create("Paint", "Red", 10, 1);
  EXPECT_EQ(item.previousPrice(), std::nullopt);
  item.addPriceEntry(entry("P1", "L1", 10));
  item.addPriceEntry(entry("P1", "L2", 12));
  EXPECT_EQ(item.previousPrice(), 10);
  const QList<ItemPriceEntry> heldBefore = item.priceHistory;

  // The same purchase line again: its old entry goes and the new one is added at the end, leaving
  // L2 at 12 and L1 at 11. The count stays 2, and 12 is now the second newest.
  item.addPriceEntry(entry("P1", "L1", 11));
  ASSERT_EQ(item.priceHistory.size(), 2);
  EXPECT_EQ(item.priceHistory[0].purchaseLineId, "L2");
  EXPECT_EQ(item.priceHistory[1].price, 11);
  EXPECT_EQ(item.previousPrice(), 12);
  EXPECT_EQ(heldBefore.size(), 2);  // a list held from before is not changed
  EXPECT_EQ(heldBefore[0].price, 10);
  // The history does not feed the item's own price, which stays at the value given to create().
  EXPECT_EQ(item.price, 10);
}

// The previous price is the second newest entry's, whatever the order of the list; among entries
// of the same time, the earlier one in the list counts as the newer.
TEST(PreviousPrice, isTheSecondNewestEntrysPriceWithTiesInListOrder) {
  struct Case {
    QList<std::pair<int, double>> entries;  // (seconds, price) in list order
    double previous;
  };
  // In the third row two entries share time 2: the first counts as newest, so the other, at 20, is
  // the previous one. In the fifth, 5 is newest at time 3, and of the two at time 1 the earlier
  // listed, 6, comes next.
  const QList<Case> cases{
      {{{1, 10}, {3, 30}, {2, 20}}, 20},
      {{{3, 30}, {2, 20}, {1, 10}}, 20},
      {{{2, 10}, {2, 20}, {1, 30}}, 20},
      {{{1, 30}, {2, 10}, {2, 20}}, 20},
      {{{3, 5}, {1, 6}, {1, 7}}, 6},
      {{{1, 6}, {3, 5}, {1, 7}}, 6},
      {{{2, 1}, {1, 2}}, 2},
      {{{1, 1}, {1, 2}}, 2},
  };
  for (const Case& c : cases) {
    Item item = Item::create("Paint", "Red", 10, 1);
    for (const auto& [seconds, price] : c.entries) {
      ItemPriceEntry e;
      e.timestamp = DateTime::local(2024, 1, 1).addSeconds(seconds);
      e.price = price;
      // Appended directly, because addPriceEntry keeps one entry per purchase line and these all
      // carry the same default ids.
      item.priceHistory.append(e);
    }
    EXPECT_EQ(item.previousPrice(), c.previous) << c.entries.size() << " entries, first price " << c.entries[0].second;
  }
}

// The newest remaining price comes back even when nothing matched, as with P9. An empty line id
// removes the whole purchase, and with no entries left the result is 0. As with additions, the
// item's own price stays put.
TEST_F(PriceHistory, removesAPurchaseOrOneLineAndReturnsTheNewestPriceLeft) {
  Item item = Item::create("Paint", "Red", 10, 1);
  item.addPriceEntry(entry("P1", "L1", 10));
  item.addPriceEntry(entry("P2", "L1", 14));
  item.addPriceEntry(entry("P1", "L2", 12));
  EXPECT_EQ(item.removePriceEntry("P9", ""), 12);
  EXPECT_EQ(item.priceHistory.size(), 3);
  EXPECT_EQ(item.removePriceEntry("P1", "L2"), 14);
  EXPECT_EQ(item.priceHistory.size(), 2);
  EXPECT_EQ(item.removePriceEntry("P1", ""), 14);
  EXPECT_EQ(item.priceHistory.size(), 1);
  EXPECT_EQ(item.removePriceEntry("P2", "L1"), 0);
  EXPECT_TRUE(item.priceHistory.isEmpty());
  EXPECT_EQ(item.price, 10);
}

// Equal or unknown quantities are neither an increase nor a decrease, so a no from one method does
// not mean a yes from the other.
TEST(ItemEditHistoryRecord, deltas) {
  struct Case {
    double previous, next;
    bool increase, decrease;
  };
  const QList<Case> cases{{5, 8, true, false}, {4, 4, false, false}, {8, 5, false, true}, {kNaN, 5, false, false}};
  for (const auto& c : cases) {
    ItemEditHistory h;
    h.previousQuantity = c.previous;
    h.newQuantity = c.next;
    h.previousPrice = 10;
    h.newPrice = 12;
    EXPECT_EQ(h.isQuantityIncrease(), c.increase) << c.previous << "->" << c.next;
    EXPECT_EQ(h.isQuantityDecrease(), c.decrease) << c.previous << "->" << c.next;
    EXPECT_EQ(h.priceDelta(), 2);
  }
  ItemEditHistory h;
  // NaN carries through the subtraction, so an unknown quantity gives an unknown delta and not 0.
  h.previousQuantity = kNaN;
  EXPECT_TRUE(std::isnan(h.quantityDelta()));
}

}  // namespace
