// A sync killed at any moment loses and duplicates nothing: the application is killed (SIGKILL)
// while its push waits for an answer the backend already acted on, while it pulls, and after it
// stored the pulled rows but before it moved its cursor; the next sync on the same data folder
// then brings the backend and the device in step, with every local write sent, no deleted row
// back to life and the stock of a sale taken once.

#include "common/kill_child.h"
#include "common/local_backend.h"
#include "common/run_task.h"
#include "common/cutting_proxy.h"
#include "sync/table_gateway.h"
#include "sync_device.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr const char* kChildPlanVariable = "MEROVANE_SYNC_CRASH_PLAN";
// The moment after the pulled rows are stored and before the cursor moves.
const QString kAfterLocalSaves = QStringLiteral("after local saves");
const QString kPassword = QStringLiteral("pass-word-crash");

[[noreturn]] void markReadyAndWait() {
  std::fputs("READY\n", stdout);
  std::fflush(stdout);
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

// The killed application: opens the data folder, signs in and syncs until it is killed at the
// moment the plan names.
TEST(SyncCrashChild, SyncsUntilKilled) {
  const QJsonObject plan = QJsonDocument::fromJson(qgetenv(kChildPlanVariable)).object();
  if (plan.isEmpty()) GTEST_SKIP() << "runs only as the child of the sync crash test";
  const QString killAt = plan.value(QStringLiteral("killAt")).toString();
  CuttingProxy proxy{QUrl(plan.value(QStringLiteral("url")).toString())};
  Device shop(proxy.url(), plan.value(QStringLiteral("email")).toString(), kPassword,
              plan.value(QStringLiteral("anonKey")).toString().toUtf8(),
              plan.value(QStringLiteral("folder")).toString());
  if (killAt == kAfterLocalSaves) {
    shop.settingsSteps().duringPull = [] { markReadyAndWait(); };
  } else {
    proxy.failRequests(killAt.toUtf8(), CuttingProxy::Failure::LostAnswer);
    proxy.onFailure = [] {
      std::fputs("READY\n", stdout);
      std::fflush(stdout);
    };
  }
  shop.syncNow();
  FAIL() << "the sync ended before the moment it was to be killed at";
}

class SyncCrash : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(LocalBackend::shared().isRunning()) << LocalBackend::shared().error.toStdString();
  }

  std::unique_ptr<Device> device(const QString& email, const QString& folder = QString()) {
    return std::make_unique<Device>(LocalBackend::shared().url, email, kPassword, LocalBackend::shared().anonKey,
                                    folder);
  }

  static QString childPlan(const QString& email, const QString& folder, const QString& killAt) {
    const QJsonObject plan{{QStringLiteral("url"), LocalBackend::shared().url},
                           {QStringLiteral("anonKey"), QString::fromUtf8(LocalBackend::shared().anonKey)},
                           {QStringLiteral("email"), email},
                           {QStringLiteral("folder"), folder},
                           {QStringLiteral("killAt"), killAt}};
    return QString::fromUtf8(QJsonDocument(plan).toJson(QJsonDocument::Compact));
  }

  static QStringList backendParties(Device& reader) {
    QStringList names;
    for (const Party& party : runTask(reader.tables().pullParties(reader.owner, SyncCursorStore::epoch())))
      names << party.name + (party.deleted ? QStringLiteral(" (deleted)") : QString());
    names.sort();
    return names;
  }
  static QStringList localParties(Device& shop) {
    QStringList names = shop.parties().values();
    names.sort();
    return names;
  }
  static double backendStock(Device& reader, const QString& itemId) {
    for (const Item& item : runTask(reader.tables().pullItems(reader.owner, SyncCursorStore::epoch())))
      if (item.itemId == itemId) return item.quantity;
    return -1;
  }
};

TEST_F(SyncCrash, ASyncKilledAtAnyMomentIsCompletedByTheNextOneWithNothingLostOrTwice) {
  const struct {
    const char* name;
    QString killAt;
  } cases[] = {
      {"the parties were stored but their answer not received", QStringLiteral("POST /rest/v1/parties")},
      {"the stock was taken but the answer not received", QStringLiteral("POST /rest/v1/rpc/apply_stock_deltas")},
      {"pulling", QStringLiteral("POST /rest/v1/rpc/pull_owner_changes")},
      {"the pulled rows were stored, the cursor not moved", kAfterLocalSaves},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString email = signUpNewOwner(kPassword);
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    const QString itemId = QStringLiteral("IT-") + tag;
    const QString saleId = QStringLiteral("SA-") + tag;
    QTemporaryDir folder;
    {
      // Synced once; then one party deleted, one written and a sale made, unsent.
      auto shop = device(email, folder.path());
      shop->writeParty(QStringLiteral("PA-keep-") + tag, QStringLiteral("Keep"));
      shop->writeParty(QStringLiteral("PA-gone-") + tag, QStringLiteral("Gone"));
      Item item;
      item.itemId = itemId;
      item.name = QStringLiteral("Bolt");
      item.quantity = 10;
      item.createdAt = item.updatedAt = DateTime::now();
      shop->store().upsertItem(item);
      ASSERT_TRUE(shop->syncNow());
      shop->writeParty(QStringLiteral("PA-gone-") + tag, QStringLiteral("Gone"), true);
      shop->writeParty(QStringLiteral("PA-new-") + tag, QStringLiteral("New"));
      Sale sale = Sale::create();
      sale.saleId = saleId;
      sale.stockApplied = true;
      SaleLine line = SaleLine::create();
      line.itemName = QStringLiteral("Bolt");
      line.quantity = 2;
      line.isSaved = true;
      sale.lines = {line};
      shop->store().upsertSale(sale);
      // The sale's own write takes its stock off the item on this device.
      item.quantity = 8;
      item.updatedAt = DateTime::now();
      shop->store().upsertItem(item);
    }

    ASSERT_EQ(killChildOnceReady(QStringLiteral("SyncCrashChild.*"), kChildPlanVariable,
                                 childPlan(email, folder.path(), c.killAt)),
              QString());

    auto shop = device(email, folder.path());
    ASSERT_TRUE(shop->syncNow());
    const QStringList expected{QStringLiteral("Gone (deleted)"), QStringLiteral("Keep"), QStringLiteral("New")};
    auto reader = device(email);
    EXPECT_EQ(backendParties(*reader), expected);
    EXPECT_EQ(localParties(*shop), expected);
    EXPECT_EQ(backendStock(*reader, itemId), 8);
    const QList<Sale> backendSales = runTask(reader->tables().pullSales(reader->owner, SyncCursorStore::epoch()));
    ASSERT_EQ(backendSales.size(), 1);
    EXPECT_TRUE(backendSales.first().cloudStockApplied);
    const QList<Sale> localSales = shop->store().loadSales();
    ASSERT_EQ(localSales.size(), 1);
    EXPECT_EQ(localSales.first().saleId, saleId);
    EXPECT_TRUE(localSales.first().cloudStockApplied);
  }
}

}  // namespace
