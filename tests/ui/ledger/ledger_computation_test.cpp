/*
 * Checks that ledger and stock report builds deliver the result of the latest request and match
 * what a direct build gives. Small helpers make purchases and sales with fixed prices, dates and
 * flags, so the expected row counts follow from the lines put in. The asynchronous tests send two
 * requests in a row and turn the event loop until isRunning() is false, then count the signals
 * that came. The others call the static compute functions directly and pass the cache and the
 * cancel flag themselves.
 */
#include "ui/ledger/ledger_computation.h"

#include "ui/ledger/ledger_page_rules.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

Purchase purchaseOf(const QString& product, int lines) {
  Purchase purchase;
  purchase.partyName = QStringLiteral("Bilal");
  for (int i = 0; i < lines; ++i) {
    PurchaseLine line;
    line.product = product;
    line.quantity = 1;
    line.price = 10;
    line.isSaved = true;
    line.syncedToInventory = true;
    // Lines lie one second apart from midnight, so no two share a time. The cast to 64 bits comes
    // before the multiplication: the last of 20000 lines is at 19999 * 1000000 = 19999000000
    // microseconds, more than a 32-bit int holds. That is 5 h 33 min 19 s, so it still falls on 1
    // March.
    line.dateTime = DateTime::local(2025, 3, 1).addMicroseconds(std::int64_t(i) * 1000000);
    purchase.lines.append(line);
  }
  return purchase;
}

LedgerRequest requestFor(const QString& item, std::uint64_t version, const LedgerRecords& records) {
  return {.records = records, .recordsVersion = version, .filter = {.itemQuery = item}, .mode = LedgerViewMode::detail};
}

}  // namespace

TEST(LedgerComputation, OnlyTheLatestRequestIsShown) {
  const LedgerRecords records{.purchases = {purchaseOf(QStringLiteral("Rice"), 20000), purchaseOf(QStringLiteral("Tea"), 3)}};
  LedgerComputation computation;
  QList<LedgerView> ready;
  QObject::connect(&computation, &LedgerComputation::ready, [&ready](const LedgerView& view) { ready.append(view); });
  // Typing "r", then "te": the build for "r" is replaced before it is shown.
  computation.request(requestFor(QStringLiteral("r"), 1, records));
  // Sent without turning the event loop in between. "te" fits the 3 Tea lines and none of the
  // 20000 Rice lines, so a view of 3 rows can come from this request alone.
  computation.request(requestFor(QStringLiteral("te"), 1, records));
  EXPECT_TRUE(computation.isRunning());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !computation.isRunning(); }, 60000));
  // Two views would mean the build for "r" was shown as well; none would leave first() below
  // without an element.
  ASSERT_EQ(ready.size(), 1);
  const LedgerView& view = ready.first();
  ASSERT_EQ(view.rows.size(), 3);
  EXPECT_EQ(view.rows.first().item, "Tea");
  EXPECT_EQ(view.summary.inventoryInCount, 3);
  EXPECT_EQ(view.ids.first(), "r0");
}

TEST(LedgerComputation, NewRecordsAreBuiltAgainAndTheSameRecordsOnlyFilteredAgain) {
  LedgerRecords records{.purchases = {purchaseOf(QStringLiteral("Rice"), 2)}};
  // The caller owns the cache and carries it through the calls below, so their order matters: a
  // call reuses the ledger left by an earlier one when the version matches.
  LedgerComputation::Cache cache;
  const std::atomic<bool> running{false};
  EXPECT_EQ(LedgerComputation::compute(requestFor({}, 1, records), cache, running).rows.size(), 2);
  // The same version: the ledger made for it serves, even though these records differ.
  const LedgerRecords more{.purchases = {purchaseOf(QStringLiteral("Rice"), 5)}};
  EXPECT_EQ(LedgerComputation::compute(requestFor({}, 1, more), cache, running).rows.size(), 2);
  EXPECT_EQ(LedgerComputation::compute(requestFor({}, 2, more), cache, running).rows.size(), 5);
  // Version 3 is not the cached one, so the ledger of version 2 cannot answer the call; with the
  // flag already set, the build gives up and returns no rows.
  const std::atomic<bool> cancelled{true};
  EXPECT_TRUE(LedgerComputation::compute(requestFor({}, 3, records), cache, cancelled).rows.isEmpty());
}

namespace {

Sale saleOf(const QString& item, double quantity, const DateTime& when) {
  Sale sale;
  sale.customerName = QStringLiteral("Ali");
  SaleLine line;
  line.itemName = item;
  line.quantity = quantity;
  line.rate = 15;
  line.isSaved = true;
  line.dateTime = when;
  sale.lines.append(line);
  return sale;
}

// Stock bought on 1 March and sold on 2 and 3 March; a second product bought the same morning.
LedgerRecords smallShop() {
  // Rice: 6 bought, 2 + 1 sold, 3 left. Tea: 2 bought, 1 sold, 1 left.
  return {.purchases = {purchaseOf(QStringLiteral("Rice"), 6), purchaseOf(QStringLiteral("Tea"), 2)},
          .sales = {saleOf(QStringLiteral("Rice"), 2, DateTime::local(2025, 3, 2, 10)),
                    saleOf(QStringLiteral("Rice"), 1, DateTime::local(2025, 3, 3, 10)),
                    saleOf(QStringLiteral("Tea"), 1, DateTime::local(2025, 3, 3, 11))}};
}

void expectSameRows(const QList<StockReportRow>& made, const QList<StockReportRow>& expected) {
  // Ends the helper before the loop can index past the shorter list. ASSERT returns from this
  // function alone, so the calling test goes on.
  ASSERT_EQ(made.size(), expected.size());
  for (int i = 0; i < made.size(); ++i) {
    EXPECT_EQ(made[i].serialNo, expected[i].serialNo);
    EXPECT_EQ(made[i].description, expected[i].description);
    EXPECT_EQ(made[i].unit, expected[i].unit);
    EXPECT_EQ(made[i].opening, expected[i].opening);
    EXPECT_EQ(made[i].received, expected[i].received);
    EXPECT_EQ(made[i].consumption, expected[i].consumption);
    EXPECT_EQ(made[i].closing, expected[i].closing);
  }
}

}  // namespace

// The worker's report is the one the page built on its own thread, for every search and day.
TEST(LedgerComputation, StockReportIsTheSameAsBuiltInPlace) {
  const LedgerRecords records = smallShop();
  const QDate today(2025, 3, 15);
  const std::atomic<bool> running{false};
  struct Case {
    QString itemText;
    std::optional<DateTime> day;
  };
  for (const Case& c : {Case{{}, std::nullopt}, Case{{}, DateTime::local(2025, 3, 2)},
                        Case{QStringLiteral("ri"), DateTime::local(2025, 3, 3)}, Case{QStringLiteral("zz"), {}}}) {
    SCOPED_TRACE(c.itemText.toStdString());
    const StockReport report = LedgerComputation::computeStockReport(
        {.records = records, .itemText = c.itemText, .reportDate = c.day, .today = today}, running);
    expectSameRows(report.rows, LedgerService().buildStockReportRows(records, c.itemText, c.day));
    // The first stock day comes from the whole record set and takes no account of the search or
    // the day, so it is 1 March even for "zz".
    EXPECT_EQ(report.firstStockDay, LedgerPageRules::stockReportDefaultFrom(records.purchases, records.sales, today));
  }
  EXPECT_EQ(LedgerComputation::computeStockReport({.records = {}, .today = today}, running).firstStockDay, today)
      << "nothing moved yet";
  const std::atomic<bool> cancelled{true};
  EXPECT_TRUE(LedgerComputation::computeStockReport({.records = records, .today = today}, cancelled).rows.isEmpty());
}

// Leaving the stock report for the ledger, or the ledger for the stock report, drops the result
// of the request left behind.
TEST(LedgerComputation, ANewerRequestOfEitherKindDropsTheOlder) {
  const LedgerRecords records{.purchases = {purchaseOf(QStringLiteral("Rice"), 20000), purchaseOf(QStringLiteral("Tea"), 3)}};
  LedgerComputation computation;
  QList<LedgerView> views;
  QList<StockReport> reports;
  QObject::connect(&computation, &LedgerComputation::ready, [&views](const LedgerView& view) { views.append(view); });
  QObject::connect(&computation, &LedgerComputation::stockReportReady,
                   [&reports](const StockReport& report) { reports.append(report); });
  computation.requestStockReport({.records = records, .today = QDate(2025, 3, 15)});
  computation.request(requestFor(QStringLiteral("te"), 1, records));
  // isRunning() covers both kinds of request, so one wait serves for the pair.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !computation.isRunning(); }, 60000));
  EXPECT_TRUE(reports.isEmpty());
  ASSERT_EQ(views.size(), 1);

  computation.request(requestFor({}, 1, records));
  computation.requestStockReport({.records = records, .itemText = QStringLiteral("te"), .today = QDate(2025, 3, 15)});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !computation.isRunning(); }, 60000));
  // Still the one view from the first half: the lists are not emptied in between, so delivering
  // the unfiltered ledger would make it 2.
  EXPECT_EQ(views.size(), 1);
  ASSERT_EQ(reports.size(), 1);
  ASSERT_EQ(reports.first().rows.size(), 1);
  EXPECT_EQ(reports.first().rows.first().description, "Tea");
  EXPECT_EQ(reports.first().firstStockDay, QDate(2025, 3, 1));
}
