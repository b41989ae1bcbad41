// Loads long enough to be decoded on worker threads beside the thread that reads the rows: the
// records, their order and a row that does not decode come out exactly as written and as a
// row-by-row read gives them, whichever kind of load reads them.

#include "common/stored_rows.h"
#include "common/temp_store.h"
#include "unit/store/core/test_row.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using stored_rows::sameFields;

// Rows enough for many batches, so that several threads decode at once.
constexpr int kRows = 3000;
const DateTime kStart = DateTime::utc(2024, 1, 1);

class LongLoadTest : public TempStoreTest {
protected:
  // The message of the StoreError that `operation` throws (empty when it throws none).
  static QString storeError(const std::function<void()>& operation) {
    try {
      operation();
    } catch (const StoreError& e) {
      return e.message();
    }
    return {};
  }

  // Rows of every shape a load meets: bodies short enough to stay plain and long ones stored
  // compact, texts that recur in many rows and texts of one row, empty and missing values, NaN,
  // tombstones, creation times shared by several rows, and the fields kept in columns alone
  // (key, owner, label, colour, times, deletion flag).
  static QList<TestRow> writtenRows() {
    QList<TestRow> rows;
    for (int i = 0; i < kRows; ++i) {
      TestRow r;
      r.rowId = QStringLiteral("row-%1").arg(i);
      r.label = i % 7 == 0 ? QString() : QStringLiteral("label %1").arg(i % 50);
      r.amount = i * 0.25;
      r.price = i % 11 == 0 ? std::numeric_limits<double>::quiet_NaN() : double(i);
      r.counter = std::int64_t(i) * 1000003;
      r.colour = TestColour(i % 3);
      for (int j = 0; j < i % 5; ++j) {
        TestLine line{QStringLiteral("item %1").arg((i * 7 + j) % 40), j + 0.5, std::nullopt};
        if (j % 2 == 1) line.note = QStringLiteral("note %1-%2").arg(i).arg(j);
        r.lines.push_back(line);
      }
      r.createdAt = kStart.addSeconds(i % 97);
      r.updatedAt = kStart.addSeconds(i);
      r.deleted = i % 13 == 0;
      if (r.deleted) r.deletedAt = kStart.addSeconds(2 * i);
      r.createdByUserId = QStringLiteral("user %1").arg(i % 5);
      r.createdByDeviceName = QStringLiteral("Desk");
      if (i % 3 == 0) r.updatedByDeviceId = QStringLiteral("device %1").arg(i);
      rows.push_back(r);
    }
    return rows;
  }

  LocalStorageService& storeWithRows() {
    auto& s = storeFor(QStringLiteral("owner"));
    createTestTables(s);
    written_ = writtenRows();
    s.bulkUpsert(written_);
    return s;
  }

  QList<TestRow> written_;
};

TEST_F(LongLoadTest, EveryKindOfLoadGivesTheWrittenRecordsInTheOrderOfItsSelect) {
  auto& s = storeWithRows();
  const auto writtenWhere = [&](const std::function<bool(const TestRow&)>& keep) {
    QList<TestRow> kept;
    for (const TestRow& r : written_)
      if (keep(r)) kept.push_back(r);
    return kept;
  };
  QList<TestRow> newestFirst = written_;
  std::stable_sort(newestFirst.begin(), newestFirst.end(),
                   [](const TestRow& a, const TestRow& b) { return a.createdAt > b.createdAt; });
  const DateTime since = written_[1000].updatedAt;

  const struct {
    const char* name;
    std::function<QList<TestRow>()> load;
    QList<TestRow> expected;
  } loads[] = {
      {"the owner's live rows", [&] { return s.loadOwned<TestRow>(); },
       writtenWhere([](const TestRow& r) { return !r.deleted; })},
      {"every row, newest first", [&] { return s.loadOwned<TestRow>({.liveOnly = false, .newestFirst = true}); },
       newestFirst},
      {"rows visited one at a time",
       [&] {
         QList<TestRow> taken;
         qsizetype told = -1;
         s.visitOwned<TestRow>({.liveOnly = false}, [&](qsizetype count) { told = count; },
                               [&](const TestRow& r) { taken.push_back(r); });
         EXPECT_EQ(told, kRows);
         return taken;
       },
       written_},
      {"a filtered query", [&] { return s.findAll<TestRow>({Filter::equals("colour", std::int64_t(1))}); },
       writtenWhere([](const TestRow& r) { return r.colour == TestColour::green; })},
      {"a sync load", [&] { return s.loadForSync<TestRow>(since); },
       writtenWhere([&](const TestRow& r) { return r.updatedAt > since; })},
  };
  for (const auto& load : loads) {
    SCOPED_TRACE(load.name);
    const QList<TestRow> read = load.load();
    ASSERT_EQ(read.size(), load.expected.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
      ASSERT_EQ(read[i].id, load.expected[i].id) << "at " << i;
      ASSERT_TRUE(sameFields(load.expected[i], read[i])) << load.expected[i].rowId.toStdString();
      ASSERT_EQ(std::isnan(read[i].price), std::isnan(load.expected[i].price));
    }
  }
  // Each record equals the row read alone.
  for (const int i : {0, 1, 255, 256, 257, 1999, kRows - 1}) {
    const std::optional<TestRow> alone = s.getByKey<TestRow>(written_[i].rowId);
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->id, written_[i].id);
    EXPECT_TRUE(sameFields(written_[i], *alone));
  }
}

// The first damaged row in the select's order stops the load with its collection and key, after
// the rows before it were taken, whichever thread met it first; the file then takes no writes.
TEST_F(LongLoadTest, TheFirstRowThatDoesNotDecodeStopsTheLoadThereAndTheWritesAfterIt) {
  const struct {
    const char* name;
    QByteArray body;
  } damage[] = {
      {"not CBOR", QByteArray("\xff\x00garbage", 9)},
      {"a compact body that does not inflate", QByteArray("\x01\x00\x00\x01\x00\x78\x9c\x01\x02", 9)},
  };
  for (const auto& d : damage) {
    SCOPED_TRACE(d.name);
    reopen();
    auto& s = storeFor(QStringLiteral("owner"));
    createTestTables(s);
    s.clear<TestRow>();
    written_ = writtenRows();
    s.bulkUpsert(written_);
    for (const char* key : {"row-2600", "row-1500"})
      stored_rows::rewriteStoredBytes(databasePath(), QStringLiteral("TestRow"), QStringLiteral("rowId"),
                                      QString::fromLatin1(key), d.body);

    QStringList taken;
    const QString error = storeError([&] {
      s.visitOwned<TestRow>({.liveOnly = false}, [](qsizetype) {},
                            [&](const TestRow& r) { taken.push_back(r.rowId); });
    });
    EXPECT_TRUE(error.contains(QStringLiteral("the stored TestRow with key \"row-1500\" does not decode")))
        << error.toStdString();
    ASSERT_EQ(taken.size(), 1500);
    for (int i = 0; i < 1500; ++i) ASSERT_EQ(taken[i], written_[i].rowId);
    EXPECT_EQ(storeError([&] { s.loadOwned<TestRow>({.liveOnly = false}); }), error);

    TestRow fresh;
    fresh.rowId = QStringLiteral("fresh");
    EXPECT_TRUE(storeError([&] { s.putByKey(fresh); }).contains(QStringLiteral("nothing is written to it")));
    EXPECT_EQ(s.count<TestRow>(), kRows);
  }
}

}  // namespace
