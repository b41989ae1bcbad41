// The stock-outs of a sale version that lost to another device's version are reversed once, under
// the same id wherever that happens; those a sale still holds, or may still hold, are left alone.

#include "state/stale_stock_outs.h"

#include <gtest/gtest.h>

#include <QSet>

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

// The sale's version names a stock-out that was reversed since: another device's edit reversed it
// and took the stock again under new entries, or this device reversed it while it still held an
// older version of the sale. Live entries the version does not name stand in for it up to its
// quantity, every device keeping the same ones; what they leave is taken out again. Either way the
// journal ends holding what the version took, and a second pass over it changes nothing.
struct StandInCase {
  const char* name;
  // The ids and quantities of the live entries the sale's version does not name.
  QList<std::pair<QString, double>> unnamed;
  QStringList reversedIds;
  double retaken;
};

class StandInStockOuts : public ::testing::TestWithParam<StandInCase> {};

// The quantity of the sale's stock-outs that no entry reverses.
double liveStockOuts(const QList<StockMovement>& journal) {
  QSet<QString> reversed;
  for (const StockMovement& entry : journal) reversed.insert(entry.reversesMovementId);
  double out = 0;
  for (const StockMovement& entry : journal)
    if (entry.type == StockMovementType::stockOut && !reversed.contains(entry.movementId)) out += entry.quantity;
  return out;
}

QList<StockMovement> correctionsOf(const Sale& sale, const QList<StockMovement>& journal) {
  StockJournal held;
  QHash<QString, StockMovement> whole;
  for (const StockMovement& entry : journal) {
    held.append(entry);
    whole.insert(entry.movementId, entry);
  }
  return stockOutCorrections(stockOutsNoSaleHolds({sale}, held), whole);
}

TEST_P(StandInStockOuts, LeaveTheJournalHoldingWhatTheVersionTook) {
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

  QList<StockMovement> firstCorrections;
  for (bool reverseOrder : {false, true}) {
    QList<StockMovement> seen = journal;
    if (reverseOrder) std::reverse(seen.begin(), seen.end());
    const QList<StockMovement> corrections = correctionsOf(sale, seen);
    QStringList reversedIds;
    double retaken = 0;
    for (const StockMovement& correction : corrections) {
      if (correction.type == StockMovementType::reversal) reversedIds << correction.reversesMovementId;
      if (correction.type == StockMovementType::stockOut) {
        retaken += correction.quantity;
        EXPECT_EQ(correction.sourceId, sale.saleId);
        EXPECT_EQ(correction.productName, "Rice");
        EXPECT_EQ(correction.relatedBatchId, "b1");
      }
    }
    reversedIds.sort();
    const char* order = reverseOrder ? "journal read backwards" : "journal in order";
    EXPECT_EQ(reversedIds, c.reversedIds) << order;
    EXPECT_DOUBLE_EQ(retaken, c.retaken) << order;

    const QList<StockMovement> corrected = seen + corrections;
    EXPECT_DOUBLE_EQ(liveStockOuts(corrected), line.quantity) << order;
    EXPECT_TRUE(correctionsOf(sale, corrected).isEmpty()) << order << ": a second pass corrects nothing";
    if (reverseOrder) {
      // Another device seeing the same books writes the same rows.
      ASSERT_EQ(corrections.size(), firstCorrections.size());
      for (qsizetype k = 0; k < corrections.size(); ++k)
        EXPECT_TRUE(std::any_of(firstCorrections.cbegin(), firstCorrections.cend(), [&](const StockMovement& first) {
          return first.movementId == corrections[k].movementId && first.quantity == corrections[k].quantity;
        }));
    }
    firstCorrections = corrections;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StandInStockOuts,
    ::testing::Values(StandInCase{"oneEntryTakingTheSame", {{QStringLiteral("m-b"), 2}}, {}, 0},
                      StandInCase{"twoEntriesTakingTheSame",
                                  {{QStringLiteral("m-c"), 2}, {QStringLiteral("m-b"), 2}},
                                  {QStringLiteral("m-c")},
                                  0},
                      StandInCase{"entriesSplitAcrossBatches",
                                  {{QStringLiteral("m-b"), 1}, {QStringLiteral("m-c"), 1}},
                                  {},
                                  0},
                      StandInCase{"anEntryTakingMore", {{QStringLiteral("m-b"), 3}}, {QStringLiteral("m-b")}, 2},
                      StandInCase{"anEntryTakingLess", {{QStringLiteral("m-b"), 1.5}}, {}, 0.5},
                      StandInCase{"noEntryStandingIn", {}, {}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
