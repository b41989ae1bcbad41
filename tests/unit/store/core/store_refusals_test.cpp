// What the store refuses at its boundary, each with an error that says what and why, and
// nothing lost or half written.

#include "common/stored_rows.h"
#include "common/temp_store.h"
#include "store/stored_body_codec.h"
#include "unit/store/core/test_row.h"

#include <QDir>
#include <functional>
#include <limits>
#include <sqlite3.h>

namespace {

class StoreRefusalTest : public TempStoreTest {
protected:
  // The message of the StoreError that `operation` throws (empty when it throws none).
  template <class F>
  static QString storeError(F&& operation) {
    try {
      operation();
    } catch (const StoreError& e) {
      return e.message();
    }
    return {};
  }
  static TestRow row(const QString& key, const QString& label = QStringLiteral("x")) {
    TestRow r;
    r.rowId = key;
    r.label = label;
    return r;
  }
  // Sets a text column of every row of `table` (a column that is its field's only copy).
  void overwriteText(const char* table, const char* column, const char* text) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(databasePath().toUtf8().constData(), &db), SQLITE_OK);
    const QByteArray sql = QByteArray("UPDATE \"") + table + "\" SET \"" + column + "\" = '" + text + "'";
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  void overwriteBody(const char* table, const QByteArray& body) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(databasePath().toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, (QByteArray("UPDATE \"") + table + "\" SET \"data\" = ?").constData(), -1, &st, nullptr),
        SQLITE_OK);
    sqlite3_bind_blob(st, 1, body.constData(), int(body.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
};

TEST_F(StoreRefusalTest, ATextColumnHoldingALoneSurrogateIsRefusedAndNothingIsWritten) {
  auto& s = storeFor(QStringLiteral("owner"));
  createTestTables(s);
  const QChar high(0xD83D), low(0xDE00);  // the two halves of U+1F600
  struct Case {
    const char* name;
    TestRow row;
    QString message;  // empty: accepted
  };
  const Case cases[] = {
      {"a lone high surrogate ends the key", row(QStringLiteral("sale-") + high),
       QStringLiteral(
           "Local database error (write): the rowId \"sale-\\uD83D\" of TestRow holds invalid UTF-16 (a lone "
           "surrogate) and is refused")},
      {"a lone low surrogate starts the key", row(QString(low) + QStringLiteral("x")), QStringLiteral("\"\\uDE00x\"")},
      {"the halves in the wrong order", row(QString(low) + high), QStringLiteral("\"\\uDE00\\uD83D\"")},
      {"an indexed field", row(QStringLiteral("ok-key"), QStringLiteral("label ") + high),
       QStringLiteral("the label \"label \\uD83D\" of TestRow")},
      {"a whole pair is a character like any other", row(QStringLiteral("smile ") + high + low), QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = s.count<TestRow>();
    // Alone, and as the second row of a list: the first row of the list is not written either.
    TestRow alone = c.row;
    QList<TestRow> list{row(QStringLiteral("companion")), c.row};
    const QString error = storeError([&] { s.putByKey(alone); });
    const QString listError = storeError([&] { s.putAllByKey(list); });
    if (c.message.isEmpty()) {
      EXPECT_EQ(error, QString());
      EXPECT_EQ(s.getByKey<TestRow>(c.row.rowId)->rowId, c.row.rowId);
      s.deleteByKey<TestRow>(c.row.rowId);
      s.deleteByKey<TestRow>(QStringLiteral("companion"));
      continue;
    }
    EXPECT_TRUE(error.contains(c.message)) << error.toStdString();
    EXPECT_EQ(listError, error);
    EXPECT_EQ(s.count<TestRow>(), before);
  }
}

TEST_F(StoreRefusalTest, AStoredBodyThatDoesNotDecodeIsAnErrorNamingTheCollectionAndKey) {
  auto& s = storeFor(QStringLiteral("owner"));
  createTestTables(s);
  QList<TestRow> rows{row(QStringLiteral("sale-7"))};
  s.bulkUpsert(rows);
  QList<TestEntry> entries{TestEntry{kAutoIncrementId, QString(), QStringLiteral("a note")}};
  s.stampOwner(entries);
  s.putAllById(entries);  // its local id is 1, as the TestRow's is
  const std::int64_t entryId = entries[0].id;
  ASSERT_EQ(s.loadOwned<TestEntry>().at(0).id, entryId);

  const std::pair<QByteArray, const char*> bodies[] = {
      {QByteArray("\xff\x00garbage", 9), "not CBOR"},
      {QByteArray(), "empty"},
      {QByteArray("\xa2\x61", 2), "a map cut short"},
      {QByteArray("\x83\x01\x02\x03", 4), "an array, not a map of fields"},
      {QByteArray("\xa1\x65label\x62\xff\xfe", 10), "a text that is not UTF-8"},
      {QByteArray("\xa2\x65label\x61x\x65lines\x81\xa1\x64name\x63"
                  "ab",
                  25),
       "a line cut short after good fields"},
      // The store writes every field into the body and nothing after it.
      {QByteArray("\xa0", 1), "an empty map"},
      {QByteArray("\xbf\xff", 2), "an empty map of unwritten length"},
      {QByteArray("\xa1\x65label\x61x\x00", 10), "a byte after the map"},
  };
  for (const auto& [body, name] : bodies) {
    SCOPED_TRACE(name);
    overwriteBody("TestRow", body);
    const QString byKey = storeError([&] { s.getByKey<TestRow>(QStringLiteral("sale-7")); });
    EXPECT_TRUE(byKey.startsWith(
        QStringLiteral("Local database error (read): the stored TestRow with key \"sale-7\" does not decode (")))
        << byKey.toStdString();
    EXPECT_TRUE(byKey.endsWith(QStringLiteral("); the row is damaged and needs repair"))) << byKey.toStdString();
    EXPECT_EQ(storeError([&] { s.loadOwned<TestRow>(); }).toStdString(), byKey.toStdString());

    overwriteBody("TestEntry", body);
    const QString byId = storeError([&] { s.loadOwned<TestEntry>(); });
    EXPECT_TRUE(byId.startsWith(
        QStringLiteral("Local database error (read): the stored TestEntry with local id %1 does not decode")
            .arg(entryId)))
        << byId.toStdString();
  }
  // From the first row that does not decode, the file is damaged as a malformed page makes it:
  // nothing more is written beside the rows that cannot be read (a load that lost a sale must not
  // give its receipt number again), and what is intact still reads.
  const QString refusal = QStringLiteral(
                              "Local database error (write): the file %1 is damaged and needs repair; it can still be "
                              "read, but nothing is written to it until it is repaired")
                              .arg(databasePath());
  TestRow again = row(QStringLiteral("sale-7"), QStringLiteral("written again"));
  EXPECT_EQ(storeError([&] { s.putByKey(again); }), refusal);
  QList<TestRow> fresh{row(QStringLiteral("sale-8"))};
  EXPECT_EQ(storeError([&] { s.bulkUpsert(fresh); }), refusal);
  EXPECT_EQ(storeError([&] { s.saveAppSetting(QStringLiteral("theme"), QStringLiteral("dark")); }), refusal);
  EXPECT_EQ(s.count<TestRow>(), 1);

  // Repaired (here: the row written again from outside) and opened again, the file reads and
  // takes writes as before.
  overwriteBody("TestRow", encodeStored(TestRow::schema(), row(QStringLiteral("sale-7"), QStringLiteral("mended"))));
  overwriteText("TestRow", "label", "mended");
  overwriteBody("TestEntry", QByteArray("\xa0", 1));
  reopen();
  auto& mended = storeFor(QStringLiteral("owner"));
  EXPECT_EQ(mended.getByKey<TestRow>(QStringLiteral("sale-7"))->label, "mended");
  mended.putByKey(again);
  EXPECT_EQ(mended.getByKey<TestRow>(QStringLiteral("sale-7"))->label, "written again");
}

// A body that does not decode met in the middle of a load stops the load as a whole (no list
// with a row missing) and the writes after it, whichever way the load reads its rows.
TEST_F(StoreRefusalTest, ARowThatDoesNotDecodeInALoadStopsTheWritesAfterIt) {
  const struct {
    const char* name;
    std::function<void(LocalStorageService&)> load;
  } loads[] = {
      {"a load of the owner's rows", [](LocalStorageService& s) { s.loadOwned<TestRow>(); }},
      {"a row visited at a time",
       [](LocalStorageService& s) { s.visitOwned<TestRow>({}, [](qsizetype) {}, [](const TestRow&) {}); }},
      {"a filtered query", [](LocalStorageService& s) { s.findAll<TestRow>({}); }},
      {"a sync load",
       [](LocalStorageService& s) {
         s.loadForSync<TestRow>(DateTime::fromMicrosecondsSinceEpoch(std::numeric_limits<std::int64_t>::min()));
       }},
  };
  for (const auto& load : loads) {
    SCOPED_TRACE(load.name);
    reopen();
    auto& s = storeFor(QStringLiteral("owner"));
    createTestTables(s);
    s.clear<TestRow>();
    QList<TestRow> rows{row(QStringLiteral("a")), row(QStringLiteral("b")), row(QStringLiteral("c"))};
    s.bulkUpsert(rows);
    stored_rows::rewriteStoredBytes(databasePath(), QStringLiteral("TestRow"), QStringLiteral("rowId"),
                                    QStringLiteral("b"), QByteArray("\xa2\x61", 2));
    const QString error = storeError([&] { load.load(s); });
    EXPECT_TRUE(error.contains(QStringLiteral("the stored TestRow with key \"b\" does not decode"))) << error.toStdString();
    TestRow fresh = row(QStringLiteral("d"));
    EXPECT_TRUE(storeError([&] { s.putByKey(fresh); }).contains(QStringLiteral("nothing is written to it")));
    EXPECT_EQ(s.count<TestRow>(), 3);
  }
}

TEST_F(StoreRefusalTest, TheSizeLimitHasItsOwnMessageAndKeepsWhatWasSaved) {
  QDir().mkpath(folder());
  auto database = SqliteDatabase::open(databasePath(), 256 * 1024);
  database->exec("CREATE TABLE t (x BLOB)");
  const QByteArray blob(4000, 'x');
  int saved = 0;
  QString error;
  try {
    for (; saved < 1000; ++saved) {
      database->write([&] {
        StatementUse insert(database->statement("INSERT INTO t VALUES (?)"));
        insert->bindBlob(1, blob);
        insert->step();
      });
    }
  } catch (const StoreError& e) {
    error = e.message();
    EXPECT_EQ(e.sqliteCode() & 0xff, SQLITE_FULL);
  }
  EXPECT_EQ(error, QStringLiteral("Local database error (step): the local database has reached its size limit of "
                                  "256 KiB; new records cannot be saved, but deleting still works. Let your "
                                  "data sync to the cloud, then contact Merovane support to archive older years"));
  EXPECT_GT(saved, 10);
  EXPECT_EQ(database->queryInt("SELECT count(*) FROM t"), saved);
  database->exec("DELETE FROM t WHERE rowid % 2 = 0");  // removing records makes room again
  database->write([&] {
    StatementUse insert(database->statement("INSERT INTO t VALUES (?)"));
    insert->bindBlob(1, blob);
    insert->step();
  });
}

TEST(FullCauseTest, TheDiskIsFullWhenItHasLessRoomThanTheDatabaseMayStillTake) {
  constexpr std::int64_t MiB = 1024 * 1024;
  const struct {
    std::int64_t freeDisk, roomBelowLimit;
    FullCause cause;
  } cases[] = {
      {0, 1024 * MiB, FullCause::Disk},            // an empty database on a full disk
      {3 * MiB, 700 * MiB, FullCause::Disk},       // a few pages left on the disk
      {20 * 1024 * MiB, 0, FullCause::SizeLimit},  // the limit reached, the disk roomy
      {4096, 4096, FullCause::SizeLimit},          // both at their end: the limit is the one to name
      {50 * MiB, 2 * MiB, FullCause::SizeLimit},
      {-1, 2 * MiB, FullCause::SizeLimit},  // the free space could not be read
  };
  for (const auto& c : cases)
    EXPECT_EQ(fullCause(c.freeDisk, c.roomBelowLimit), c.cause)
        << c.freeDisk << " free, " << c.roomBelowLimit << " below the limit";
}

}  // namespace
