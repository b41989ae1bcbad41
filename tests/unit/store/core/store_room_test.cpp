// The room the store keeps: writes other than deletes end short of the size limit, so that a
// delete still goes through when everything else is refused, and the owner is told how full the
// store is from 80 % of the limit on.

#include "common/temp_store.h"
#include "store/room_notice.h"

#include <QDir>
#include <sqlite3.h>

namespace {

constexpr std::int64_t kKiB = 1024;

class StoreRoomTest : public TempStoreTest {};

// Inserts a row of 4000 bytes; answers the error's text ("" when it was stored).
QString insertRow(SqliteDatabase& database, bool usingReserve) {
  const QByteArray blob(4000, 'x');
  auto insert = [&] {
    StatementUse st(database.statement("INSERT INTO t VALUES (?)"));
    st->bindBlob(1, blob);
    st->step();
  };
  try {
    if (usingReserve) database.writeUsingReserve(insert);
    else database.write(insert);
  } catch (const StoreError& error) {
    EXPECT_EQ(error.sqliteCode() & 0xff, SQLITE_FULL);
    return error.message();
  }
  return QString();
}

TEST_F(StoreRoomTest, WritesEndShortOfTheLimitAndOnlyAWriteUsingTheReserveGoesOnToTheLimit) {
  QDir().mkpath(folder());
  auto database = SqliteDatabase::open(databasePath(), 512 * kKiB);
  database->setSizeLimit(512 * kKiB, 128 * kKiB);
  database->exec("CREATE TABLE t (x BLOB)");
  int ordinary = 0;
  while (insertRow(*database, false).isEmpty()) ++ordinary;
  const SqliteDatabase::Room full = database->room();
  EXPECT_LE(full.usedBytes, 384 * kKiB);
  EXPECT_GT(full.usedBytes, 300 * kKiB);
  EXPECT_EQ(full.limitBytes, 512 * kKiB);

  // The reserve takes a delete's writes; the other writes stay refused.
  int reserved = 0;
  for (; reserved < 5; ++reserved) ASSERT_EQ(insertRow(*database, true), QString());
  EXPECT_TRUE(insertRow(*database, false).contains("reached its size limit of 512 KiB"));
  // At the limit itself, the reserve is spent too, with the same message.
  QString error;
  while ((error = insertRow(*database, true)).isEmpty()) ++reserved;
  EXPECT_TRUE(error.contains("reached its size limit of 512 KiB")) << error.toStdString();
  EXPECT_GT(database->room().usedBytes, 480 * kKiB);
  EXPECT_EQ(database->queryInt("SELECT count(*) FROM t"), ordinary + reserved);
}

TEST(RoomNoticeTest, TheOwnerIsToldFromEightyPercentOnWhatHappensWhenFullAndWhatToDo) {
  constexpr std::int64_t MiB = 1024 * kKiB;
  const struct {
    std::int64_t used;
    const char* start;  // empty: no notice
  } cases[] = {
      {0, ""},
      {819 * MiB, ""},  // 79.98 %
      {820 * MiB, "This device's Merovane data is 80% full (820 MiB of its 1024 MiB limit)."},
      {971 * MiB, "This device's Merovane data is 94% full (971 MiB of its 1024 MiB limit)."},
      {1024 * MiB, "This device's Merovane data is 100% full (1024 MiB of its 1024 MiB limit)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.used);
    const std::optional<QString> notice = roomNotice({.usedBytes = c.used, .limitBytes = 1024 * MiB});
    if (QByteArray(c.start).isEmpty()) {
      EXPECT_FALSE(notice);
      continue;
    }
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->startsWith(QLatin1String(c.start))) << notice->toStdString();
    EXPECT_TRUE(notice->contains(QLatin1String("deleting still works")));
    EXPECT_TRUE(notice->contains(QLatin1String("contact Merovane support to archive older years")));
  }
}

TEST_F(StoreRoomTest, AStoreNoticeFollowsTheRoomItsDataTakes) {
  auto& s = storeFor(QStringLiteral("owner"));
  EXPECT_FALSE(s.roomNotice());
  const SqliteDatabase::Room room = s.database().room();
  s.database().setSizeLimit(room.usedBytes + room.usedBytes / 8, 0);
  ASSERT_TRUE(s.roomNotice());
  EXPECT_TRUE(s.roomNotice()->contains(QLatin1String("% full"))) << s.roomNotice()->toStdString();
}

}  // namespace
