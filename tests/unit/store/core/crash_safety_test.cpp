/*
 * Checks that a put-all is atomic when its process dies halfway. The parent test creates the
 * tables, then starts this program again with the folder in an environment variable. The child
 * commits a small batch, begins a large one and stops inside it, and after the kill the parent
 * opens the same folder and counts rows by key prefix.
 */
#include "common/kill_child.h"
#include "common/temp_store.h"
#include "unit/store/core/test_row.h"

#include <cstdio>
#include <thread>

namespace {

// The crash test runs this program again as a child process that commits a first batch and
// then, in the middle of a large put-all, says so and waits to be killed with SIGKILL.
constexpr const char* kChildFolderVariable = "MEROVANE_CRASH_CHILD_FOLDER";
constexpr int kCommittedRows = 500;
constexpr int kLargeRows = 60000;
// Two thirds of the 60000 rows have been encoded when the child stops, so the put-all is well
// under way but cannot have committed.
constexpr int kKillAtRow = 40000;

QList<TestRow> batch(const QString& prefix, int count) {
  QList<TestRow> rows;
  rows.reserve(count);
  for (int i = 0; i < count; ++i) {
    TestRow r;
    r.rowId = prefix + QString::number(i);
    r.label = QStringLiteral("a label long enough to fill pages quickly: %1").arg(i);
    r.lines = {TestLine{QStringLiteral("line"), double(i), std::nullopt}};
    rows.push_back(r);
  }
  return rows;
}

TEST(CrashSafetyChild, CommitThenWaitInsideALargePutAll) {
  const QString folder = qEnvironmentVariable(kChildFolderVariable);
  // In an ordinary run the variable is unset and this test skips itself.
  if (folder.isEmpty()) GTEST_SKIP() << "runs only as the child of the crash test";
  LocalDatabase database(folder);
  LocalStorageService s(database);
  s.setScope(QStringLiteral("owner"));
  QList<TestRow> committed = batch(QStringLiteral("committed-"), kCommittedRows);
  s.bulkUpsert(committed);

  const QString stopAt = QStringLiteral("large-%1").arg(kKillAtRow);
  // The hook is called from within bulkUpsert as a row is encoded, so blocking in it holds the
  // put-all open.
  testRowEncodeHook = [&](const TestRow& row) {
    if (row.rowId != stopAt) return;
    std::fputs("READY\n", stdout);
    // Output to a pipe is buffered, so without the flush the parent would wait for a line still
    // held in the child.
    std::fflush(stdout);
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  };
  QList<TestRow> large = batch(QStringLiteral("large-"), kLargeRows);
  s.bulkUpsert(large);
  FAIL() << "the parent should have killed this process";
}

class CrashSafetyTest : public TempStoreTest {
protected:
  void SetUp() override {
    TempStoreTest::SetUp();
    createTestTables(store());
  }
};

TEST_F(CrashSafetyTest, KillInsideAPutAllLeavesAllOrNoneOfItsRowsAndEveryEarlierCommit) {
  ASSERT_EQ(killChildOnceReady(QStringLiteral("CrashSafetyChild.*"), kChildFolderVariable, folder()), QString());

  auto& s = storeFor(QStringLiteral("owner"));
  EXPECT_EQ(s.findAll<TestRow>({Filter::prefix("rowId", "committed-")}).size(), kCommittedRows);
  const auto large = s.findAll<TestRow>({Filter::prefix("rowId", "large-")}).size();
  // A count in between, such as 40000, would mean that part of the batch was committed.
  EXPECT_TRUE(large == 0 || large == kLargeRows) << large << " rows of the interrupted put-all";
  // The database is whole and writable again.
  QList<TestRow> more = batch(QStringLiteral("after-"), 3);
  s.bulkUpsert(more);
  // Either 500 + 0 + 3 = 503 or 500 + 60000 + 3 = 60503 rows.
  EXPECT_EQ(s.count<TestRow>(), kCommittedRows + int(large) + 3);
}

}  // namespace
