// The journal beside the store's file does not keep the size of the largest write it ever held:
// once that write is folded into the file, the next write brings it back to a few megabytes.

#include "common/temp_store.h"

#include <QDir>
#include <QFile>

namespace {

constexpr qint64 kMiB = 1024 * 1024;

class JournalSizeTest : public TempStoreTest {};

qint64 journalBytes(const QString& databasePath) { return QFile(databasePath + QStringLiteral("-wal")).size(); }

TEST_F(JournalSizeTest, AfterALargeWriteTheJournalGoesBackToAFewMegabytes) {
  QDir().mkpath(folder());
  auto database = SqliteDatabase::open(databasePath(), 1024 * kMiB);
  database->exec("CREATE TABLE t (x BLOB)");
  // One transaction of about 24 MiB, as a first pull or a conversion writes.
  const QByteArray blob(3000, 'x');
  database->write([&] {
    StatementUse st(database->statement("INSERT INTO t VALUES (?)"));
    for (int row = 0; row < 8000; ++row) {
      st->bindBlob(1, blob);
      st->step();
      st->reset();
    }
  });
  ASSERT_GT(journalBytes(databasePath()), 20 * kMiB);

  // Ordinary small writes follow; the large one was folded into the file when it ended.
  for (int write = 0; write < 3; ++write) database->exec("INSERT INTO t VALUES (x'00')");
  EXPECT_LE(journalBytes(databasePath()), 4 * kMiB);
  EXPECT_EQ(database->queryInt("SELECT count(*) FROM t"), 8003);
}

}  // namespace
