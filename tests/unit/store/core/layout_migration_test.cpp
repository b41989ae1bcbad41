// A file of an earlier layout (every body plain, the long ones compact without a dictionary, or
// from one, each body holding the fields its row's columns keep too) is converted when it is
// opened: every row is there and reads as before, every body is in today's form (without the
// fields the columns keep) and the remembered prices keep only the indexes a new file has, the
// start-up hears how far the conversion has come, and a kill in the middle of it leaves the file
// as it was, to be converted at the next start. The same for a file of layout 5, whose items hold
// their price histories in their bodies.

#include "common/kill_child.h"
#include "common/plain_layout.h"
#include "common/temp_store.h"
#include "records/customer_item_price.h"
#include "records/item.h"
#include "records/sale.h"
#include "store/body_dictionaries.h"
#include "store/compact_body.h"
#include "store/local_layout.h"

#include <QCborMap>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

constexpr const char* kMigrationChildFolder = "MEROVANE_MIGRATION_CHILD_FOLDER";
// More items than the conversion takes in one batch, so that a kill can fall between batches.
constexpr int kItems = 2600;
constexpr int kSales = 300;
constexpr int kPrices = 400;
const QString kOwner = QStringLiteral("owner");

// The number a one-value query on the closed file answers.
std::int64_t fileQuery(const QString& path, const char* sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  const std::int64_t value = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
  sqlite3_finalize(st);
  sqlite3_close(db);
  return value;
}

std::string integrityCheck(const QString& path) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
  std::string answer = sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
  sqlite3_finalize(st);
  sqlite3_close(db);
  return answer;
}

// Bodies of the three collections written: compact ones, or plain ones of at least `length` bytes.
std::int64_t bodiesIn(const QString& path, bool compact, int length = 0) {
  const QByteArray condition =
      compact ? QByteArray("substr(data, 1, 1) = x'01'")
              : "substr(data, 1, 1) <> x'01' AND length(data) >= " + QByteArray::number(length);
  const QByteArray sql = "SELECT (SELECT count(*) FROM Item WHERE " + condition +
                         ") + (SELECT count(*) FROM Sale WHERE " + condition +
                         ") + (SELECT count(*) FROM CustomerItemPrice WHERE " + condition + ")";
  return fileQuery(path, sql.constData());
}

// Compact bodies of the three collections not deflated from their collection's dictionary.
std::int64_t compactBodiesWithoutTheirDictionary(const QString& path) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
  std::int64_t without = 0;
  for (const char* table : {"Item", "Sale", "CustomerItemPrice"}) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, (QByteArray("SELECT data FROM ") + table).constData(), -1, &st, nullptr),
              SQLITE_OK);
    const std::uint32_t id = bodyDictionaryOf(QString::fromLatin1(table))->id;
    while (sqlite3_step(st) == SQLITE_ROW) {
      const QByteArrayView body(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
      if (compact_body::isCompact(body) && compact_body::dictionaryIdOf(body) != id) ++without;
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return without;
}

// Bodies of the three collections that hold a field their row's columns keep (the key, the owner,
// the times, the deleted flag), as bodies of earlier layouts do.
std::int64_t bodiesHoldingColumnFields(const QString& path) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
  BodyInflater inflater;
  std::int64_t holding = 0;
  for (const char* table : {"Item", "Sale", "CustomerItemPrice"}) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, (QByteArray("SELECT data FROM ") + table).constData(), -1, &st, nullptr),
              SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW) {
      const QByteArrayView stored(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
      const std::optional<QByteArrayView> cbor = inflater.cborOf(stored);
      EXPECT_TRUE(cbor.has_value());
      if (!cbor) continue;
      const QCborMap body = QCborValue::fromCbor(cbor->toByteArray()).toMap();
      for (const char* field : {"itemId", "saleId", "priceId", "ownerUid", "updatedAt", "deleted"})
        if (body.contains(QLatin1StringView(field))) {
          ++holding;
          break;
        }
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return holding;
}

// The indexes of the remembered prices (SQLite's own for the key left out), by name.
std::string priceIndexes(const QString& path) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db,
                               "SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master WHERE type = "
                               "'index' AND tbl_name = 'CustomerItemPrice' AND sql IS NOT NULL ORDER BY name)",
                               -1, &st, nullptr),
            SQLITE_OK);
  std::string names = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0)
                          ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
                          : "";
  sqlite3_finalize(st);
  sqlite3_close(db);
  return names;
}

// Every stored row of the collection, in its stored form, in local-id order.
template <class R>
QList<QByteArray> storedRows(LocalStorageService& store) {
  QList<QByteArray> rows;
  for (const R& row : store.findAll<R>({})) rows << encodeStored(R::schema(), row);
  return rows;
}

struct ShopRows {
  QList<QByteArray> items, sales, prices;
  bool operator==(const ShopRows&) const = default;
};

ShopRows shopRows(LocalStorageService& store) {
  return {storedRows<Item>(store), storedRows<Sale>(store), storedRows<CustomerItemPrice>(store)};
}

// Run from each earlier layout a file may be in: 1 (every body plain), 3 (long bodies compact
// without a dictionary) and 4 (compact from a dictionary), each body holding every field.
class LayoutMigrationTest : public TempStoreTest, public ::testing::WithParamInterface<int> {
protected:
  // Writes a small shop, closes the file and turns it into the earlier layout. Answers its rows as
  // the store read them.
  ShopRows writeShopInEarlierLayout() {
    auto& s = storeFor(kOwner);
    QList<Item> items;
    for (int i = 0; i < kItems; ++i) {
      Item item;
      item.itemId = QStringLiteral("item-%1").arg(i);
      item.name = QStringLiteral("Tea ☕ %1").arg(i);
      item.category = QStringLiteral("Drinks");
      item.deleted = i % 7 == 0;
      items << item;
    }
    s.bulkUpsert(items);
    QList<Sale> sales;
    for (int i = 0; i < kSales; ++i) {
      Sale sale;
      sale.saleId = QStringLiteral("sale-%1").arg(i);
      sale.customerName = QStringLiteral("Customer %1").arg(i % 17);
      sale.receiptNo = i + 1;
      for (int l = 0; l < 4; ++l) {
        SaleLine line;
        line.itemId = QStringLiteral("item-%1").arg((i + l) % kItems);
        line.itemName = QStringLiteral("Tea ☕ %1").arg((i + l) % kItems);
        line.quantity = l + 1;
        line.rate = 12.5 * (l + 1);
        sale.lines << line;
      }
      sales << sale;
    }
    s.bulkUpsert(sales);
    QList<CustomerItemPrice> prices;
    for (int i = 0; i < kPrices; ++i) {
      CustomerItemPrice price;
      price.priceId = QStringLiteral("price-%1").arg(i);
      price.customerKey = QStringLiteral("customer %1").arg(i % 17);
      price.itemId = QStringLiteral("item-%1").arg(i);
      price.price = 3.25 + i;
      // As the shop's own prices are: named, and stamped with who set them from which device
      // (about 250 bytes of body, which a remembered price is stored compact from).
      price.itemName = QStringLiteral("Lentils %1 grade 3").arg(i);
      price.itemKey = QStringLiteral("lentils%1grade3").arg(i);
      price.createdByUserId = price.updatedByUserId = QStringLiteral("staff-user-0002");
      price.createdByDeviceId = price.updatedByDeviceId = QStringLiteral("device-7f3a9c21-counter");
      price.createdByDeviceName = QStringLiteral("Counter PC");
      prices << price;
    }
    s.bulkUpsert(prices);
    const ShopRows rows = shopRows(s);
    reopen();  // closed: its journal folded into the file
    newFileIndexes_ = priceIndexes(databasePath());
    rewriteInEarlierLayout(databasePath(), GetParam());
    return rows;
  }

  // The remembered prices' indexes of a file made today.
  std::string newFileIndexes_;
};

INSTANTIATE_TEST_SUITE_P(EarlierLayouts, LayoutMigrationTest, ::testing::Values(1, 3, 4));

TEST_P(LayoutMigrationTest, OpeningAFileOfAnEarlierLayoutConvertsEveryBodyAndKeepsEveryRowAsItWas) {
  const ShopRows before = writeShopInEarlierLayout();
  constexpr std::int64_t kRows = kItems + kSales + kPrices;
  ASSERT_EQ(fileQuery(databasePath(), "PRAGMA user_version"), GetParam());
  if (GetParam() < 4) {
    ASSERT_EQ(bodiesIn(databasePath(), false), GetParam() == 1 ? kRows : kItems + kPrices);
    ASSERT_NE(priceIndexes(databasePath()), newFileIndexes_);
  }
  ASSERT_EQ(bodiesHoldingColumnFields(databasePath()), kRows);
  ASSERT_EQ(before.items.size(), kItems);

  std::vector<LayoutProgress> reports;
  localDatabase().setLayoutProgress([&](const LayoutProgress& progress) { reports.push_back(progress); });
  auto& s = storeFor(kOwner);
  EXPECT_EQ(shopRows(s), before);
  reopen();
  EXPECT_EQ(fileQuery(databasePath(), "PRAGMA user_version"), LocalLayout::latestVersion());
  // Every body is in the form it is written in now: the long ones compact from their collection's
  // dictionary, the short ones plain, and the prices keep the indexes a new file has.
  EXPECT_EQ(bodiesIn(databasePath(), false, compact_body::kCompactFrom), 0);
  EXPECT_GE(bodiesIn(databasePath(), true), kSales);
  EXPECT_EQ(compactBodiesWithoutTheirDictionary(databasePath()), 0);
  EXPECT_EQ(bodiesHoldingColumnFields(databasePath()), 0);
  EXPECT_EQ(priceIndexes(databasePath()), newFileIndexes_);
  // The remembered prices, the rows a shop keeps most of, are compact too, short as they are.
  EXPECT_EQ(fileQuery(databasePath(), "SELECT count(*) FROM CustomerItemPrice WHERE substr(data, 1, 1) = x'01'"),
            kPrices);

  // One progress across the whole conversion, the rewrite of every body and the move of the price
  // histories alike: heard first with nothing done, then never going back, up to its end.
  ASSERT_GE(reports.size(), 4u);
  const auto share = [](const LayoutProgress& report) { return double(report.rowsDone) / double(report.rowsInAll); };
  EXPECT_EQ(reports.front().rowsDone, 0);
  for (std::size_t i = 0; i < reports.size(); ++i) {
    EXPECT_EQ(reports[i].toVersion, LocalLayout::latestVersion());
    EXPECT_GT(reports[i].rowsInAll, 0);
    if (i > 0) {
      EXPECT_GE(share(reports[i]), share(reports[i - 1])) << i;
    }
  }
  EXPECT_EQ(reports.back().rowsDone, reports.back().rowsInAll);
  EXPECT_TRUE(std::any_of(reports.cbegin(), reports.cend(), [&](const auto& r) { return share(r) > 0 && share(r) < 0.5; }))
      << "the first step's rows move the progress too";

  // A file already converted is not converted again.
  reports.clear();
  localDatabase().setLayoutProgress([&](const LayoutProgress& progress) { reports.push_back(progress); });
  EXPECT_EQ(shopRows(storeFor(kOwner)), before);
  EXPECT_TRUE(reports.empty());
}

TEST(LayoutMigrationChild, WaitsToBeKilledInTheMiddleOfTheConversion) {
  const QString folder = qEnvironmentVariable(kMigrationChildFolder);
  if (folder.isEmpty()) GTEST_SKIP() << "runs only as the child of the migration kill test";
  LocalDatabase database(folder);
  database.setLayoutProgress([](const LayoutProgress& progress) {
    if (progress.rowsDone == 0 || progress.rowsDone == progress.rowsInAll) return;
    std::fputs("READY\n", stdout);
    std::fflush(stdout);
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  });
  database.open();
  FAIL() << "the parent should have killed this process";
}

TEST_P(LayoutMigrationTest, AKillInTheMiddleOfTheConversionLeavesTheFileAsItWasAndTheNextStartConvertsIt) {
  const ShopRows before = writeShopInEarlierLayout();
  const std::int64_t plainBefore = bodiesIn(databasePath(), false);
  constexpr std::int64_t kRows = kItems + kSales + kPrices;
  reopen();
  ASSERT_EQ(killChildOnceReady(QStringLiteral("LayoutMigrationChild.*"), kMigrationChildFolder, folder()), QString());

  EXPECT_EQ(fileQuery(databasePath(), "PRAGMA user_version"), GetParam());
  EXPECT_EQ(bodiesIn(databasePath(), false), plainBefore);
  EXPECT_EQ(bodiesHoldingColumnFields(databasePath()), kRows);
  EXPECT_EQ(integrityCheck(databasePath()), "ok");
  EXPECT_EQ(shopRows(storeFor(kOwner)), before);
  reopen();
  EXPECT_EQ(bodiesIn(databasePath(), false, compact_body::kCompactFrom), 0);
  EXPECT_GE(bodiesIn(databasePath(), true), kSales);
  EXPECT_EQ(compactBodiesWithoutTheirDictionary(databasePath()), 0);
  EXPECT_EQ(bodiesHoldingColumnFields(databasePath()), 0);
}

// A file of layout 5 keeps each item's price history in the item's body; opening it moves every
// history into the table of price entries, in the same one transaction: every item reads back as
// it did, its history in order, no body holds a history any more, and a kill in the middle of the
// move leaves the file at layout 5, usable, to be converted at the next start.

// Item bodies that hold a price history.
std::int64_t bodiesHoldingAHistory(const QString& path) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT data FROM Item", -1, &st, nullptr), SQLITE_OK);
  BodyInflater inflater;
  std::int64_t holding = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const QByteArrayView stored(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
    const std::optional<QByteArrayView> cbor = inflater.cborOf(stored);
    EXPECT_TRUE(cbor.has_value());
    if (cbor && QCborValue::fromCbor(cbor->toByteArray()).toMap().contains(QStringLiteral("priceHistory"))) ++holding;
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return holding;
}

// Every item of the owner, tombstones too, in its whole stored form (its history included), in
// local-id order.
QList<QByteArray> everyItem(LocalStorageService& store) {
  QList<QByteArray> items;
  for (const Item& item : store.loadAllItemsForSync(DateTime::utc(1, 1, 1)))
    items << encodeStored(Item::schema(), item);
  return items;
}

constexpr const char* kHistoryTables = "SELECT count(*) FROM sqlite_master WHERE name = 'ItemPriceHistory'";

class PriceHistoryMigrationTest : public TempStoreTest {
protected:
  // Writes items with histories of none to five entries (one with two entries of one line, as a
  // pull may bring), closes the file and turns it into layout 5. Answers the items as read.
  QList<QByteArray> writeItemsInLayout5() {
    auto& s = storeFor(kOwner);
    QList<Item> items;
    for (int i = 0; i < kItems; ++i) {
      Item item;
      item.itemId = QStringLiteral("item-%1").arg(i);
      item.name = QStringLiteral("Tea ☕ %1").arg(i);
      item.category = QStringLiteral("Drinks");
      item.price = 10 + i % 9;
      item.quantity = i % 11;
      item.deleted = i % 7 == 0;
      const bool oneLine = i == 5;
      for (int e = 0; e < i % 6; ++e) {
        ItemPriceEntry entry;
        entry.purchaseId = QStringLiteral("purchase-%1").arg(oneLine ? 5 : (i + e) % 300);
        entry.purchaseLineId = QStringLiteral("line-%1").arg(oneLine ? 0 : e);
        entry.purchaseLineProduct = e == 1 ? QStringLiteral("tea ☕ %1 (loose)").arg(i) : item.name;
        entry.price = 0.1 * (i % 50) + e;
        entry.quantity = 60 + e * 0.125;
        entry.timestamp = DateTime::utc(2025, 1 + e, 1 + i % 28, 9, 30, 0, i % 1000, 1);
        item.priceHistory << entry;
      }
      if (!item.priceHistory.isEmpty()) ++withHistory_;
      items << item;
    }
    s.saveItems(items);
    const QList<QByteArray> written = everyItem(s);
    reopen();  // closed: its journal folded into the file
    rewriteInEarlierLayout(databasePath(), 5);
    return written;
  }

  // The items that hold a history.
  std::int64_t withHistory_ = 0;
};

TEST_F(PriceHistoryMigrationTest, OpeningALayout5FileMovesEveryHistoryOutOfTheItemsAndKeepsEveryItemAsItWas) {
  const QList<QByteArray> before = writeItemsInLayout5();
  ASSERT_EQ(before.size(), kItems);
  ASSERT_EQ(fileQuery(databasePath(), "PRAGMA user_version"), 5);
  ASSERT_EQ(fileQuery(databasePath(), kHistoryTables), 0) << "no table of histories yet";
  ASSERT_EQ(bodiesHoldingAHistory(databasePath()), kItems);

  std::vector<LayoutProgress> reports;
  localDatabase().setLayoutProgress([&](const LayoutProgress& progress) { reports.push_back(progress); });
  EXPECT_EQ(everyItem(storeFor(kOwner)), before);
  reopen();
  EXPECT_EQ(fileQuery(databasePath(), "PRAGMA user_version"), LocalLayout::latestVersion());
  EXPECT_EQ(bodiesHoldingAHistory(databasePath()), 0);
  EXPECT_EQ(fileQuery(databasePath(), "SELECT count(*) FROM ItemPriceHistory"), withHistory_);
  // Heard first with nothing done, then batch by batch up to every item, and on through the
  // steps after the move, as one progress.
  ASSERT_GE(reports.size(), 3u);
  const auto share = [](const LayoutProgress& report) { return double(report.rowsDone) / double(report.rowsInAll); };
  EXPECT_EQ(reports.front().rowsDone, 0);
  EXPECT_EQ(reports.back().rowsDone, reports.back().rowsInAll);
  for (std::size_t i = 0; i < reports.size(); ++i) {
    EXPECT_EQ(reports[i].toVersion, LocalLayout::latestVersion());
    EXPECT_GE(reports[i].rowsInAll, kItems);
    if (i > 0) {
      EXPECT_GE(share(reports[i]), share(reports[i - 1])) << i;
    }
  }
  EXPECT_EQ(everyItem(storeFor(kOwner)), before);
}

TEST_F(PriceHistoryMigrationTest, AKillInTheMiddleOfTheMoveLeavesALayout5FileThatTheNextStartConverts) {
  const QList<QByteArray> before = writeItemsInLayout5();
  reopen();
  ASSERT_EQ(killChildOnceReady(QStringLiteral("LayoutMigrationChild.*"), kMigrationChildFolder, folder()), QString());

  EXPECT_EQ(fileQuery(databasePath(), "PRAGMA user_version"), 5);
  EXPECT_EQ(fileQuery(databasePath(), kHistoryTables), 0);
  EXPECT_EQ(bodiesHoldingAHistory(databasePath()), kItems);
  EXPECT_EQ(integrityCheck(databasePath()), "ok");
  EXPECT_EQ(everyItem(storeFor(kOwner)), before);
  reopen();
  EXPECT_EQ(fileQuery(databasePath(), "PRAGMA user_version"), LocalLayout::latestVersion());
  EXPECT_EQ(bodiesHoldingAHistory(databasePath()), 0);
}

}  // namespace
