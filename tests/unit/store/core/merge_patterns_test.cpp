/*
 * Checks how the store merges incoming rows into stored ones under three rules that weigh deletion
 * and update time. A table of cases drives the main test: each case stores a row or leaves its key
 * absent, merges one incoming row, then compares the row read back with the expected outcome.
 * Writes are counted twice, by the store's own transaction counter and by a second SQLite
 * connection that sees commits from outside. The remaining tests cover lists, local ids and
 * owners, hooks, and a store with no owner bound.
 */
#include "common/temp_store.h"
#include "base/errors.h"
#include "unit/store/core/test_row.h"

#include <sqlite3.h>

namespace {

// What the key holds before the merge. The order of the enumerators is also the index into the
// name arrays in describe, so both must change together.
enum class Stored { none, live, tombstone };
// The incoming update time relative to kStoredAt; incomingTime turns it into an instant, and
// describe indexes its names by it.
enum class When { older, equal, newer };

// One row of the table: the first four fields set up the merge, and written is the expected
// result, true when the incoming row must end up stored.
struct MergeCase {
  MergeRule rule;
  Stored stored;
  When when;
  bool incomingDeleted;
  bool written;
};

const char* ruleName(MergeRule rule) {
  switch (rule) {
    case MergeRule::TombstoneSafe:
      return "tombstone-safe";
    case MergeRule::TombstoneWins:
      return "tombstone-wins";
    case MergeRule::NewerWins:
      return "newer-wins";
  }
  // Reached only by a value that is none of the enumerators handled above.
  return "?";
}

// Builds the trace text that identifies a failing case. For {S, Stored::live, When::older, tomb,
// true} it gives "tombstone-safe: stored live, incoming tombstone older".
std::string describe(const MergeCase& c) {
  static const char* stored[] = {"none", "live", "tombstone"};
  static const char* when[] = {"older", "equal", "newer"};
  return std::string(ruleName(c.rule)) + ": stored " + stored[int(c.stored)] + ", incoming " +
         (c.incomingDeleted ? "tombstone " : "live ") + when[int(c.when)];
}

// Short names keep a table row readable. The lower-case live and tomb are values for
// incomingDeleted; they do not clash with Stored::live because that enum is scoped.
constexpr auto S = MergeRule::TombstoneSafe;
constexpr auto W = MergeRule::TombstoneWins;
constexpr auto N = MergeRule::NewerWins;
constexpr bool live = false, tomb = true;

// Every combination of stored state, incoming deletion and update time for each rule.
const MergeCase kCases[] = {
    {S, Stored::none, When::equal, live, true},       {S, Stored::none, When::equal, tomb, true},
    {S, Stored::live, When::older, live, false},      {S, Stored::live, When::equal, live, false},
    {S, Stored::live, When::newer, live, true},       {S, Stored::live, When::older, tomb, true},
    {S, Stored::live, When::equal, tomb, true},       {S, Stored::live, When::newer, tomb, true},
    {S, Stored::tombstone, When::older, live, false}, {S, Stored::tombstone, When::equal, live, false},
    {S, Stored::tombstone, When::newer, live, false}, {S, Stored::tombstone, When::older, tomb, false},
    {S, Stored::tombstone, When::equal, tomb, false}, {S, Stored::tombstone, When::newer, tomb, false},

    {W, Stored::none, When::equal, live, true},       {W, Stored::none, When::equal, tomb, true},
    {W, Stored::live, When::older, live, false},      {W, Stored::live, When::equal, live, false},
    {W, Stored::live, When::newer, live, true},       {W, Stored::live, When::older, tomb, true},
    {W, Stored::live, When::equal, tomb, true},       {W, Stored::live, When::newer, tomb, true},
    {W, Stored::tombstone, When::older, live, false}, {W, Stored::tombstone, When::equal, live, false},
    {W, Stored::tombstone, When::newer, live, false}, {W, Stored::tombstone, When::older, tomb, true},
    {W, Stored::tombstone, When::equal, tomb, true},  {W, Stored::tombstone, When::newer, tomb, true},

    {N, Stored::none, When::equal, live, true},       {N, Stored::none, When::equal, tomb, true},
    {N, Stored::live, When::older, live, false},      {N, Stored::live, When::equal, live, false},
    {N, Stored::live, When::newer, live, true},       {N, Stored::live, When::older, tomb, false},
    {N, Stored::live, When::equal, tomb, false},      {N, Stored::live, When::newer, tomb, true},
    {N, Stored::tombstone, When::older, live, false}, {N, Stored::tombstone, When::equal, live, false},
    {N, Stored::tombstone, When::newer, live, true},  {N, Stored::tombstone, When::older, tomb, false},
    {N, Stored::tombstone, When::equal, tomb, false}, {N, Stored::tombstone, When::newer, tomb, true},
};

// The stored update time carries a microsecond so that "equal" and "newer by one microsecond"
// are told apart only at microsecond resolution.
const DateTime kStoredAt = DateTime::local(2024, 3, 5, 10, 0, 0, 0, 1);

// One instant serves as creation, update and, for a tombstone, deletion time, so a case differs
// from its stored row only in what it sets out to vary. The label later tells which of two rows
// with the same key survived.
TestRow makeRow(const QString& key, const QString& label, bool deleted, const DateTime& updatedAt) {
  TestRow row;
  row.rowId = key;
  row.label = label;
  row.deleted = deleted;
  if (deleted) row.deletedAt = updatedAt;
  row.createdAt = updatedAt;
  row.updatedAt = updatedAt;
  return row;
}

// With kStoredAt at 10:00:00.000001, older is 10:00:00.000000 and newer is 10:00:00.000002. Cut to
// milliseconds, all three would be the same instant and the cases could not differ.
DateTime incomingTime(When when) {
  switch (when) {
    case When::older:
      return kStoredAt.addMicroseconds(-1);
    case When::equal:
      return kStoredAt.toUtc();  // the same instant in the other form
    case When::newer:
      return kStoredAt.addMicroseconds(1);
  }
  return kStoredAt;
}

// Commits seen by another connection to the same file: it changes exactly when some other
// connection committed a write.
class DataVersionProbe {
public:
  explicit DataVersionProbe(const QString& path) { sqlite3_open(path.toUtf8().constData(), &db_); }
  ~DataVersionProbe() { sqlite3_close(db_); }
  // The number means nothing by itself; compare it with an earlier one from the same probe. The
  // value is read before the statement is finalized, because the column belongs to the statement,
  // and finalizing on each call leaves nothing open to hinder sqlite3_close.
  std::int64_t version() {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &st, nullptr);
    sqlite3_step(st);
    const std::int64_t v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
  }

private:
  sqlite3* db_ = nullptr;
};

class MergePatternsTest : public TempStoreTest {
protected:
  // The base set-up comes first, since the tables are created in the store that the base class
  // provides.
  void SetUp() override {
    TempStoreTest::SetUp();
    createTestTables(store());
  }
};

// All cases share one store but each has its own key, row-0, row-1 and so on, so no case meets a
// row left by another.
TEST_F(MergePatternsTest, EveryRuleAgainstEveryStoredStateAndUpdateTime) {
  auto& s = storeFor(QStringLiteral("owner-1"));
  DataVersionProbe probe(databasePath());
  int n = 0;
  for (const MergeCase& c : kCases) {
    SCOPED_TRACE(describe(c));
    const QString key = QStringLiteral("row-%1").arg(n++);
    if (c.stored != Stored::none) {
      TestRow stored = makeRow(key, QStringLiteral("stored"), c.stored == Stored::tombstone, kStoredAt);
      QList<TestRow> storedList{stored};
      s.bulkUpsert(storedList);
    }
    // Both baselines are taken after the stored row went in; otherwise its own write would count
    // as the merge's.
    const int transactionsBefore = s.database().writeTransactionCount();
    const auto versionBefore = probe.version();

    QList<TestRow> incoming{makeRow(key, QStringLiteral("incoming"), c.incomingDeleted, incomingTime(c.when))};
    const int written = s.merge(incoming, c.rule).written;

    EXPECT_EQ(written, c.written ? 1 : 0);
    // A row is expected even where none was stored, because the table has each such case written.
    const auto row = s.getByKey<TestRow>(key);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->label, c.written ? QStringLiteral("incoming") : QStringLiteral("stored"));
    // Instants are compared as microsecond counts, since the incoming time of the equal case is in
    // UTC form while the stored one is local.
    EXPECT_EQ(row->updatedAt.microsecondsSinceEpoch(),
              (c.written ? incomingTime(c.when) : kStoredAt).microsecondsSinceEpoch());
    // A merge that accepts nothing runs no write transaction at all.
    EXPECT_EQ(s.database().writeTransactionCount() - transactionsBefore, c.written ? 1 : 0);
    // The outside view: an accepted row must reach the file as a commit, and a refused one must
    // leave the file without a new commit.
    EXPECT_EQ(probe.version() != versionBefore, c.written);
  }
}

TEST_F(MergePatternsTest, AcceptedRowsOfOneListAreWrittenInOneTransactionInListOrder) {
  auto& s = storeFor(QStringLiteral("owner-1"));
  QList<TestRow> stored{makeRow("a", "stored a", false, kStoredAt), makeRow("b", "stored b", true, kStoredAt)};
  s.bulkUpsert(stored);
  const int before = s.database().writeTransactionCount();

  // Row a is newer than its live counterpart and c has none, so two are accepted; the refused b
  // between them must not stop the list.
  QList<TestRow> incoming{makeRow("a", "new a", false, kStoredAt.addSeconds(1)),
                          makeRow("b", "revived b", false, kStoredAt.addSeconds(1)),  // stored tombstone wins
                          makeRow("c", "new c", false, kStoredAt)};
  EXPECT_EQ(s.merge(incoming, MergeRule::TombstoneSafe).written, 2);
  EXPECT_EQ(s.database().writeTransactionCount() - before, 1);

  // Tombstones are included here, so that b can be seen to have kept its stored label.
  const auto rows = s.loadOwned<TestRow>({.liveOnly = false});
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0].label, "new a");
  EXPECT_EQ(rows[1].label, "stored b");
  EXPECT_EQ(rows[2].label, "new c");
  // Row a keeps the id it was given first, and c, inserted by the merge, gets a higher one.
  EXPECT_LT(rows[0].id, rows[2].id);
}

TEST_F(MergePatternsTest, AcceptedRowKeepsTheStoredLocalIdAndTakesTheBoundOwner) {
  auto& s = storeFor(QStringLiteral("owner-1"));
  // The second row matters: with a alone, deleting and inserting it again could hand out the same
  // id and hide the loss.
  QList<TestRow> first{makeRow("a", "one", false, kStoredAt), makeRow("b", "two", false, kStoredAt)};
  s.bulkUpsert(first);
  const auto idOfA = s.getByKey<TestRow>("a")->id;

  QList<TestRow> incoming{makeRow("a", "newer", false, kStoredAt.addSeconds(5))};
  incoming[0].ownerUid = QStringLiteral("somebody-else");
  s.merge(incoming, MergeRule::NewerWins);

  EXPECT_EQ(incoming[0].ownerUid, "owner-1");  // the caller's row is stamped in place
  const auto a = s.getByKey<TestRow>("a");
  EXPECT_EQ(a->id, idOfA);
  EXPECT_EQ(a->ownerUid, "owner-1");
  // The merge also writes the stored id back into the caller's row, so the list can be used
  // afterwards without reading it again.
  EXPECT_EQ(incoming[0].id, idOfA);
}

TEST_F(MergePatternsTest, HooksCanForceAWriteAndCarryStoredData) {
  auto& s = storeFor(QStringLiteral("owner-1"));
  TestRow stored = makeRow("a", "stored", false, kStoredAt);
  stored.lines = {TestLine{"kept", 2, std::nullopt}};
  QList<TestRow> list{stored};
  s.bulkUpsert(list);

  // Sixty seconds older than the live stored row, so the rule alone would refuse it; decide
  // overrides that because the stored row is not deleted. The stored pointer can be null, which is
  // why both hooks test it before use.
  QList<TestRow> incoming{makeRow("a", "forced", false, kStoredAt.addSeconds(-60))};
  const int written =
      s.merge(incoming, MergeRule::TombstoneWins,
              MergeHooks<TestRow>{.decide = [](const TestRow&, const TestRow* st,
                                               bool accepted) { return accepted || (st && !st->deleted); },
                                  .prepare =
                                      [](TestRow& in, const TestRow* st) {
                                        // Only an incoming row without lines takes over the stored
                                        // ones; lines it brought itself stay.
                                        if (st && in.lines.isEmpty()) in.lines = st->lines;
                                      }})
          .written;
  EXPECT_EQ(written, 1);
  const auto row = s.getByKey<TestRow>("a");
  EXPECT_EQ(row->label, "forced");
  ASSERT_EQ(row->lines.size(), 1);
  EXPECT_EQ(row->lines[0].name, "kept");
}

// The store is used without binding an owner, and operations that depend on one must throw before
// they write.
TEST_F(MergePatternsTest, UnboundOwner) {
  auto& s = store();
  QList<TestRow> empty;
  EXPECT_EQ(s.merge(empty, MergeRule::TombstoneSafe).written, 0);  // an empty list needs no owner
  s.bulkUpsert(empty);

  // Done before the baseline, so that whatever it writes is not counted against the refused calls.
  s.init();
  const int before = s.database().writeTransactionCount();
  QList<TestRow> rows{makeRow("a", "x", false, kStoredAt)};
  // Caught by hand rather than with EXPECT_THROW because the text of the error is checked too.
  try {
    s.merge(rows, MergeRule::NewerWins);
    FAIL() << "merge without an owner must fail";
  } catch (const StateError& e) {
    EXPECT_EQ(e.toString(), "Bad state: LocalStorageService: no user bound");
  }
  EXPECT_THROW(s.bulkUpsert(rows), StateError);
  EXPECT_THROW(s.upsertLocalEdit(rows[0]), StateError);
  EXPECT_THROW(s.loadOwned<TestRow>(), StateError);
  EXPECT_THROW(s.loadForSync<TestRow>(DateTime::epoch()), StateError);
  // None of the refused calls opened a write transaction, and counting the rows works without an
  // owner.
  EXPECT_EQ(s.database().writeTransactionCount(), before);
  EXPECT_EQ(s.count<TestRow>(), 0);
}

}  // namespace
