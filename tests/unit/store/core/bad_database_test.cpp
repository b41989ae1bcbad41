/*
 * Gives the store database files and folders it cannot use, and checks the error text a caller
 * sees as well as what still works afterwards. The damage is real: a text file takes the place of
 * the database, or a filled database is checkpointed, closed and partly overwritten with noise.
 * Where the noise begins decides the outcome, either an error on use or a store that can still be
 * read but refuses writes. The helpers work on the raw file, so they must run while no connection
 * has it open.
 */
#include "common/temp_store.h"
#include "unit/store/core/test_row.h"

#include <QFile>
#include <functional>

namespace {

class BadDatabaseTest : public TempStoreTest {
protected:
  void writeFile(const QByteArray& bytes) {
    // QFile creates a missing file but not a missing folder, so the folder has to come first.
    QDir().mkpath(folder());
    QFile file(databasePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // Overwrites the closed database file with noise from the offset that `start` answers for its
  // size.
  void scrambleFrom(const std::function<qint64(qint64 size)>& start) {
    QFile file(databasePath());
    // ReadWrite keeps the existing contents, whereas WriteOnly alone would truncate the file and
    // leave nothing to damage.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    // With more than two 4096-byte pages, both offsets used below are at least 4096: half of 8193
    // rounds down to 4096, so the header page survives.
    ASSERT_GT(size, 8192);
    file.seek(start(size));
    QByteArray noise(int(size - file.pos()), '\0');
    // The noise is the same on every run: 7, 138, 13 and so on. As 131 is odd, all 256 byte values
    // occur before the pattern repeats.
    for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 131 + 7) & 0xff);
    file.write(noise);
  }
  // Runs an operation expected to fail with a clear store error.
  template <class F>
  void expectStoreError(F&& operation, const char* fragment) {
    try {
      operation();
      ADD_FAILURE() << "expected a store error";
    } catch (const StoreError& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String(fragment))) << e.what();
    }
  }
};

TEST_F(BadDatabaseTest, AFileThatIsNotADatabaseGivesAnErrorAndTheNextCallRetries) {
  // SQLite takes an empty file for a new database, so the file needs contents, here 35 bytes times
  // 200, to be refused.
  writeFile(QByteArray("this is a text file, not a database").repeated(200));
  store().setScope(QStringLiteral("owner"));
  expectStoreError([&] { store().init(); }, "file is not a database");
  // The failed init must leave no half-open connection behind, or this call would give some other
  // error.
  expectStoreError([&] { store().loadAppSetting("k"); }, "file is not a database");
  EXPECT_FALSE(localDatabase().isOpen());

  // With the bad file gone, the same store object recovers on its next call, without an explicit
  // init.
  QFile::remove(databasePath());
  store().saveAppSetting("k", "v");
  EXPECT_EQ(store().loadAppSetting("k"), QStringLiteral("v"));
}

TEST_F(BadDatabaseTest, DamagedPagesGiveAnErrorOnUse) {
  {
    auto& s = storeFor(QStringLiteral("owner"));
    createTestTables(s);
    QList<TestRow> rows;
    for (int i = 0; i < 3000; ++i) {
      TestRow r;
      r.rowId = QString::number(i);
      r.label = QStringLiteral("label %1").arg(i);
      rows.push_back(r);
    }
    s.bulkUpsert(rows);
    // Moves the rows from the write-ahead log into the main file and empties the log. Rows still
    // in the log would escape the scrambling.
    s.database().exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  reopen();
  // Keep the header page, scramble everything after it.
  scrambleFrom([](qint64) { return 4096; });

  store().setScope(QStringLiteral("owner"));
  // The damage may show on opening or only on reading the rows, so both calls form one operation
  // and either may throw.
  expectStoreError(
      [&] {
        store().init();
        store().loadOwned<TestRow>();
      },
      "Local database error");
}

TEST_F(BadDatabaseTest, AfterSqliteFindsTheFileMalformedItStaysReadableButRefusesWrites) {
  {
    auto& s = storeFor(QStringLiteral("owner"));
    createTestTables(s);
    s.saveAppSetting(QStringLiteral("theme"), QStringLiteral("dark"));
    QList<TestRow> rows(3000);
    for (int i = 0; i < rows.size(); ++i) rows[i].rowId = QString::number(i);
    s.bulkUpsert(rows);
    s.database().exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  // The offset is half the size rounded down to a whole page: 1000000 bytes give 500000 / 4096 =
  // 122 pages, so 499712.
  reopen();
  // The rows written last fill the end of the file: scramble its second half.
  scrambleFrom([](qint64 size) { return size / 2 / 4096 * 4096; });

  auto& s = storeFor(QStringLiteral("owner"));
  // This read has to come first: it is what runs into the damage, and the refusals below follow
  // from that.
  expectStoreError([&] { s.loadOwned<TestRow>(); }, "is damaged and needs repair");
  const QByteArray refusal = QStringLiteral(
                                 "Local database error (write): the file %1 is damaged and needs repair; it "
                                 "can still be read, but nothing is written to it until it is repaired")
                                 .arg(databasePath())
                                 .toUtf8();
  expectStoreError([&] { s.saveAppSetting(QStringLiteral("theme"), QStringLiteral("light")); }, refusal.constData());
  TestRow fresh;
  fresh.rowId = QStringLiteral("fresh");
  expectStoreError([&] { s.putByKey(fresh); }, refusal.constData());
  // The body only reads, yet the transaction is refused with the same message as a write.
  expectStoreError([&] { s.transaction([&] { s.loadAppSetting(QStringLiteral("theme")); }); }, refusal.constData());
  EXPECT_EQ(s.loadAppSetting(QStringLiteral("theme")), QStringLiteral("dark"));  // what is intact still reads
}

TEST_F(BadDatabaseTest, AnUnusableFolderGivesAnError) {
  writeFile("x");  // make the temporary folder exist
  const QString fileInTheWay = folder() + QStringLiteral("/blocked");
  QFile blocker(fileInTheWay);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // The path leads through a plain file, so no folder can be made there.
  reopen(fileInTheWay + QStringLiteral("/sub"));
  expectStoreError([&] { store().init(); }, "Local database error");
}

}  // namespace
