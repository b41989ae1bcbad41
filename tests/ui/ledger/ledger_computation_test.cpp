#include "ui/ledger/ledger_computation.h"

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
  computation.request(requestFor(QStringLiteral("te"), 1, records));
  EXPECT_TRUE(computation.isRunning());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !computation.isRunning(); }, 60000));
  ASSERT_EQ(ready.size(), 1);
  const LedgerView& view = ready.first();
  ASSERT_EQ(view.rows.size(), 3);
  EXPECT_EQ(view.rows.first().item, "Tea");
  EXPECT_EQ(view.summary.inventoryInCount, 3);
  EXPECT_EQ(view.ids.first(), "r0");
}

TEST(LedgerComputation, NewRecordsAreBuiltAgainAndTheSameRecordsOnlyFilteredAgain) {
  LedgerRecords records{.purchases = {purchaseOf(QStringLiteral("Rice"), 2)}};
  LedgerComputation::Cache cache;
  const std::atomic<bool> running{false};
  EXPECT_EQ(LedgerComputation::compute(requestFor({}, 1, records), cache, running).rows.size(), 2);
  // The same version: the ledger made for it serves, even though these records differ.
  const LedgerRecords more{.purchases = {purchaseOf(QStringLiteral("Rice"), 5)}};
  EXPECT_EQ(LedgerComputation::compute(requestFor({}, 1, more), cache, running).rows.size(), 2);
  EXPECT_EQ(LedgerComputation::compute(requestFor({}, 2, more), cache, running).rows.size(), 5);
  const std::atomic<bool> cancelled{true};
  EXPECT_TRUE(LedgerComputation::compute(requestFor({}, 3, records), cache, cancelled).rows.isEmpty());
}
