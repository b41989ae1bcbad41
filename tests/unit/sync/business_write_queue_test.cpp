#include "async/spawn.h"
#include "common/run_task.h"
#include "sync/business_write_queue.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

Task<> write(BusinessWriteQueue* queue, QStringList* log, QString name) {
  const WriteTurn turn = co_await queue->acquire();
  *log << name;
}

TEST(BusinessWriteQueue, TurnsAreGrantedInTheOrderTheyWereAskedFor) {
  BusinessWriteQueue queue;
  QStringList log;
  WriteTurn first = runTask(queue.acquire());
  spawn(write(&queue, &log, QStringLiteral("b")));
  spawn(write(&queue, &log, QStringLiteral("c")));
  EXPECT_TRUE(log.isEmpty()) << "nobody runs while a turn is held";
  first = WriteTurn();
  runTask(write(&queue, &log, QStringLiteral("d")));
  EXPECT_EQ(log, (QStringList{"b", "c", "d"}));
  EXPECT_FALSE(queue.busy());
}

// A waiting write whose task is destroyed (its screen went away) leaves the queue; the turn passes
// to the next writer instead of being lost.
TEST(BusinessWriteQueue, AWaiterThatIsDestroyedNeverHoldsTheQueue) {
  BusinessWriteQueue queue;
  WriteTurn held = runTask(queue.acquire());
  EXPECT_THROW(runTask(queue.acquire(), 20), std::runtime_error);  // gives up and destroys the waiter
  held = WriteTurn();
  EXPECT_FALSE(queue.busy());
  const WriteTurn next = runTask(queue.acquire(), 1000);
  EXPECT_TRUE(next.held());
}

}  // namespace
