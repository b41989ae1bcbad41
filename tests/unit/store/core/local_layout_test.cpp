#include "common/plain_layout.h"
#include "common/stored_rows.h"
#include "common/temp_store.h"
#include "store/local_layout.h"
#include "unit/store/core/test_row.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <functional>
#include <string>
#include <sqlite3.h>

namespace {

// Statements run on the file by a plain SQLite connection, as another program would.
void runSql(const QString& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << " in " << sql;
  sqlite3_free(error);
  sqlite3_close(db);
}

// The number a one-value query answers.
std::int64_t queryInt(const QString& path, const QByteArray& sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), SQLITE_OK);
  const std::int64_t value = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
  sqlite3_finalize(st);
  sqlite3_close(db);
  return value;
}

// The details of the query's plan, one line each.
std::string queryPlan(const QString& path, const QByteArray& sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).constData(), -1, &st, nullptr), SQLITE_OK);
  QStringList details;
  while (sqlite3_step(st) == SQLITE_ROW)
    details << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return details.join(QLatin1Char('\n')).toStdString();
}

std::int64_t pragma(const QString& path, const char* name) { return queryInt(path, QByteArray("PRAGMA ") + name); }

QByteArray fileHash(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

class LocalLayoutTest : public TempStoreTest {
protected:
  void SetUp() override {
    TempStoreTest::SetUp();
    dataFolder_ = folder();
  }
  // The database file in the current data folder.
  QString file() const { return LocalDatabase::databasePath(dataFolder_); }
  // A database of the current layout holding one row, closed, in rollback-journal mode (so that
  // a switch to WAL mode would show in the file's bytes).
  void writeCurrentFile() {
    auto& s = storeFor(QStringLiteral("owner"));
    s.saveAppSetting(QStringLiteral("kept"), QStringLiteral("written before"));
    reopen(dataFolder_);
    runSql(file(), "PRAGMA journal_mode=DELETE");
  }
  // Opens the store on the file; answers the error's text (empty when it opened).
  QString openError() {
    reopen(dataFolder_);
    try {
      storeFor(QStringLiteral("owner"));
      return {};
    } catch (const StoreError& e) {
      return e.message();
    }
  }

  // The data folder the store is opened on.
  QString dataFolder_;
};

TEST_F(LocalLayoutTest, AFileOfThePreviousLayoutOpensAndMigrates) {
  writeCurrentFile();
  // What the build before numbered layouts left: the same tables (the items' price histories were
  // still in their bodies, and there was no change order), neither number set.
  runSql(file(),
         "DROP TABLE \"ItemPriceHistory\"; DROP TABLE \"LocalChange\"; DROP TABLE \"LocalChangeCollection\"; DROP TABLE \"LocalChangeCounter\"; PRAGMA application_id=0; PRAGMA user_version=0");

  ASSERT_EQ(openError(), QString());
  EXPECT_EQ(store().loadAppSetting(QStringLiteral("kept")), QStringLiteral("written before"));
  reopen(dataFolder_);
  EXPECT_EQ(pragma(file(), "user_version"), LocalLayout::latestVersion());
  EXPECT_EQ(pragma(file(), "application_id"), LocalLayout::kApplicationId);
  // And it opens again as a file of the current version.
  EXPECT_EQ(openError(), QString());
  EXPECT_EQ(store().loadAppSetting(QStringLiteral("kept")), QStringLiteral("written before"));
}

TEST_F(LocalLayoutTest, RefusedFilesAreLeftByteForByteUntouched) {
  struct Case {
    const char* name;
    std::function<void()> makeFile;
    const char* message;
  };
  const std::string newer = "was written by a newer version of Merovane (layout version 99; this version reads up to " +
                            std::to_string(LocalLayout::latestVersion()) +
                            "). Update Merovane to open it; the file was left unchanged";
  const Case cases[] = {
      {"a newer version",
       [&] {
         writeCurrentFile();
         runSql(file(), "PRAGMA user_version=99");
       },
       newer.c_str()},
      {"another program's tables",
       [&] {
         runSql(
             file(),
             "CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO customers (name) VALUES ('x')");
       },
       "is not a Merovane database (it holds tables Merovane does not know: \"customers\"); the file was left "
       "unchanged"},
      {"another program's tables under our names",
       [&] {
         runSql(file(),
                "CREATE TABLE \"Sale\" (id INTEGER PRIMARY KEY, amount REAL); INSERT INTO \"Sale\" (amount) VALUES (5)");
       },
       "is not a Merovane database (it holds tables with Merovane's names but other columns: \"Sale\"); the file "
       "was left unchanged"},
      {"our names with a column of another program's",
       [&] {
         runSql(file(),
                "CREATE TABLE \"AppSetting\" (id INTEGER PRIMARY KEY, data BLOB, colour TEXT); "
                "CREATE TABLE \"Item\" (id INTEGER PRIMARY KEY, data BLOB)");
       },
       "it holds tables with Merovane's names but other columns: \"AppSetting\""},
      {"our names with some of our columns",
       [&] {
         runSql(file(),
                "CREATE TABLE \"Sale\" (id INTEGER PRIMARY KEY, data BLOB, \"saleId\" TEXT); "
                "CREATE TABLE \"Item\" (id INTEGER PRIMARY KEY, data BLOB); "
                "INSERT INTO \"Sale\" (data, \"saleId\") VALUES (x'a0', 'S1')");
       },
       "is not a Merovane database (it holds tables with Merovane's names but other columns: \"Sale\", \"Item\"); "
       "the file was left unchanged"},
      {"the previous layout with a table of some of our columns",
       [&] {
         writeCurrentFile();
         runSql(file(),
                "DROP TABLE \"ItemPriceHistory\"; DROP TABLE \"LocalChange\"; DROP TABLE \"LocalChangeCollection\"; DROP TABLE \"LocalChangeCounter\"; PRAGMA application_id=0; PRAGMA user_version=0; "
                "DROP TABLE \"Sale\"; "
                "CREATE TABLE \"Sale\" (id INTEGER PRIMARY KEY, data BLOB, \"saleId\" TEXT)");
       },
       "it holds tables with Merovane's names but other columns: \"Sale\""},
      {"some of the previous layout's tables",
       [&] {
         writeCurrentFile();
         runSql(file(),
                "DROP TABLE \"ItemPriceHistory\"; DROP TABLE \"LocalChange\"; DROP TABLE \"LocalChangeCollection\"; DROP TABLE \"LocalChangeCounter\"; PRAGMA application_id=0; PRAGMA user_version=0; "
                "DROP TABLE \"Sale\"");
       },
       "is not a Merovane database (it holds only 24 of Merovane's 25 tables); the file was left unchanged"},
      {"another program's mark", [&] { runSql(file(), "PRAGMA application_id=1234; CREATE TABLE t (x)"); },
       "is not a Merovane database (it belongs to another application, id 1234)"},
      {"a version without our mark", [&] { runSql(file(), "PRAGMA user_version=4; CREATE TABLE \"Sale\" (x)"); },
       "is not a Merovane database (it has a layout version, 4, without Merovane's mark)"},
      {"the previous layout with a renamed table",
       [&] {
         writeCurrentFile();
         runSql(file(),
                "DROP TABLE \"ItemPriceHistory\"; DROP TABLE \"LocalChange\"; DROP TABLE \"LocalChangeCollection\"; DROP TABLE \"LocalChangeCounter\"; PRAGMA application_id=0; "
                "PRAGMA user_version=0; ALTER TABLE \"Sale\" RENAME TO \"Sale_old\"");
       },
       "it holds tables Merovane does not know: \"Sale_old\""},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString caseFolder = folder() + QStringLiteral("/case-%1").arg(index++);
    ASSERT_TRUE(QDir().mkpath(caseFolder));
    dataFolder_ = caseFolder;
    reopen(dataFolder_);
    c.makeFile();
    const QStringList filesBefore = QDir(caseFolder).entryList(QDir::Files);
    const QByteArray hashBefore = fileHash(file());
    ASSERT_FALSE(hashBefore.isEmpty());

    for (int attempt = 0; attempt < 2; ++attempt) {
      const QString error = openError();
      EXPECT_TRUE(error.startsWith(QStringLiteral("Local database error (open): ") + file())) << error.toStdString();
      EXPECT_TRUE(error.contains(QLatin1String(c.message))) << error.toStdString();
    }
    EXPECT_FALSE(localDatabase().isOpen());
    EXPECT_EQ(fileHash(file()), hashBefore);
    EXPECT_EQ(QDir(caseFolder).entryList(QDir::Files), filesBefore);
  }
}

// Every index of the file on the declared collections' tables (SQLite's own for the keys left out),
// by name.
std::string collectionIndexes(const QString& path) {
  return stored_rows::firstAnswerOf(path,
                                    "SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master WHERE type = "
                                    "'index' AND sql IS NOT NULL AND tbl_name NOT LIKE 'LocalChange%' AND tbl_name <> "
                                    "'ItemPriceHistory' ORDER BY name)");
}

// The owner's index of a collection with update times holds the owner alone, the stock journal
// and the remembered prices have none, and the sales none on their customer: a file of layout 1
// (owner alone everywhere), one of layout 10 (owner and update time), one of layout 11 (owner alone
// everywhere) and one of layout 13 (the sales' customer indexed) end with exactly the indexes a new
// file has, and a sale's owner is still found through the owner's index.
TEST_F(LocalLayoutTest, AFileOfAnEarlierLayoutGetsTheIndexesOfANewFile) {
  for (const int version : {1, 10, 11, 13}) {
    SCOPED_TRACE(version);
    dataFolder_ = folder() + QStringLiteral("/layout-%1").arg(version);
    ASSERT_TRUE(QDir().mkpath(dataFolder_));
    reopen(dataFolder_);
    writeCurrentFile();
    const std::string newFile = collectionIndexes(file());
    EXPECT_NE(newFile.find("Party_ownerUid "), std::string::npos) << newFile;
    EXPECT_EQ(newFile.find("_updatedAt"), std::string::npos) << newFile;
    for (const char* unindexed : {"StockMovement_ownerUid", "CustomerItemPrice_ownerUid", "Sale_customerId"})
      EXPECT_EQ(newFile.find(unindexed), std::string::npos) << newFile;
    rewriteInEarlierLayout(file(), version);
    ASSERT_EQ(pragma(file(), "user_version"), version);
    const std::string earlier = collectionIndexes(file());
    ASSERT_NE(earlier.find("Sale_customerId"), std::string::npos) << earlier;
    if (version < 12) {
      ASSERT_NE(earlier.find(version == 10 ? "StockMovement_ownerUid_updatedAt" : "StockMovement_ownerUid "),
                std::string::npos)
          << earlier;
    }

    ASSERT_EQ(openError(), QString());
    EXPECT_EQ(store().loadAppSetting(QStringLiteral("kept")), QStringLiteral("written before"));
    reopen(dataFolder_);
    EXPECT_EQ(pragma(file(), "user_version"), LocalLayout::latestVersion());
    EXPECT_EQ(collectionIndexes(file()), newFile);
    EXPECT_EQ(queryPlan(file(), "SELECT data FROM \"Sale\" WHERE \"ownerUid\" = 'o' LIMIT 1"),
              "SEARCH Sale USING INDEX Sale_ownerUid (ownerUid=?)");
  }
}

TEST_F(LocalLayoutTest, AMissingTableOfTheCurrentLayoutIsAnErrorNotCreatedAgain) {
  writeCurrentFile();
  runSql(file(), "ALTER TABLE \"AppSetting\" RENAME TO \"AppSetting_renamed\"");
  EXPECT_EQ(openError(),
            QStringLiteral("Local database error (open): the table \"AppSetting\" is missing from %1; the file "
                           "was changed outside Merovane and needs repair")
                .arg(file()));
  EXPECT_FALSE(localDatabase().isOpen());
  EXPECT_EQ(queryInt(file(), "SELECT count(*) FROM sqlite_master WHERE name = 'AppSetting'"), 0);
  EXPECT_EQ(pragma(file(), "user_version"), LocalLayout::latestVersion());

  // Put back, the table and its row are found again.
  runSql(file(), "ALTER TABLE \"AppSetting_renamed\" RENAME TO \"AppSetting\"");
  EXPECT_EQ(openError(), QString());
  EXPECT_EQ(store().loadAppSetting(QStringLiteral("kept")), QStringLiteral("written before"));
}

}  // namespace

namespace {

// The remembered prices keep only the index their look-up reads: the owner's rows (loads, sync)
// are read by walking the table in local-id order, with nothing to sort, and an item's prices are
// found through the item's index, not by reading the whole table.
TEST_F(LocalLayoutTest, TheRememberedPricesQueriesAreServedByTheIndexesKept) {
  writeCurrentFile();
  const struct {
    const char* query;
    const char* plan;
  } cases[] = {
      {"SELECT data FROM CustomerItemPrice WHERE +ownerUid = 'o' ORDER BY id", "SCAN CustomerItemPrice"},
      {"SELECT data FROM CustomerItemPrice WHERE ownerUid = 'o' AND updatedAt > 5", "SCAN CustomerItemPrice"},
      // A data folder holds one owner's rows: an item's prices are found by the item.
      {"SELECT data FROM CustomerItemPrice WHERE +ownerUid = 'o' AND itemId = 'i' AND +deleted = 0",
       "SEARCH CustomerItemPrice USING INDEX CustomerItemPrice_itemId (itemId=?)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(queryPlan(file(), c.query).substr(0, std::string(c.plan).size()), c.plan);
  }
  EXPECT_EQ(queryInt(file(), "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = "
                             "'CustomerItemPrice' AND sql IS NOT NULL"),
            1);
}

}  // namespace
