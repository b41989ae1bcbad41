#include "common/temp_store.h"
#include "unit/store/core/test_row.h"

#include <QFile>

namespace {

class BadDatabaseTest : public TempStoreTest {
protected:
  void writeFile(const QByteArray& bytes) {
    QDir().mkpath(folder());
    QFile file(databasePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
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
  writeFile(QByteArray("this is a text file, not a database").repeated(200));
  store().setScope(QStringLiteral("owner"));
  expectStoreError([&] { store().init(); }, "file is not a database");
  expectStoreError([&] { store().loadAppSetting("k"); }, "file is not a database");
  EXPECT_FALSE(LocalDatabase::instance().isOpen());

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
    s.database().exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  LocalStorageService::resetForTests();
  // Keep the header page, scramble everything after it.
  QFile file(databasePath());
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  const qint64 size = file.size();
  ASSERT_GT(size, 8192);
  file.seek(4096);
  QByteArray noise(int(size - 4096), '\0');
  for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 131 + 7) & 0xff);
  file.write(noise);
  file.close();

  store().setScope(QStringLiteral("owner"));
  expectStoreError([&] {
    store().init();
    store().loadOwned<TestRow>();
  }, "Local database error");
}

TEST_F(BadDatabaseTest, AnUnusableFolderGivesAnError) {
  writeFile("x");  // make the temporary folder exist
  const QString fileInTheWay = folder() + QStringLiteral("/blocked");
  QFile blocker(fileInTheWay);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  AppPaths::overrideApplicationSupportDirectory(fileInTheWay + QStringLiteral("/sub"));
  LocalStorageService::resetForTests();
  expectStoreError([&] { store().init(); }, "Local database error");
}

}  // namespace
