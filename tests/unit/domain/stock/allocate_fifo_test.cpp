/*
 * Checks that planning an allocation takes one product's stock from its oldest batch first and
 * leaves the batches themselves alone. One parameterised test runs a table: each row gives the
 * batches, the name and quantity asked for, and the takes, shortfall and error text the returned
 * result must hold. A tolerance of about 0.001 runs through the rows and decides both which
 * remainders count as stock and how far a request may exceed what is there. A second test builds
 * result values directly, without the planner, and checks their totals and text forms.
 */
#include "domain/stock_allocation_service.h"
#include "stock_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {


// One expected take, compared field by field with the allocation at the same position. It has no
// movement id because the test expects that to be empty in every planned allocation.
struct Taken {
  QString batchId;
  double quantity;
  double cost;
};

// Success is not a field of its own: it is read from whether any takes are expected, so a row
// cannot describe a success that takes nothing.
struct FifoCase {
  const char* name;
  QList<StockBatch> batches;
  QString product;
  double quantity;
  QList<Taken> expected;  // empty: a failure
  double shortfall;
  QString error;
};

// Two batches of one paint listed newest first: A (1 March, 3 at 10), B (2 March, 5 at 12).
QList<StockBatch> paintBatches() {
  // A plan that simply walked the list would take from B first; only one that sorts by date starts
  // with A.
  return {stockBatch("B", "Red Paint", 5, 12, 2), stockBatch("A", "Red Paint", 3, 10, 1)};
}

// Works on a copy, so the caller's batch is not touched. The stock stays in place, which lets a
// row show that the mark alone rules a batch out.
StockBatch deletedBatch(StockBatch batch) {
  batch.deleted = true;
  return batch;
}

class AllocateFifo : public ::testing::TestWithParam<FifoCase> {};

TEST_P(AllocateFifo, plansOldestFirstWithinTolerance) {
  const FifoCase& c = GetParam();
  // QList shares its data until one side is written to, so this copy is cheap and still keeps the
  // old values for the comparison at the end.
  const QList<StockBatch> before = c.batches;
  const StockAllocationResult result = StockAllocationService().allocateFifo(c.batches, c.product, c.quantity);

  EXPECT_EQ(result.success(), !c.expected.isEmpty());
  // Ends the test on a size mismatch, because the loop below indexes both lists with the same i.
  ASSERT_EQ(result.allocations().size(), c.expected.size());
  for (qsizetype i = 0; i < c.expected.size(); ++i) {
    EXPECT_EQ(result.allocations()[i].batchId, c.expected[i].batchId) << i;
    // Quantities must match exactly. In restWithinTolerance the request is 8.0005, yet the takes
    // are 3 and 5, the stock really there, and not 5.0005 from B.
    EXPECT_EQ(result.allocations()[i].quantity, c.expected[i].quantity) << i;
    EXPECT_EQ(result.allocations()[i].costPrice, c.expected[i].cost) << i;
    EXPECT_EQ(result.allocations()[i].movementId, QString());
  }
  // This is exact too, which is why one row writes its shortfall as 8.002 - 3 - 5: subtracting
  // doubles in that order need not give the same bits as the literal 0.002.
  EXPECT_EQ(result.shortfall(), c.shortfall);
  // No error in the row means the optional must hold nothing, which is stricter than holding an
  // empty text.
  if (c.error.isEmpty()) EXPECT_FALSE(result.error().has_value());
  else EXPECT_EQ(result.error().value_or(QString()), c.error);
  // Planning never changes a batch.
  for (qsizetype i = 0; i < before.size(); ++i) {
    // NaN is unequal even to itself, so plain equality would fail on the untouched batch of
    // notANumberRemainderNeverAllocated.
    const double now = c.batches[i].remainingQuantity, was = before[i].remainingQuantity;
    EXPECT_TRUE(now == was || (std::isnan(now) && std::isnan(was))) << i;
    EXPECT_EQ(c.batches[i].updatedAt, before[i].updatedAt);
  }
}

// Against a stock of 8, a request of 8.0005 succeeds with no shortfall and 8.002 fails; its
// message shows 8.00 twice because both figures have two decimals. In tiesKeepListOrder, 4 is made
// up of 1 from day 3, then 2 and 1 from the two batches of day 4 as listed. Unusable requests are
// refused with a shortfall of 0, and the quantity is checked before the name, so 0 of a blank
// product gets the quantity message.
INSTANTIATE_TEST_SUITE_P(
    Cases, AllocateFifo,
    ::testing::Values(
        FifoCase{"oldestFirstAcrossBatches", paintBatches(), "Red Paint", 4, {{"A", 3, 10}, {"B", 1, 12}}, 0, {}},
        FifoCase{"wholeStock", paintBatches(), "Red Paint", 8, {{"A", 3, 10}, {"B", 5, 12}}, 0, {}},
        FifoCase{"restWithinTolerance", paintBatches(), "Red Paint", 8.0005, {{"A", 3, 10}, {"B", 5, 12}}, 0, {}},
        FifoCase{"shortfallNamesAvailableAndRequested",
                 paintBatches(),
                 "Red Paint",
                 9,
                 {},
                 1,
                 "Insufficient stock for \"Red Paint\". Available: 8.00, Requested: 9.00"},
        FifoCase{"shortfallJustBeyondTolerance",
                 paintBatches(),
                 "Red Paint",
                 8.002,
                 {},
                 8.002 - 3 - 5,
                 "Insufficient stock for \"Red Paint\". Available: 8.00, Requested: 8.00"},
        FifoCase{"productKeyIgnoresBlanksPunctuationAndCase",
                 {stockBatch("x", "Red Paint ", 2, 1, 1), stockBatch("y", "red paint", 2, 2, 2),
                  stockBatch("z", "Red-Paint", 9, 3, 3)},
                 "  RED PAINT",
                 5,
                 {{"x", 2, 1}, {"y", 2, 2}, {"z", 1, 3}},
                 0,
                 {}},
        FifoCase{"messageKeepsTheNameAsPassed",
                 {stockBatch("z", "Redder Paint", 9, 3, 3)},
                 " RED paint",
                 1,
                 {},
                 1,
                 "No stock available for \" RED paint\""},
        FifoCase{"nonAsciiNamesMatchByLowerCase",
                 {stockBatch("u", "ÇAY Ürün", 4, 7, 1)},
                 "çay ürün",
                 2,
                 {{"u", 2, 7}},
                 0,
                 {}},
        FifoCase{"shortAndLongerNames",
                 {stockBatch("a", "ab", 1, 1, 1), stockBatch("b", "abcd", 1, 2, 2), stockBatch("c", "abcde", 1, 3, 3),
                  stockBatch("d", "AB ", 1, 4, 4), stockBatch("e", "a", 1, 5, 5)},
                 "Ab",
                 2,
                 {{"a", 1, 1}, {"d", 1, 4}},
                 0,
                 {}},
        FifoCase{"unicodeBlanksTrimmed",
                 {stockBatch("w", "\u00a0Blue Ink\u2003", 2, 3, 1)},
                 "blue ink",
                 1,
                 {{"w", 1, 3}},
                 0,
                 {}},
        FifoCase{
            "kelvinSignLowersToAscii", {stockBatch("k", "\u212aELVIN", 2, 3, 1)}, "Kelvin", 1, {{"k", 1, 3}}, 0, {}},
        // Only letters and digits make the key: names apart only in punctuation are one product,
        // and a name of other letters is another.
        FifoCase{"punctuationLookalikesAreOneProduct",
                 {stockBatch("at", "A@B", 2, 3, 1), stockBatch("bracket", "x[y]", 2, 3, 2)},
                 "a`b",
                 1,
                 {{"at", 1, 3}},
                 0,
                 {}},
        FifoCase{"tiesKeepListOrder",
                 {stockBatch("second", "Ink", 2, 5, 4), stockBatch("first", "Ink", 2, 6, 4),
                  stockBatch("old", "Ink", 1, 4, 3)},
                 "Ink",
                 4,
                 {{"old", 1, 4}, {"second", 2, 5}, {"first", 1, 6}},
                 0,
                 {}},
        FifoCase{"remainderAtToleranceDoesNotQualify",
                 {stockBatch("dust", "Ink", 0.001, 1, 1), stockBatch("real", "Ink", 0.0011, 2, 2)},
                 "Ink",
                 0.0011,
                 {{"real", 0.0011, 2}},
                 0,
                 {}},
        FifoCase{"deletedAndEmptyBatchesGiveNoStock",
                 {deletedBatch(stockBatch("d", "Ink", 5, 1, 1)), stockBatch("e", "Ink", 0.0005, 1, 2)},
                 "Ink",
                 2,
                 {},
                 2,
                 "No stock available for \"Ink\""},
        FifoCase{"notANumberRemainderNeverAllocated",
                 {stockBatch("n", "Ink", kNaN, 1, 1, 5)},
                 "Ink",
                 1,
                 {},
                 1,
                 "No stock available for \"Ink\""},
        FifoCase{"zeroRequestRefusedBeforeName",
                 paintBatches(),
                 " ",
                 0,
                 {},
                 0,
                 "Requested quantity must be greater than zero"},
        FifoCase{"negativeRequestRefused",
                 paintBatches(),
                 "Red Paint",
                 -1,
                 {},
                 0,
                 "Requested quantity must be greater than zero"},
        FifoCase{"notANumberRequestRefused",
                 paintBatches(),
                 "Red Paint",
                 kNaN,
                 {},
                 0,
                 "Requested quantity must be greater than zero"},
        FifoCase{"infiniteRequestRefused",
                 paintBatches(),
                 "Red Paint",
                 kInf,
                 {},
                 0,
                 "Requested quantity must be greater than zero"},
        FifoCase{"blankProductRefused", paintBatches(), " \t", 1, {}, 0, "Product name cannot be empty"}),
    [](const auto& info) { return std::string(info.param.name); });

// Takes 3 at 10 and 1 at 12, so 4 are allocated at a cost of 30 + 12 = 42. Whole numbers keep one
// decimal in the text form.
TEST(AllocationResult, derivedValuesAndTextForms) {
  const auto success =
      StockAllocationResult::succeeded({StockBatchAllocation{.batchId = "a", .quantity = 3, .costPrice = 10},
                                        StockBatchAllocation{.batchId = "b", .quantity = 1, .costPrice = 12}});
  EXPECT_EQ(success.allocatedQuantity(), 4);
  EXPECT_EQ(success.totalCogs(), 42);
  EXPECT_EQ(success.toString(), "StockAllocationResult(success: true, allocated: 4.0, cogs: 42.0)");

  // A failure has no allocations to add up, so both sums are 0 whatever the shortfall, and the
  // text gives shortfall and error in place of the sums.
  const auto failure = StockAllocationResult::failed(1.5, "Product name cannot be empty");
  EXPECT_EQ(failure.allocatedQuantity(), 0);
  EXPECT_EQ(failure.totalCogs(), 0);
  EXPECT_EQ(failure.toString(),
            "StockAllocationResult(success: false, shortfall: 1.5, error: Product name cannot be empty)");

  // An id made only of blanks counts as no reference, yet the text form prints it untrimmed. The
  // cost is 2.5 * 40 = 100.
  const StockBatchAllocation allocation{.batchId = "  ", .quantity = 2.5, .costPrice = 40};
  EXPECT_EQ(allocation.totalCost(), 100);
  EXPECT_FALSE(allocation.hasBatchReference());
  EXPECT_EQ(allocation.toString(), "StockBatchAllocation(batchId:   , qty: 2.5, cost: 40.0)");
}

}  // namespace
