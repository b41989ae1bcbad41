/*
 * Checks that a process killed in the middle of a command's commit leaves no trace of that command
 * in the store. The parent test has killChildOnceReady run CommandCrashChild on its own folder;
 * the child submits one command that finishes and a second that halts between two writes. The
 * parent then opens the folder again and looks for the records and the outbox row of both commands
 * by their suffixes, "done" and "killed".
 */
#include "unit/sync/engine_fixture.h"

#include "common/kill_child.h"

#include "records/item.h"
#include "records/stock_batch.h"

#include <cstdio>
#include <thread>

namespace {

// The parent runs this program again as a child that completes one command, then starts a second
// one whose local step says so in the middle of its commit and waits to be killed with SIGKILL.
constexpr const char* kChildFolderVariable = "MEROVANE_COMMAND_CRASH_FOLDER";

Task<> writeShop(WriteContext context, LocalStorageService* store, QString suffix, bool stopMidway) {
  Party party = Party::create(QStringLiteral("Supplier"), QString(), QStringLiteral("party-") + suffix);
  Item item = Item::create(QStringLiteral("General"), QStringLiteral("Rice"), 10, 5);
  item.itemId = QStringLiteral("item-") + suffix;
  StockBatch batch;
  batch.batchId = QStringLiteral("batch-") + suffix;
  batch.productName = QStringLiteral("Rice");
  batch.totalQuantity = batch.remainingQuantity = 5;
  context.commit([&] {
    // The party and the item come before the stop and the batch after it, so a store that kept
    // half a commit would show party-killed or item-killed.
    store->upsertParty(party);
    store->upsertItem(item);
    if (stopMidway) {
      std::fputs("READY\n", stdout);
      // The process does not exit by itself, so without the flush READY could stay in the stdio
      // buffer and the parent would not see it.
      std::fflush(stdout);
      for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    store->upsertStockBatch(batch);
  });
  co_return;
}

class CommandCrashChild : public EngineTest {};

TEST_F(CommandCrashChild, CompletesOneCommandThenIsKilledInsideTheNext) {
  const QString folder = qEnvironmentVariable(kChildFolderVariable);
  if (folder.isEmpty()) GTEST_SKIP() << "runs only as the child of the command crash test";
  reopen(folder);
  // SetUp built these two before the reopen, so both are built again on the store of the parent's
  // folder.
  identity = std::make_unique<DeviceIdentityService>(store(), [] { return QStringLiteral("Till"); });
  engine = std::make_unique<BusinessMutationEngine>(store(), *identity, session, sync);
  LocalStorageService* s = &store();
  for (const bool stop : {false, true}) {
    const QString suffix = stop ? QStringLiteral("killed") : QStringLiteral("done");
    LocalStep step = [s, suffix, stop](WriteContext context) { return writeShop(std::move(context), s, suffix, stop); };
    runTask(engine->submit(command(QStringLiteral("inventory.item.create"), {"item:item-" + suffix}, step)));
  }
  FAIL() << "the parent should have killed this process";
}

TEST_F(EngineTest, AKillInsideALocalStepLeavesAllOfTheCommandOrNone) {
  ASSERT_EQ(killChildOnceReady(QStringLiteral("CommandCrashChild.*"), kChildFolderVariable, folder()), QString());
  reopen();
  auto& s = storeFor(QStringLiteral("owner-1"));
  EXPECT_TRUE(s.containsKey<Party>(QStringLiteral("party-done")));
  EXPECT_TRUE(s.containsKey<Item>(QStringLiteral("item-done")));
  EXPECT_TRUE(s.containsKey<StockBatch>(QStringLiteral("batch-done")));
  EXPECT_FALSE(s.containsKey<Party>(QStringLiteral("party-killed")));
  EXPECT_FALSE(s.containsKey<Item>(QStringLiteral("item-killed")));
  const auto commands = s.findAll<BusinessMutationOutbox>({});
  // The outbox row has to vanish together with the records; the one left belongs to the finished
  // command.
  ASSERT_EQ(commands.size(), 1) << "the killed command left its row";
  EXPECT_EQ(commands[0].touchedEntitiesJson, R"(["item:item-done"])");
}

}  // namespace
