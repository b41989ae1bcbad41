/*
 * Checks how LedgerService turns ledger records into stock report rows, and how it totals such
 * rows. Each case in the table holds its records, a search text, an optional report day and the
 * rows that must come out. The loop below the table passes them to buildStockReportRows and hands
 * the result to expectRows. The summary test works on rows written by hand, so a failure there
 * points at the adding up and not at the row building.
 */
#include "ledger_fixtures.h"

#include <gtest/gtest.h>

using namespace ledger_fixtures;

namespace {

// In the rows below closing is opening + received - consumption, written out as a number: 10 + 0 -
// 4 gives 6.
struct ExpectedRow {
  QString description;
  QString unit;
  double opening, received, consumption, closing;
};

// Compares by position, so the order of the rows matters as well as their content.
void expectRows(const QList<StockReportRow>& rows, const QList<ExpectedRow>& expected, const char* name) {
  // A different size ends this helper before expected[i] could run past its end. It returns from
  // the helper alone, so the caller's loop goes on to the next case.
  ASSERT_EQ(rows.size(), expected.size()) << name;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(std::string(name) + " row " + std::to_string(i));
    // Serial numbers start at 1 while the index starts at 0.
    EXPECT_EQ(rows[i].serialNo, i + 1);
    EXPECT_EQ(rows[i].description, expected[i].description);
    EXPECT_EQ(rows[i].unit, expected[i].unit);
    EXPECT_DOUBLE_EQ(rows[i].opening, expected[i].opening);
    EXPECT_DOUBLE_EQ(rows[i].received, expected[i].received);
    EXPECT_DOUBLE_EQ(rows[i].consumption, expected[i].consumption);
    EXPECT_DOUBLE_EQ(rows[i].closing, expected[i].closing);
  }
}

}  // namespace

TEST(StockReport, CountsTheReportDay) {
  // Dated before the report day: if deleted purchases counted, the opening of 10 would become 60.
  Purchase deleted = purchase({purchaseLine(QStringLiteral("Rice"), 50, day(4))});
  deleted.deleted = true;
  // Falls on the report day itself: if deleted sales counted, that day's consumption of 4 would
  // become 11.
  Sale pendingDeleted = sale(QStringLiteral("Rice"), 7, day(5));
  pendingDeleted.deleted = true;
  struct Case {
    const char* name;
    // Lists a case does not name stay empty.
    LedgerRecords records;
    // An empty query keeps all products; otherwise the text may match inside a name, as "RICE"
    // finds "Brown rice".
    QString query;
    std::optional<DateTime> reportDate;
    // Rows are expected by name, not by input order: "Brown rice" comes before "Rice" although its
    // purchase line comes later.
    QList<ExpectedRow> expected;
  };
  // Two cases need their sums spelled out. For Oil, the batch of 10 and the edit from 8 to 5 on
  // day 4 give an opening of 10 - 3 = 7; the increase on day 5 adds nothing, and Tea, having no
  // batch, gets no row. Where the Oil batch stems from a purchase, it marks the product as
  // batch-tracked but adds neither its 10 nor a unit, which leaves -3.
  const QList<Case> cases = {
      {"no records", {}, {}, day(5), {}},
      {"opening, the day's sale, and the next day ignored",
       {.purchases = {purchase({purchaseLine(QStringLiteral("Rice"), 10, day(4))}), deleted},
        .sales = {sale(QStringLiteral("Rice"), 4, day(5, 9)), sale(QStringLiteral("Rice"), 1, day(6)), pendingDeleted}},
       {},
       day(5),
       {{"Rice", "kg", 10, 0, 4, 6}}},
      {"a purchase outside inventory does not count",
       {.purchases = {purchase({purchaseLine(QStringLiteral("Rice"), 10, day(4), false)})}},
       {},
       day(5),
       {}},
      {"the first and the last instant of the day count on the day",
       {.purchases = {purchase({purchaseLine(QStringLiteral("Rice"), 10, day(5, 0, 0, 0, 0))})},
        .sales = {sale(QStringLiteral("Rice"), 3, day(5, 23, 59, 59, 999)),
                  sale(QStringLiteral("Rice"), 2, day(4, 23, 59, 59, 999))}},
       {},
       day(5, 15),
       {{"Rice", "kg", -2, 10, 3, 5}}},
      {"the day's last fraction of a millisecond still counts on the day",
       {.purchases = {purchase({purchaseLine(QStringLiteral("Rice"), 10, day(4))})},
        .sales = {sale(QStringLiteral("Rice"), 3, day(5, 23, 59, 59, 999).addMicroseconds(999)),
                  sale(QStringLiteral("Rice"), 2, day(6, 0, 0, 0, 0))}},
       {},
       day(5),
       {{"Rice", "kg", 10, 0, 3, 7}}},
      {"without a report day everything is on the day",
       {.purchases = {purchase({purchaseLine(QStringLiteral("Rice"), 10, day(1))})},
        .sales = {sale(QStringLiteral("Rice"), 4, day(9))}},
       {},
       std::nullopt,
       {{"Rice", "kg", 0, 10, 4, 6}}},
      {"products group ignoring case and blanks, named as first met",
       {.purchases = {purchase(
            {purchaseLine(QStringLiteral(" Rice"), 1, day(5)), purchaseLine(QStringLiteral("rice "), 2, day(5))})}},
       {},
       day(5),
       {{"Rice", "kg", 0, 3, 0, 3}}},
      {"an item edit decrease counts only for batch-tracked products",
       {.itemEditHistory = {edit(QStringLiteral("Oil"), 8, 5, day(4)), edit(QStringLiteral("Oil"), 5, 8, day(5)),
                            edit(QStringLiteral("Tea"), 8, 5, day(5))},
        .stockBatches = {batch(QStringLiteral("oil"), 10, day(1))}},
       {},
       day(5),
       {{"oil", "bag", 7, 0, 0, 7}}},
      {"a product first met through an edit has no unit",
       {.itemEditHistory = {edit(QStringLiteral("Oil"), 8, 5, day(1))},
        .stockBatches = {batch(QStringLiteral("Oil"), 10, day(2), StockSourceType::purchase)}},
       {},
       day(5),
       {{"Oil", "", -3, 0, 0, -3}}},
      {"legacy items count only without batches",
       {.items = {item(QStringLiteral("Sugar"), 5, day(1)), item(QStringLiteral("Salt"), 5, day(1))},
        .stockBatches = {batch(QStringLiteral("SALT"), 0, day(1), StockSourceType::purchase)}},
       {},
       day(5),
       {{"Sugar", "pcs", 5, 0, 0, 5}}},
      {"values within 0.001 of zero are hidden",
       {.purchases = {purchase({purchaseLine(QStringLiteral("Dust"), 0.0005, day(5)),
                                purchaseLine(QStringLiteral("Gold"), 0.002, day(4))})}},
       {},
       day(5),
       {{"Gold", "kg", 0.002, 0, 0, 0.002}}},
      {"search trims and ignores case; rows are numbered without gaps",
       {.purchases = {purchase({purchaseLine(QStringLiteral("Sugar"), 1, day(5)),
                                purchaseLine(QStringLiteral("Rice"), 1, day(5)),
                                purchaseLine(QStringLiteral("Brown rice"), 1, day(5))})}},
       QStringLiteral("  RICE "),
       day(5),
       {{"Brown rice", "kg", 0, 1, 0, 1}, {"Rice", "kg", 0, 1, 0, 1}}},
  };
  const LedgerService ledger;
  for (const Case& c : cases)
    expectRows(ledger.buildStockReportRows(c.records, c.query, c.reportDate), c.expected, c.name);
}

TEST(StockReport, SummarySumsTheColumns) {
  const LedgerService ledger;
  const StockReportSummary none = ledger.calculateStockReportSummary({});
  EXPECT_EQ(none.opening + none.received + none.consumption + none.closing, 0);
  // Both rows balance (1 + 2 - 3 = 0 and 10 + 20 - 5 = 25), so the totals balance too: 11 + 22 - 8
  // = 25.
  const StockReportSummary s =
      ledger.calculateStockReportSummary({{.opening = 1, .received = 2, .consumption = 3, .closing = 0},
                                          {.opening = 10, .received = 20, .consumption = 5, .closing = 25}});
  EXPECT_EQ(s.opening, 11);
  EXPECT_EQ(s.received, 22);
  EXPECT_EQ(s.consumption, 8);
  EXPECT_EQ(s.closing, 25);
}
