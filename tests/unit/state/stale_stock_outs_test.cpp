// The stock-outs of a sale version that lost to another device's version are reversed once, under
// the same id wherever that happens; those a sale still holds, or may still hold, are left alone.

#include "state/stale_stock_outs.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

StockMovement saleStockOut(const QString& id, const QString& saleId) {
  StockMovement entry = StockMovement::create();
  entry.movementId = id;
  entry.type = StockMovementType::stockOut;
  entry.sourceType = StockMovementSourceType::sale;
  entry.sourceId = saleId;
  entry.productName = QStringLiteral("Rice");
  entry.relatedBatchId = QStringLiteral("b1");
  entry.quantity = 2;
  return entry;
}

enum class SaleState { applied, deleted, unapplied, notHeld, allocationWithoutEntry };

struct StaleCase {
  const char* name;
  SaleState sale;
  // The id of the stock-out the sale's line names ("" none).
  const char* heldEntry;
  bool alreadyReversed;
  bool reversed;
};

class StaleStockOuts : public ::testing::TestWithParam<StaleCase> {};

TEST_P(StaleStockOuts, AreReversedOnlyWhenNoVersionOfTheSaleHoldsThem) {
  const StaleCase& c = GetParam();
  Sale sale = Sale::create();
  sale.saleId = QStringLiteral("s1");
  sale.stockApplied = c.sale != SaleState::unapplied;
  sale.deleted = c.sale == SaleState::deleted;
  SaleLine line = SaleLine::create();
  line.itemName = QStringLiteral("Rice");
  line.quantity = 2;
  line.isSaved = true;
  StockBatchAllocation allocation;
  allocation.batchId = QStringLiteral("b1");
  allocation.quantity = 2;
  allocation.movementId = c.sale == SaleState::allocationWithoutEntry ? QString() : QString::fromUtf8(c.heldEntry);
  line.stockBatchAllocations = {allocation};
  sale.lines = {line};
  const QList<Sale> sales = c.sale == SaleState::notHeld ? QList<Sale>() : QList<Sale>{sale};

  const StockMovement entry = saleStockOut(QStringLiteral("m-old"), sale.saleId);
  StockJournal journal;
  // Held twice, as a write that stores it again under its own id leaves it: reversed once.
  journal.append(entry);
  journal.append(entry);
  if (c.alreadyReversed) {
    StockMovement reversal = StockMovement::create();
    reversal.type = StockMovementType::reversal;
    reversal.reversesMovementId = QStringLiteral("m-old");
    journal.append(reversal);
  }

  const QList<StaleStockOut> stale = stockOutsNoSaleHolds(sales, journal).entries;
  ASSERT_EQ(stale.size(), c.reversed ? 1 : 0);
  if (!c.reversed) return;
  EXPECT_EQ(stale.first().movementId, "m-old");
  EXPECT_EQ(stale.first().saleId, "s1");
  const StockMovement reversal = reversalOfStaleStockOut(entry);
  EXPECT_EQ(reversal.type, StockMovementType::reversal);
  EXPECT_EQ(reversal.reversesMovementId, "m-old");
  EXPECT_EQ(reversal.quantity, 2);
  EXPECT_EQ(reversal.relatedBatchId, "b1");
  EXPECT_EQ(reversal.sourceId, "s1");
  // Another device reversing the same entry writes the same row.
  EXPECT_EQ(reversalOfStaleStockOut(entry).movementId, reversal.movementId);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaleStockOuts,
    ::testing::Values(StaleCase{"entryOfTheVersionThatLost", SaleState::applied, "m-new", false, true},
                      StaleCase{"entryTheSaleHolds", SaleState::applied, "m-old", false, false},
                      StaleCase{"entryReversedAlready", SaleState::applied, "m-new", true, false},
                      StaleCase{"entryOfADeletedSale", SaleState::deleted, "m-old", false, true},
                      StaleCase{"staffEditWaitingForItsStock", SaleState::unapplied, "", false, false},
                      StaleCase{"saleNotHeldHereYet", SaleState::notHeld, "m-new", false, false},
                      StaleCase{"allocationNamingNoEntry", SaleState::allocationWithoutEntry, "", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A device edited the sale: it reversed the stock-out the sale named and took the stock again under
// new entries, while the version that won still names the reversed one. The new entries stand in
// for it up to its quantity; every device keeps the same ones.
struct StandInCase {
  const char* name;
  // The ids and quantities of the live entries the sale's version does not name.
  QList<std::pair<QString, double>> unnamed;
  QStringList reversedIds;
};

class StandInStockOuts : public ::testing::TestWithParam<StandInCase> {};

TEST_P(StandInStockOuts, AreKeptForAReversedEntryTheSaleStillNames) {
  const StandInCase& c = GetParam();
  Sale sale = Sale::create();
  sale.saleId = QStringLiteral("s1");
  sale.stockApplied = true;
  SaleLine line = SaleLine::create();
  line.itemName = QStringLiteral("Rice");
  line.quantity = 2;
  line.isSaved = true;
  StockBatchAllocation allocation;
  allocation.batchId = QStringLiteral("b1");
  allocation.quantity = 2;
  allocation.movementId = QStringLiteral("m-named");
  line.stockBatchAllocations = {allocation};
  sale.lines = {line};

  QList<StockMovement> journal{saleStockOut(QStringLiteral("m-named"), sale.saleId)};
  StockMovement editReversal = StockMovement::create();
  editReversal.type = StockMovementType::reversal;
  editReversal.reversesMovementId = QStringLiteral("m-named");
  journal.append(editReversal);
  for (const auto& [id, quantity] : c.unnamed) {
    StockMovement entry = saleStockOut(id, sale.saleId);
    entry.quantity = quantity;
    journal.append(entry);
  }

  for (bool reverseOrder : {false, true}) {
    QList<StockMovement> seen = journal;
    if (reverseOrder) std::reverse(seen.begin(), seen.end());
    StockJournal held;
    QHash<QString, StockMovement> whole;
    for (const StockMovement& entry : std::as_const(seen)) {
      held.append(entry);
      whole.insert(entry.movementId, entry);
    }
    QStringList reversedIds;
    for (const StockMovement& reversal : reversalsOfStaleStockOuts(stockOutsNoSaleHolds({sale}, held), whole))
      reversedIds << reversal.reversesMovementId;
    reversedIds.sort();
    EXPECT_EQ(reversedIds, c.reversedIds) << (reverseOrder ? "journal read backwards" : "journal in order");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StandInStockOuts,
    ::testing::Values(StandInCase{"oneEntryTakingTheSame", {{QStringLiteral("m-b"), 2}}, {}},
                      StandInCase{"twoEntriesTakingTheSame",
                                  {{QStringLiteral("m-c"), 2}, {QStringLiteral("m-b"), 2}},
                                  {QStringLiteral("m-c")}},
                      StandInCase{"entriesSplitAcrossBatches",
                                  {{QStringLiteral("m-b"), 1}, {QStringLiteral("m-c"), 1}},
                                  {}},
                      StandInCase{"anEntryTakingMore", {{QStringLiteral("m-b"), 3}}, {QStringLiteral("m-b")}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
