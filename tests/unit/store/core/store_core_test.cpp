/*
 * Checks the store's generic operations on small test collections: binding an owner, writing by
 * key or by local id, merging, filtering, loading for sync, and coding values. The fixture creates
 * the test tables, then a test binds an owner, writes rows made by row() and compares what the
 * store reads back. Writes also fill in the objects passed to them, such as the local id, the
 * owner and the audit fields, so several tests inspect those objects as well. Two places go to
 * SQLite directly: one replaces a stored body, the other lists the tables in the order they were
 * created.
 */
#include "common/temp_store.h"
#include "base/errors.h"
#include "unit/store/core/test_row.h"
#include "records/all_collections.h"

#include <QCborMap>
#include <QCborStreamWriter>
#include <cmath>
#include <sqlite3.h>

namespace {

class StoreCoreTest : public TempStoreTest {
protected:
  void SetUp() override {
    TempStoreTest::SetUp();
    createTestTables(store());
  }
};

// Makes a live row whose two times are equal and whose local id is unset. Calling it again with
// the same key gives a separate object, which is how the tests play a replacement, an edit or a
// duplicate of a stored row.
TestRow row(const QString& key, const QString& label = QStringLiteral("x")) {
  TestRow r;
  r.rowId = key;
  r.label = label;
  r.createdAt = DateTime::local(2024, 1, 1);
  r.updatedAt = r.createdAt;
  return r;
}

// Replaces the stored blob of a row, as an older or newer version of the application might
// have written it.
void overwriteBlob(const QString& path, const QString& key, const QByteArray& blob) {
  sqlite3* db = nullptr;
  // A failing ASSERT returns from this helper only, which must therefore return void; the calling
  // test is marked failed but carries on.
  ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE \"TestRow\" SET \"data\" = ? WHERE \"rowId\" = ?", -1, &st, nullptr),
            SQLITE_OK);
  sqlite3_bind_blob(st, 1, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
  const QByteArray k = key.toUtf8();
  sqlite3_bind_text(st, 2, k.constData(), int(k.size()), SQLITE_TRANSIENT);
  // An UPDATE that matches no row also ends in SQLITE_DONE, so the key has to be one the test has
  // already stored.
  EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST_F(StoreCoreTest, ScopeIsTrimmedAndBlankUnbinds) {
  auto& s = store();
  s.setScope(QStringLiteral("  owner-1 \t"));
  EXPECT_EQ(s.currentOwnerUid(), QStringLiteral("owner-1"));
  EXPECT_EQ(s.requireOwnerUid(), QStringLiteral("owner-1"));
  for (const std::optional<QString>& blank :
       {std::optional<QString>(), std::optional<QString>(""), std::optional<QString>("   ")}) {
    // Binding an owner first in each round shows that the blank value undoes a binding, not merely
    // that an unbound store stays unbound.
    s.setScope(QStringLiteral("owner-1"));
    s.setScope(blank);
    EXPECT_FALSE(s.currentOwnerUid().has_value());
    try {
      s.requireOwnerUid();
      // Reached only when nothing was thrown. The try block is used in place of EXPECT_THROW
      // because the message is checked too.
      FAIL();
    } catch (const StateError& e) {
      EXPECT_EQ(e.message(), "LocalStorageService: no user bound");
    }
  }
}

TEST_F(StoreCoreTest, TwoOwnersSideBySideSeeOnlyTheirRows) {
  auto& s = storeFor(QStringLiteral("A"));
  QList<TestRow> a{row("a1"), row("a2")};
  a[1].deleted = true;
  a[1].updatedAt = DateTime::local(2024, 6, 1);
  s.bulkUpsert(a);
  s.setScope(QStringLiteral("B"));
  QList<TestRow> b{row("b1")};
  b[0].ownerUid = QStringLiteral("A");  // a row carrying another owner is stored under the bound one
  s.bulkUpsert(b);

  EXPECT_EQ(s.loadOwned<TestRow>().size(), 1);
  EXPECT_EQ(s.loadOwned<TestRow>()[0].ownerUid, "B");
  s.setScope(QStringLiteral("A"));
  EXPECT_EQ(s.loadOwned<TestRow>().size(), 1);                     // live only
  EXPECT_EQ(s.loadOwned<TestRow>({.liveOnly = false}).size(), 2);  // tombstones too
  s.setScope(QStringLiteral("a"));                                 // owners compare with case
  EXPECT_TRUE(s.loadOwned<TestRow>({.liveOnly = false}).isEmpty());
}

TEST_F(StoreCoreTest, SyncLoadKeepsRowsUpdatedStrictlyAfterSince) {
  auto& s = storeFor(QStringLiteral("A"));
  // The 500 microseconds make the boundary finer than a millisecond: "before" falls at .000499 and
  // "after" at .000501, so a time cut to milliseconds would give the wrong rows.
  const DateTime since = DateTime::utc(2024, 5, 1, 12, 0, 0, 0, 500);
  QList<TestRow> rows{row("at"), row("before"), row("after"), row("tomb")};
  // The same instant in local form: it must count as equal to the UTC boundary and so be left out.
  rows[0].updatedAt = since.toLocal();
  rows[1].updatedAt = since.addMicroseconds(-1);
  rows[2].updatedAt = since.addMicroseconds(1);
  rows[3].updatedAt = since.addSeconds(10);
  rows[3].deleted = true;
  s.bulkUpsert(rows);
  // This row is late enough to pass the time check, so it would show up as a third result if the
  // load ignored the owner.
  s.setScope(QStringLiteral("B"));
  QList<TestRow> other{row("other")};
  other[0].updatedAt = since.addSeconds(10);
  s.bulkUpsert(other);
  s.setScope(QStringLiteral("A"));

  // Of A's four rows, the equal and the earlier one drop out. The tombstone stays, since a sync
  // has to carry deletions too.
  const auto loaded = s.loadForSync<TestRow>(since);
  ASSERT_EQ(loaded.size(), 2);
  EXPECT_EQ(loaded[0].rowId, "after");
  EXPECT_EQ(loaded[1].rowId, "tomb");
}

TEST_F(StoreCoreTest, NewestFirstLoadSortsByCreationTime) {
  auto& s = storeFor(QStringLiteral("A"));
  // Stored in an order where neither insertion order nor its reverse gives the expected new, mid,
  // old.
  QList<TestRow> rows{row("old"), row("new"), row("mid")};
  rows[0].createdAt = DateTime::local(2024, 1, 1);
  rows[1].createdAt = DateTime::local(2024, 3, 1);
  rows[2].createdAt = DateTime::local(2024, 2, 1);
  s.bulkUpsert(rows);
  const auto loaded = s.loadOwned<TestRow>({.newestFirst = true});
  ASSERT_EQ(loaded.size(), 3);
  EXPECT_EQ(loaded[0].rowId, "new");
  EXPECT_EQ(loaded[1].rowId, "mid");
  EXPECT_EQ(loaded[2].rowId, "old");
}

TEST_F(StoreCoreTest, PutByKeyKeepsTheStoredLocalIdAndKeysCompareWithCase) {
  auto& s = storeFor(QStringLiteral("A"));
  TestRow first = row("Key", "first");
  s.putByKey(first);
  TestRow other = row("key", "lower case is another key");
  s.putByKey(other);
  TestRow replacement = row("Key", "second");
  s.putByKey(replacement);

  // The replacement was built without a local id; putByKey finds the stored key and writes that
  // row's id back into the object.
  EXPECT_EQ(replacement.id, first.id);
  EXPECT_EQ(s.count<TestRow>(), 2);
  EXPECT_EQ(s.getByKey<TestRow>("Key")->label, "second");
  EXPECT_EQ(s.getByKey<TestRow>("Key")->id, first.id);
  EXPECT_LT(first.id, other.id);
}

TEST_F(StoreCoreTest, PutAllByIdRefusesADuplicateKeyAndWritesNothing) {
  auto& s = storeFor(QStringLiteral("A"));
  TestRow stored = row("taken");
  s.putByKey(stored);
  QList<TestRow> rows{row("fresh"), row("taken")};  // the second is a new row with a stored key
  // "fresh" comes first and would be accepted alone, so its absence afterwards shows that the
  // batch is written whole or not at all.
  EXPECT_THROW(s.putAllById(rows), StoreError);
  EXPECT_FALSE(s.getByKey<TestRow>("fresh").has_value());
  EXPECT_EQ(s.count<TestRow>(), 1);

  // Rows without a key are written by local id: a row read back and written again updates it.
  QList<TestEntry> entries{TestEntry{kAutoIncrementId, QString(), "one"},
                           TestEntry{kAutoIncrementId, QString(), "two"}};
  s.stampOwner(entries);
  s.putAllById(entries);
  entries[0].text = QStringLiteral("one again");
  // The first call left the assigned ids in the entries, so this one updates. With the ids still
  // at kAutoIncrementId there would be four rows, not two.
  s.putAllById(entries);
  const auto loaded = s.loadOwned<TestEntry>();
  ASSERT_EQ(loaded.size(), 2);
  EXPECT_EQ(loaded[0].text, "one again");
  EXPECT_EQ(loaded[0].id, entries[0].id);
}

TEST_F(StoreCoreTest, FiltersAndDeletes) {
  auto& s = storeFor(QStringLiteral("A"));
  // The labels separate case and pattern handling: the prefix "Apple" fits k1 and k3 but not the
  // lower-case k2, while "App%" fits only k4. Read as a LIKE pattern, "App%" would also take k1
  // and k3.
  QList<TestRow> rows{row("k1", "Apple pie"), row("k2", "apple"), row("k3", "Apple"), row("k4", "App%le_")};
  rows[2].colour = TestColour::blue;
  s.bulkUpsert(rows);

  EXPECT_EQ(s.findAll<TestRow>({Filter::prefix("label", "Apple")}).size(), 2);
  EXPECT_EQ(s.findAll<TestRow>({Filter::prefix("label", "App%")}).size(), 1);  // no pattern characters
  EXPECT_EQ(s.findAll<TestRow>({Filter::prefix("label", "")}).size(), 4);
  EXPECT_EQ(s.findAll<TestRow>({Filter::equals("label", QStringLiteral("apple"))}).size(), 1);
  EXPECT_EQ(s.findFirst<TestRow>({Filter::prefix("label", "Apple")})->rowId, "k1");
  EXPECT_EQ(s.findAll<TestRow>({Filter::equals("colour", std::int64_t(TestColour::blue))})[0].rowId, "k3");
  EXPECT_EQ(s.findAll<TestRow>({Filter::equals("deleted", false)}).size(), 4);
  // A field name becomes part of the SQL text and cannot be bound like a value, so one that is no
  // column of the collection is refused with an exception.
  EXPECT_THROW(s.findAll<TestRow>({Filter::equals("label; DROP TABLE x", QStringLiteral("x"))}), std::invalid_argument);

  // The result tells whether a row was removed, so the same call a second time answers false.
  EXPECT_TRUE(s.deleteByKey<TestRow>("k1"));
  EXPECT_FALSE(s.deleteByKey<TestRow>("k1"));
  s.clear<TestRow>();
  EXPECT_EQ(s.count<TestRow>(), 0);
}

TEST_F(StoreCoreTest, StoredValuesRoundTripAtMicrosecondsAndReadBackLocal) {
  auto& s = storeFor(QStringLiteral("A"));
  TestRow r = row("k");
  // The last microsecond of a leap day, where any rounding up would move the date into March.
  r.updatedAt = DateTime::utc(2024, 2, 29, 23, 59, 59, 999, 999);
  // Lies before the epoch, at -999999 microseconds, so negative times must survive as well.
  r.deletedAt = DateTime::utc(1969, 12, 31, 23, 59, 59, 0, 1);
  // -0.0 compares equal to 0.0, which is why the check below looks at the sign bit instead of the
  // value.
  r.price = -0.0;
  // Too large for a double to hold exactly, so a detour through floating point would change it.
  r.counter = std::numeric_limits<std::int64_t>::max();
  r.lines = {TestLine{"a", 1.5, QStringLiteral("")}, TestLine{"b", 2, std::nullopt}};
  r.createdByUserId = QStringLiteral("");
  s.putByKey(r);

  const auto back = s.getByKey<TestRow>("k");
  EXPECT_EQ(back->updatedAt.microsecondsSinceEpoch(), r.updatedAt.microsecondsSinceEpoch());
  EXPECT_FALSE(back->updatedAt.isUtc());
  EXPECT_EQ(back->deletedAt->microsecondsSinceEpoch(), r.deletedAt->microsecondsSinceEpoch());
  EXPECT_TRUE(std::signbit(back->price));
  EXPECT_EQ(back->counter, r.counter);
  ASSERT_EQ(back->lines.size(), 2);
  EXPECT_EQ(back->lines[0].note, QStringLiteral(""));  // an empty text is not a missing one
  EXPECT_FALSE(back->lines[1].note.has_value());
  EXPECT_EQ(back->createdByUserId, QStringLiteral(""));
  EXPECT_FALSE(back->createdByDeviceId.has_value());
}

TEST_F(StoreCoreTest, MissingAndUnusableStoredValuesReadAsTheirDefaults) {
  auto& s = storeFor(QStringLiteral("A"));
  TestRow r = row("k");
  s.putByKey(r);

  // A row holding only a few fields, a NaN where a default is declared, a NaN without one,
  // an enumeration index out of range and a line missing its fields.
  QByteArray blob;
  {
    QCborStreamWriter w(&blob);
    // Started without a length, the map is closed by endMap() and its fields need not be counted
    // beforehand.
    w.startMap();
    w.append(QStringLiteral("amount"));
    w.append(std::nan(""));
    w.append(QStringLiteral("price"));
    w.append(std::nan(""));
    w.append(QStringLiteral("colour"));
    w.append(qint64(7));
    w.append(QStringLiteral("lines"));
    w.startArray(1);
    w.startMap(0);
    w.endMap();
    w.endArray();
    // A name the schema does not know has to be skipped together with its value, leaving the other
    // fields readable.
    w.append(QStringLiteral("someFieldFromTheFuture"));
    w.append(true);
    w.endMap();
  }
  overwriteBlob(databasePath(), "k", blob);
  const auto back = s.getByKey<TestRow>("k");
  ASSERT_TRUE(back.has_value());
  // The key, the label and the times are kept by their columns, whatever the body holds.
  EXPECT_EQ(back->rowId, "k");
  EXPECT_EQ(back->label, r.label);
  EXPECT_EQ(back->amount, 0.0);          // declared default
  EXPECT_TRUE(std::isnan(back->price));  // "no value"
  // The body has no counter at all, and a missing integer without a declared default reads as the
  // smallest 64-bit value.
  EXPECT_EQ(back->counter, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(back->colour, TestColour::red);
  EXPECT_EQ(back->updatedAt, r.updatedAt);
  EXPECT_FALSE(back->updatedAt.isUtc());
  EXPECT_FALSE(back->deleted);
  EXPECT_FALSE(back->deletedAt.has_value());
  ASSERT_EQ(back->lines.size(), 1);
  EXPECT_EQ(back->lines[0].name, "");
  EXPECT_EQ(back->lines[0].quantity, 0.0);

  // (A body that is not a CBOR map at all is an error: store_refusals_test.cpp.)
}

TEST_F(StoreCoreTest, LocalEditUpsertStampsTheActorAndWritesOverANewerTombstone) {
  auto& s = storeFor(QStringLiteral("A"));
  TestRow tomb = row("k", "deleted");
  tomb.deleted = true;
  // Dated six years after the edit below, so a newer-wins merge would keep the tombstone; a local
  // edit has to replace it all the same.
  tomb.updatedAt = DateTime::local(2030, 1, 1);
  tomb.createdByUserId = QStringLiteral("creator");
  QList<TestRow> list{tomb};
  s.bulkUpsert(list);

  // The actor applies to the local edits made while this object lives, here until the end of the
  // test.
  MutationActorScope actor(s, {QStringLiteral("staff-1"), QStringLiteral("device_x"), QStringLiteral("PC-1")});
  TestRow edit = row("k", "edited");
  edit.updatedAt = DateTime::local(2024, 1, 1);
  s.upsertLocalEdit(edit);  // not new: the creator fields stay as the edit carries them
  EXPECT_FALSE(edit.createdByUserId.has_value());
  EXPECT_FALSE(edit.createdByDeviceId.has_value());
  EXPECT_EQ(edit.updatedByUserId, "staff-1");
  EXPECT_EQ(s.getByKey<TestRow>("k")->label, "edited");
  EXPECT_FALSE(s.getByKey<TestRow>("k")->deleted);

  TestRow fresh = row("new");
  // Starts at -1 so that a hook never called can be told from one called with isNew false (0) or
  // true (1).
  int embeddedNewFlag = -1;
  s.upsertLocalEdit(
      fresh, LocalEditHooks<TestRow>{
                 .stampEmbedded = [&](TestRow&, bool isNew, const RecordAuditStamper&) { embeddedNewFlag = isNew; }});
  EXPECT_EQ(fresh.createdByUserId, "staff-1");
  EXPECT_EQ(fresh.createdByDeviceName, "PC-1");
  EXPECT_EQ(embeddedNewFlag, 1);
  EXPECT_EQ(fresh.ownerUid, "A");
}

// A device's clock may stand hours behind the one that wrote the row it edits. The edit must
// still be the later row, or the newer-wins merge on every other device (and the backend) keeps the
// version it replaced.
TEST_F(StoreCoreTest, LocalEditIsStampedAfterTheRowItReplaces) {
  const DateTime held = DateTime::local(2030, 6, 1, 12, 0);
  struct Case {
    const char* clock;
    DateTime editAt;
    DateTime storedAt;
  };
  // The stored time is the later of the edit's own and one microsecond past the held row's. With
  // the held row at 12:00, an edit at 07:00 or 12:00 is stored at 12:00:00.000001, and one at
  // 13:00 keeps its time.
  const Case cases[] = {
      {"five hours behind", held.addSeconds(-5 * 3600), held.addMicroseconds(1)},
      {"on the same instant", held, held.addMicroseconds(1)},
      {"ahead", held.addSeconds(3600), held.addSeconds(3600)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock);
    auto& s = storeFor(QStringLiteral("A"));
    TestRow pulled = row("k", "pulled");
    pulled.updatedAt = held;
    QList<TestRow> rows{pulled};
    s.merge(rows, MergeRule::NewerWins);

    TestRow edit = row("k", "edited");
    edit.updatedAt = c.editAt;
    s.upsertLocalEdit(edit);
    EXPECT_EQ(edit.updatedAt, c.storedAt);
    EXPECT_EQ(s.getByKey<TestRow>("k")->updatedAt, c.storedAt);

    // The version the edit replaced, pulled again, stays replaced.
    QList<TestRow> again{pulled};
    // The pulled row is still dated 12:00, at least a microsecond older than the edit, so
    // NewerWins leaves the edit in place.
    s.merge(again, MergeRule::NewerWins);
    EXPECT_EQ(s.getByKey<TestRow>("k")->label, "edited");
    // Without this the next case's pulled row would meet the edit left here, which is newer, and
    // would not become the held row the case needs.
    s.clear<TestRow>();
  }

  // A new row keeps the time it was made with, however early.
  auto& s = storeFor(QStringLiteral("A"));
  TestRow fresh = row("new");
  fresh.updatedAt = DateTime::local(2001, 1, 1);
  s.upsertLocalEdit(fresh);
  EXPECT_EQ(s.getByKey<TestRow>("new")->updatedAt, DateTime::local(2001, 1, 1));
}

TEST_F(StoreCoreTest, CollectionsAreCreatedInTheOrderOfTheirList) {
  store().init();
  // The handle belongs to the store, so only the statement is finalized here and the connection is
  // left open.
  sqlite3* db = store().database().handle();
  sqlite3_stmt* st = nullptr;
  // The rowid order of sqlite_master stands for the order of creation here; SQLite's internal
  // tables are filtered out by name.
  sqlite3_prepare_v2(db,
                     "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid",
                     -1, &st, nullptr);
  QStringList names;
  while (sqlite3_step(st) == SQLITE_ROW)
    names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  ASSERT_GE(names.size(), 2);
  EXPECT_EQ(names.first(), "AppSetting");
  QStringList listed;
  forEachType(AllCollections{}, [&]<class R>() { listed << R::schema().collection(); });
  // Only the leading names are compared, so tables outside the list, such as the fixture's own,
  // may follow but not come between.
  EXPECT_EQ(names.mid(0, listed.size()), listed);
  // The count and the last name are written out, so adding or removing a collection, or changing
  // which comes last, means changing these checks too.
  EXPECT_EQ(listed.size(), 25);
  EXPECT_EQ(listed.last(), "QRLoginToken");
  EXPECT_TRUE(QFileInfo::exists(databasePath()));
  EXPECT_TRUE(databasePath().startsWith(folder()));
}

}  // namespace
