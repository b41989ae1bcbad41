/*
 * Pins down the arithmetic of a sale: line totals, tax, cost of goods, profit, margin and the
 * short batch text. One helper builds the lines, some tests then alter single fields, and the sale
 * derives its figures from the lines it holds at the time of the call. Amounts are compared
 * exactly, so reordering floating-point operations can fail a test even when the formula stays
 * equal on paper.
 */
#include "records/sale.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

SaleLine line(const QString& name, double quantity, double rate, double tax = 0,
              QList<StockBatchAllocation> allocations = {}) {
  SaleLine l;
  l.itemName = name;
  l.quantity = quantity;
  l.rate = rate;
  l.taxPercentage = tax;
  l.isSaved = true;
  l.stockBatchAllocations = std::move(allocations);
  return l;
}

struct LineCase {
  double quantity, rate, tax;
  double total, totalWithTax;
};

// Exact doubles: the amount is multiplied by (percentage / 100 + 1), in that order.
TEST(SaleLineTotals, multiplyTheAmountByTheSanitisedTaxFactor) {
  // A tax of 10 gives the factor 10 / 100 + 1 = 1.1, and 100 * 1.1 is 110.00000000000001 in
  // doubles. A percentage of 100 still applies, while 150, -5, NaN and both infinities count as no
  // tax.
  const QList<LineCase> cases{
      {4, 25, 12.5, 100, 112.5}, {2, 50, 10, 100, 110.00000000000001},
      {3, 10, 0, 30, 30},        {1, 80, 100, 80, 160},
      {2, 50, 150, 100, 100},    {2, 50, -5, 100, 100},
      {2, 50, kNaN, 100, 100},   {2, 50, kInf, 100, 100},
      {2, 50, -kInf, 100, 100},
  };
  for (const auto& c : cases) {
    const SaleLine l = line("x", c.quantity, c.rate, c.tax);
    EXPECT_EQ(l.total(), c.total) << c.quantity << " x " << c.rate << " @ " << c.tax;
    EXPECT_EQ(l.totalWithTax(), c.totalWithTax) << c.quantity << " x " << c.rate << " @ " << c.tax;
  }
  // Deletion leaves a line's own figures alone; it is the sale that leaves deleted lines out of
  // its totals.
  SaleLine deleted = line("x", 3, 10);
  deleted.deleted = true;
  EXPECT_EQ(deleted.total(), 30);
  EXPECT_EQ(deleted.totalWithTax(), 30);
}

TEST(SaleLineTotals, costOfGoodsFromAllocations) {
  // Cost comes from the allocations, not from the selling rate: 2 * 10 + 1.5 * 12 = 38.
  const SaleLine l =
      line("x", 3.5, 20, 0,
           {{.batchId = "a", .quantity = 2, .costPrice = 10}, {.batchId = "b", .quantity = 1.5, .costPrice = 12}});
  EXPECT_EQ(l.totalCogs(), 38);
  EXPECT_TRUE(l.hasBatchAllocations());
  EXPECT_EQ(line("x", 1, 1).totalCogs(), 0);
  EXPECT_FALSE(line("x", 1, 1).hasBatchAllocations());
}

TEST(SaleTotals, emptySale) {
  const Sale sale;
  EXPECT_EQ(sale.total(), 0);
  EXPECT_EQ(sale.totalWithTax(), 0);
  EXPECT_EQ(sale.totalCogs(), 0);
  EXPECT_EQ(sale.grossProfit(), 0);
  EXPECT_EQ(sale.profitMarginPercent(), 0);
  EXPECT_FALSE(sale.hasCompleteBatchData());
  EXPECT_EQ(sale.batchSummary(), "-");
}

TEST(SaleTotals, deletedLinesCountOnlyTowardsCost) {
  Sale sale;
  // Cost is 2 * 30 for the rice plus 1 * 25 for the deleted sugar, 85 in all. Profit starts from
  // the untaxed 100, which leaves 15, or 15 percent.
  SaleLine gone = line("Sugar", 1, 40, 0, {{.batchId = "s", .quantity = 1, .costPrice = 25}});
  gone.deleted = true;
  sale.lines = {line("Rice", 2, 50, 10, {{.batchId = "r", .quantity = 2, .costPrice = 30}}), gone};
  EXPECT_EQ(sale.total(), 100);
  EXPECT_EQ(sale.totalWithTax(), 110.00000000000001);
  EXPECT_EQ(sale.totalCogs(), 85);
  EXPECT_EQ(sale.grossProfit(), 15);
  EXPECT_EQ(sale.profitMarginPercent(), 15);
  EXPECT_TRUE(sale.hasCompleteBatchData());
  EXPECT_EQ(sale.batchSummary(), "Rice(1 batch)");
}

TEST(SaleTotals, zeroRateWithCostGivesANegativeProfitAndNoMargin) {
  Sale sale;
  // Revenue is 0, so a margin would divide by zero; it is reported as 0 while the profit is still
  // 0 - 10.
  sale.lines = {line("Tea", 1, 0, 0, {{.batchId = "t", .quantity = 1, .costPrice = 10}})};
  EXPECT_EQ(sale.grossProfit(), -10);
  EXPECT_EQ(sale.profitMarginPercent(), 0);
}

TEST(SaleTotals, batchSummaryCountsAllocationsPerLine) {
  Sale sale;
  const StockBatchAllocation a{.batchId = "a", .quantity = 1, .costPrice = 1};
  sale.lines = {line("Rice", 1, 1, 0, {a}), line("Sugar", 3, 1, 0, {a, a, a}), line("Salt", 1, 1)};
  EXPECT_EQ(sale.batchSummary(), "Rice(1 batch), Sugar(3 batches)");
}

// Item names are the user's text: markers and percent signs in them come out as typed.
TEST(SaleTotals, batchSummaryKeepsItemNamesAsTyped) {
  const StockBatchAllocation a{.batchId = "a", .quantity = 1, .costPrice = 1};
  // Filling a template through chained QString::arg calls would replace a "%2" that arrived with
  // the name. These names hold such markers to catch that.
  const struct {
    QString name;
    int batches;
    QString summary;
  } cases[] = {
      {"50%2 off", 1, "50%2 off(1 batch)"},       {"%1", 2, "%1(2 batches)"},
      {"%3%2%1", 1, "%3%2%1(1 batch)"},           {"100%", 1, "100%(1 batch)"},
      {"%9 and %10", 3, "%9 and %10(3 batches)"}, {"%L1 %%1", 1, "%L1 %%1(1 batch)"},
  };
  for (const auto& c : cases) {
    Sale sale;
    sale.lines = {line(c.name, 1, 1, 0, QList<StockBatchAllocation>(c.batches, a))};
    EXPECT_EQ(sale.batchSummary(), c.summary) << c.name.toStdString();
  }
}

TEST(SaleTotals, completeBatchDataNeedsAllocationsOnlyForStockLines) {
  Sale sale;
  // The same line is altered step by step. The nonInventory flag is switched back before the
  // quantity changes, so each result has a single cause.
  sale.lines = {line("Rice", 5, 1)};
  EXPECT_FALSE(sale.hasCompleteBatchData());
  sale.lines[0].nonInventory = true;
  EXPECT_TRUE(sale.hasCompleteBatchData());
  sale.lines[0].nonInventory = false;
  sale.lines[0].quantity = 0;
  EXPECT_TRUE(sale.hasCompleteBatchData());
  sale.lines[0].quantity = kNaN;  // not "0 or less": it needs allocations
  EXPECT_FALSE(sale.hasCompleteBatchData());
}

}  // namespace
