// The sheet's autosave queue: requests made during a running save give exactly one more save,
// never none and never one each; every request learns the outcome of the save that covers it.

#include "ui/kit/save_queue.h"

#include "async/signal_awaiter.h"
#include "async/spawn.h"
#include "common/run_task.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace {

// A save that waits until the test lets it end, and counts how often it ran.
struct HeldSaves {
  int started = 0;
  int failOn = 0;  // the save with this number throws
  std::unique_ptr<OneShotEvent> gate = std::make_unique<OneShotEvent>();

  Task<> save() {
    const int number = ++started;
    co_await gate->wait();
    if (number == failOn) throw std::runtime_error("disk full");
  }
  // Lets the running save end, and the queue go on as far as it can.
  void release() {
    std::unique_ptr<OneShotEvent> open = std::exchange(gate, std::make_unique<OneShotEvent>());
    open->fire();
    for (int round = 0; round < 20; ++round) QCoreApplication::processEvents();
  }
};

Task<> record(SaveQueue& queue, int* done, QString* error) {
  try {
    co_await queue.request();
  } catch (const std::exception& failure) {
    *error = QString::fromUtf8(failure.what());
  }
  ++*done;
}

TEST(SaveQueue, RequestsDuringASaveGiveExactlyOneRerun) {
  for (const int waiting : {1, 3}) {
    SCOPED_TRACE(waiting);
    HeldSaves saves;
    SaveQueue queue([&saves] { return saves.save(); });
    int done = 0;
    QString error;
    spawn(record(queue, &done, &error));
    QCoreApplication::processEvents();
    ASSERT_TRUE(queue.isSaving());
    for (int i = 0; i < waiting; ++i) spawn(record(queue, &done, &error));
    QCoreApplication::processEvents();
    EXPECT_EQ(saves.started, 1) << "no second save while one runs";
    saves.release();
    EXPECT_EQ(done, 0) << "the requests wait for the rerun that covers them";
    EXPECT_EQ(saves.started, 2) << "one rerun for every request made meanwhile";
    saves.release();
    EXPECT_EQ(done, 1 + waiting);
    EXPECT_EQ(saves.started, 2);
    EXPECT_FALSE(queue.isSaving());
    EXPECT_TRUE(error.isEmpty());
  }
}

TEST(SaveQueue, EachRequestLearnsTheErrorOfTheSaveThatCoversIt) {
  HeldSaves saves;
  saves.failOn = 2;
  SaveQueue queue([&saves] { return saves.save(); });
  int firstDone = 0, laterDone = 0;
  QString firstError, laterError;
  spawn(record(queue, &firstDone, &firstError));
  QCoreApplication::processEvents();
  spawn(record(queue, &laterDone, &laterError));
  saves.release();
  saves.release();
  EXPECT_EQ(firstDone, 1);
  EXPECT_EQ(laterDone, 1);
  EXPECT_TRUE(firstError.isEmpty());
  EXPECT_EQ(laterError, QStringLiteral("disk full"));

  // After a failure the queue takes requests again.
  spawn(record(queue, &firstDone, &firstError));
  saves.release();
  EXPECT_EQ(firstDone, 2);
  EXPECT_EQ(saves.started, 3);
}

}  // namespace
