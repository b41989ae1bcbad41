/*
 * Covers carrying out allocations on a list of batches and undoing them. Applying lowers the
 * remainders, but throws a StateError and leaves the list alone when an allocation is unusable,
 * names an absent batch or asks for too much. Reverting raises the remainders up to each batch's
 * total and returns the ids it could not find. Refusals run as tables that pair a list of
 * allocations with the expected message, and a round trip feeds one plan through both operations.
 * Tests that look for a new time stamp create a FixedClock first.
 */
#include "base/errors.h"
#include "domain/stock_allocation_service.h"
#include "stock_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {


// The cost has a default because it plays no part in moving stock in these tests; it shows up only
// in the messages about a blank batch id.
StockBatchAllocation take(const QString& batchId, double quantity, double cost = 10) {
  return StockBatchAllocation{.batchId = batchId, .quantity = quantity, .costPrice = cost};
}

// Without the last argument a batch's total equals its remainder, so a and b start full and can
// take nothing back. Only c, at 9 of 10, has room.
QList<StockBatch> threeBatches() {
  return {stockBatch("a", "Ink", 5, 10, 1), stockBatch("b", "Ink", 2.5, 11, 2), stockBatch("c", "Ink", 9, 12, 3, 10)};
}

// The error text an operation throws, or "" when it does not throw.
QString thrownMessage(const std::function<void()>& operation) {
  // Only StateError is turned into text. Another exception type passes through and fails the test
  // instead of being mistaken for a refusal.
  try {
    operation();
  } catch (const StateError& error) {
    return error.message();
  }
  return {};
}

// The time stamp is compared as well, so a batch that was stamped while its stock was put back
// would still show up. The lists must not hold NaN, which never equals itself. ASSERT_EQ needs a
// function returning void, and a failure there leaves only this helper, not the calling test.
void expectUnchanged(const QList<StockBatch>& batches, const QList<StockBatch>& before) {
  ASSERT_EQ(batches.size(), before.size());
  for (qsizetype i = 0; i < batches.size(); ++i) {
    EXPECT_EQ(batches[i].remainingQuantity, before[i].remainingQuantity) << batches[i].batchId.toStdString();
    EXPECT_EQ(batches[i].updatedAt, before[i].updatedAt) << batches[i].batchId.toStdString();
  }
}

// Created on the first call and reused after that. Each test passes in its own list of batches,
// which is what the operations change.
const StockAllocationService& engine() {
  static const StockAllocationService allocation;
  return allocation;
}

// The message is matched whole, so a row also fixes how numbers are written: 5 as 5.0, and NaN and
// Infinity as words.
struct RefusedApply {
  const char* name;
  QList<StockBatchAllocation> allocations;
  QString message;
};

class ApplyRefused : public ::testing::TestWithParam<RefusedApply> {};

// A refused allocation anywhere in the list leaves every batch as it was.
TEST_P(ApplyRefused, leavesEveryBatchAsItWas) {
  FixedClock clock;
  QList<StockBatch> batches = threeBatches();
  const QList<StockBatch> before = batches;
  // The lambda captures by reference, so the refused operation works on the very list that is
  // checked afterwards and not on a copy.
  EXPECT_EQ(thrownMessage([&] { engine().applyAllocationsToBatches(GetParam().allocations, batches); }),
            GetParam().message);
  expectUnchanged(batches, before);
}

// Several rows put a good take before the bad one, so applying while still checking would be
// caught with batch a already lowered. Takes of one batch add up: a holds 5, the first take of 3
// leaves 2, and the later 2.5 is refused against 2.0 although it would fit into 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyRefused,
    ::testing::Values(
        RefusedApply{
            "overdrawBeyondTolerance", {take("a", 5.002)}, "Failed to consume 5.002 from batch a (remaining: 5.0)"},
        RefusedApply{"missingBatchAfterAGoodOne", {take("a", 2), take("zz", 1)}, "Batch zz not found for allocation"},
        RefusedApply{"twoTakesOfOneBatchTogetherTooMuch",
                     {take("a", 3), take("b", 1), take("a", 2.5)},
                     "Failed to consume 2.5 from batch a (remaining: 2.0)"},
        RefusedApply{"zeroQuantity",
                     {take("a", 1), take("b", 0)},
                     "StockBatchAllocation has invalid quantity for allocation application: 0.0"},
        RefusedApply{"notANumberQuantity",
                     {take("a", 1), take("b", kNaN)},
                     "StockBatchAllocation has invalid quantity for allocation application: NaN"},
        RefusedApply{"infiniteQuantity",
                     {take("a", kInf)},
                     "StockBatchAllocation has invalid quantity for allocation application: Infinity"},
        RefusedApply{"blankBatchId",
                     {take("a", 1), take("  ", 2, 7.5)},
                     "StockBatchAllocation is missing batchId for allocation application: qty=2.0, cost=7.5"}),
    [](const auto& info) { return std::string(info.param.name); });

// Batch a holds 5 and gives 5.0005; the -0.0005 left over is within the tolerance and becomes
// exactly 0. Batch b gives 1 and then 0.5 out of 2.5, leaving 1. The id " a " still finds a, so
// blanks around ids are ignored. Batch c is not named and keeps its old stamp.
TEST(ApplyAllocations, roundsRemaindersWithinToleranceToZeroAndStampsNow) {
  FixedClock clock;
  QList<StockBatch> batches = threeBatches();
  EXPECT_TRUE(engine().applyAllocationsToBatches({take(" a ", 5.0005), take("b", 1), take("b", 0.5)}, batches));
  EXPECT_EQ(batches[0].remainingQuantity, 0.0);
  EXPECT_EQ(batches[1].remainingQuantity, 1.0);
  EXPECT_EQ(batches[2].remainingQuantity, 9.0);
  EXPECT_EQ(batches[0].updatedAt, clock.at());
  EXPECT_EQ(batches[1].updatedAt, clock.at());
  EXPECT_NE(batches[2].updatedAt, clock.at());
}

// Comparisons with NaN are false, so a check that only asked whether the remainder is too small
// would let this take through. The refusal must also leave the NaN in place and not turn it into a
// number.
TEST(ApplyAllocations, refusesABatchWhoseRemainderIsNotANumber) {
  QList<StockBatch> batches{stockBatch("n", "Ink", kNaN, 1, 1, 5)};
  EXPECT_EQ(thrownMessage([&] { engine().applyAllocationsToBatches({take("n", 1)}, batches); }),
            "Failed to consume 1.0 from batch n (remaining: NaN)");
  EXPECT_TRUE(std::isnan(batches[0].remainingQuantity));
}

// The returned list holds ids that were not found. It stays empty here even though the cap keeps b
// from gaining anything and lets c gain only 1 of its 3.
TEST(RevertAllocations, givesBackUpToTheTotal) {
  FixedClock clock;
  QList<StockBatch> batches = threeBatches();
  EXPECT_TRUE(engine().revertAllocationsFromBatches({take("c", 3), take("b", 1)}, batches).isEmpty());
  EXPECT_EQ(batches[2].remainingQuantity, 10.0);  // 9 + 3 capped at the total of 10
  EXPECT_EQ(batches[1].remainingQuantity, 2.5);   // already full
  EXPECT_EQ(batches[2].updatedAt, clock.at());
}

// Unlike applying, reverting goes on past an absent batch: a goes from 1 to 3, and b, listed after
// the first absent id, from 0 to 4. The absent ids come back trimmed and in list order.
TEST(RevertAllocations, reportsMissingBatchesAndStillGivesBackTheOthers) {
  QList<StockBatch> batches{stockBatch("a", "Ink", 1, 10, 1, 5), stockBatch("b", "Ink", 0, 10, 2, 4)};
  const QStringList missing =
      engine().revertAllocationsFromBatches({take("a", 2), take(" gone ", 1), take("b", 4), take("gone2", 1)}, batches);
  EXPECT_EQ(missing, (QStringList{"gone", "gone2"}));
  EXPECT_EQ(batches[0].remainingQuantity, 3.0);
  EXPECT_EQ(batches[1].remainingQuantity, 4.0);
}

// Quantities of 0 and NaN are passed over, whereas a negative or infinite one makes the whole
// revert fail. The entry with an empty id gets by because its quantity is 0; with a quantity of 1,
// a blank id is refused. Batch b skips its NaN entry and still gains 2.
TEST(RevertAllocations, lostQuantitiesGiveNothingBackWithoutStoppingTheRest) {
  QList<StockBatch> batches{stockBatch("a", "Ink", 1, 10, 1, 5), stockBatch("b", "Ink", 0, 10, 2, 4)};
  EXPECT_TRUE(engine()
                  .revertAllocationsFromBatches({take("a", 0), take("b", kNaN), take("b", 2), take("", 0)}, batches)
                  .isEmpty());
  EXPECT_EQ(batches[0].remainingQuantity, 1.0);
  EXPECT_EQ(batches[1].remainingQuantity, 2.0);
}

struct RefusedRevert {
  const char* name;
  QList<StockBatchAllocation> allocations;
  QString message;
};

class RevertRefused : public ::testing::TestWithParam<RefusedRevert> {};

// The whole list is checked before anything is given back.
TEST_P(RevertRefused, changesNothing) {
  // At 1 of 5 there is room for the good take of 2 that opens each row. Had it been given back
  // before the bad entry was met, the remainder would read 3.
  QList<StockBatch> batches{stockBatch("a", "Ink", 1, 10, 1, 5)};
  const QList<StockBatch> before = batches;
  EXPECT_EQ(thrownMessage([&] { engine().revertAllocationsFromBatches(GetParam().allocations, batches); }),
            GetParam().message);
  expectUnchanged(batches, before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RevertRefused,
    ::testing::Values(RefusedRevert{"negativeQuantity",
                                    {take("a", 2), take("a", -1)},
                                    "StockBatchAllocation has invalid quantity for allocation reversion: -1.0"},
                      RefusedRevert{"infiniteQuantity",
                                    {take("a", 2), take("a", kInf)},
                                    "StockBatchAllocation has invalid quantity for allocation reversion: Infinity"},
                      RefusedRevert{
                          "blankBatchId",
                          {take("a", 2), take(" ", 1, 3)},
                          "StockBatchAllocation is missing batchId for allocation reversion: qty=1.0, cost=3.0"}),
    [](const auto& info) { return std::string(info.param.name); });

// The lists run in parallel: entry i of both describes batch i. They must be equally long, because
// the test loops over remainders and indexes totals with the same i.
struct RoundTrip {
  const char* name;
  QList<double> remainders;
  QList<double> totals;
  double request;
};

class ApplyRevertRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Consuming and then giving back the same allocations restores every batch exactly.
TEST_P(ApplyRevertRoundTrip, restoresEveryBatchExactly) {
  const RoundTrip& c = GetParam();
  QList<StockBatch> batches;
  // Batch i is dated day i + 1, so list order is also the order in which the plan takes stock.
  for (qsizetype i = 0; i < c.remainders.size(); ++i)
    batches.append(stockBatch(QStringLiteral("b%1").arg(i), "Flour", c.remainders[i], 1 + i, int(i) + 1, c.totals[i]));
  const QList<StockBatch> before = batches;

  const auto plan = engine().allocateFifo(batches, "flour", c.request);
  // A failed plan has no allocations, and applying and reverting nothing would pass the comparison
  // below without testing anything, so the test ends here.
  ASSERT_TRUE(plan.success()) << plan.error().value_or(QString()).toStdString();
  ASSERT_TRUE(engine().applyAllocationsToBatches(plan.allocations(), batches));
  EXPECT_TRUE(engine().revertAllocationsFromBatches(plan.allocations(), batches).isEmpty());
  // Compared without a tolerance although doubles can round. In fullBatches, 7.3 takes 3 and about
  // 4.3, leaving about 0.7 of the second batch, and giving that back must yield exactly 5.
  for (qsizetype i = 0; i < batches.size(); ++i)
    EXPECT_EQ(batches[i].remainingQuantity, before[i].remainingQuantity) << i;
}

// In partlyConsumedBatches, 6.25 takes 2 and 4.25, and the totals of 2.5 and 6 lie above the old
// remainders, so the cap cannot hide having given back too much. In everything, 0.75 + 1.5 + 3 =
// 5.25 empties all three batches.
INSTANTIATE_TEST_SUITE_P(Cases, ApplyRevertRoundTrip,
                         ::testing::Values(RoundTrip{"fullBatches", {3, 5, 2.5}, {3, 5, 2.5}, 7.3},
                                           RoundTrip{"partlyConsumedBatches", {2, 4.5, 10}, {2.5, 6, 10}, 6.25},
                                           RoundTrip{"everything", {0.75, 1.5, 3}, {1, 1.5, 3}, 5.25},
                                           RoundTrip{"oneBatchPartly", {8, 8}, {8, 8}, 3.5}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
