// A destroyed context: the coroutine waiting with it is never resumed, and its whole chain is
// destroyed without leaks (the sanitizer build checks the frees).

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "async/awaiters.h"
#include "async/spawn.h"
#include "async/task.h"
#include "common/run_task.h"
#include "remote/reply_awaiter.h"
#include "unit/async/async_test_support.h"

using namespace std::chrono_literals;

namespace {


// A task that deletes `object` after `ms`.
Task<> deleteAfter(QObject* object, std::chrono::milliseconds ms) {
  co_await delay(ms);
  delete object;
}

// The worker job of the tests below runs until released; releasing it and deleting the context
// in one go (no event processed in between) makes the context go first, however loaded the
// machine is.
struct WorkerGate {
  std::atomic<bool> released{false};
  std::atomic<bool> ended{false};
};

Task<> releaseAndDelete(QObject* context, std::shared_ptr<WorkerGate> gate) {
  co_await delay(std::chrono::milliseconds(10));
  gate->released.store(true);
  delete context;
}

// Things a coroutine can wait on with a context; each waits long enough for the context to go first.
struct Wait {
  const char* name;
  std::function<Task<>(QObject* context)> make;
};

std::vector<Wait> waits(QNetworkAccessManager& manager, LocalHttpServer& silentServer,
                        std::shared_ptr<WorkerGate> gate) {
  return {
      {"delay", [](QObject* context) -> Task<> { co_await delay(std::chrono::hours(1), context); }},
      {"reply",
       [&manager, &silentServer](QObject* context) -> Task<> {
         QNetworkReply* reply = manager.get(QNetworkRequest(silentServer.url()));
         std::unique_ptr<QNetworkReply> owned(reply);  // the frame's destruction deletes it
         co_await awaitReply(reply, context);
       }},
      {"worker",
       [gate](QObject* context) -> Task<> {
         auto slowJob = [gate] {
           while (!gate->released.load()) QThread::msleep(1);
           QThread::msleep(20);
           gate->ended.store(true);
         };
         co_await runOnWorker(std::move(slowJob), context);
       }},
  };
}

// root -> middle -> leaf, the leaf waiting on `wait` with `context`; records which resumed.
Task<> leaf(const Wait& wait, QObject* context, std::vector<std::string>& resumed) {
  FrameProbe probe;
  co_await wait.make(context);
  resumed.push_back("leaf");
}
Task<> middle(const Wait& wait, QObject* context, std::vector<std::string>& resumed) {
  FrameProbe probe;
  co_await leaf(wait, context, resumed);
  resumed.push_back("middle");
}
Task<> root(const Wait& wait, QObject* context, std::vector<std::string>& resumed) {
  FrameProbe probe;
  try {
    co_await middle(wait, context, resumed);
  } catch (...) {
    resumed.push_back("root catch");
  }
  resumed.push_back("root");
}

}  // namespace

TEST(Context, DestroyedWhileWaitingAbandonsTheWholeSpawnedChain) {
  QNetworkAccessManager manager;
  LocalHttpServer silent("200 OK", "", /*answer=*/false);
  auto gate = std::make_shared<WorkerGate>();
  for (const Wait& wait : waits(manager, silent, gate)) {
    SCOPED_TRACE(wait.name);
    gate->released = false;
    gate->ended = false;
    std::vector<std::string> resumed;
    auto* context = new QObject;
    spawn(root(wait, context, resumed));
    EXPECT_EQ(FrameProbe::alive, 3);
    runTask(releaseAndDelete(context, gate));  // the frames go inside the context's destruction
    EXPECT_EQ(FrameProbe::alive, 0);
    // The worker case: the frame's destruction waited for the job, which captured into it.
    if (wait.name == std::string("worker")) {
      EXPECT_TRUE(gate->ended.load());
    }
    runTask(pause(std::chrono::milliseconds(20)));
    EXPECT_TRUE(resumed.empty()) << resumed.front();
  }
}

TEST(Context, DestroyedWhileRunTaskWaitsThrowsTaskAbandoned) {
  QNetworkAccessManager manager;
  LocalHttpServer silent("200 OK", "", /*answer=*/false);
  auto gate = std::make_shared<WorkerGate>();
  for (const Wait& wait : waits(manager, silent, gate)) {
    SCOPED_TRACE(wait.name);
    gate->released = false;
    std::vector<std::string> resumed;
    auto* context = new QObject;
    spawn(releaseAndDelete(context, gate));
    EXPECT_THROW(runTask(root(wait, context, resumed)), TaskAbandoned);
    EXPECT_EQ(FrameProbe::alive, 0);
    EXPECT_TRUE(resumed.empty()) << resumed.front();
  }
}

// The awaited thing has completed and the resumption is queued when the context goes: still not
// resumed. Both timers have expired when the loop runs, so both completions are queued in order
// before the first resumption deletes the context.
TEST(Context, DestroyedAfterCompletionButBeforeResumptionStillAbandons) {
  bool resumed = false;
  auto* context = new QObject;
  spawn(deleteAfter(context, 1ms));
  auto waiter = [](QObject* context, bool& resumed) -> Task<> {
    FrameProbe probe;
    co_await delay(1ms, context);
    resumed = true;
  };
  spawn(waiter(context, resumed));
  QThread::msleep(20);
  runTask(pause(20ms));
  EXPECT_FALSE(resumed);
  EXPECT_EQ(FrameProbe::alive, 0);
}

TEST(Context, DestroyedAfterResumptionChangesNothing) {
  auto task = []() -> Task<int> {
    auto* context = new QObject;
    co_await delay(1ms, context);
    delete context;  // the awaiter still exists until the end of this statement's predecessor
    co_await delay(1ms);
    co_return 7;
  };
  EXPECT_EQ(runTask(task()), 7);
}

TEST(Context, AReplyDestroyedBeforeFinishingAbandonsTheChain) {
  LocalHttpServer silent("200 OK", "", /*answer=*/false);
  auto* manager = new QNetworkAccessManager;
  bool resumed = false;
  auto waiter = [](QNetworkAccessManager* manager, QUrl url, bool& resumed) -> Task<> {
    FrameProbe probe;
    co_await awaitReply(manager->get(QNetworkRequest(url)));
    resumed = true;
  };
  spawn(waiter(manager, silent.url(), resumed));
  runTask(deleteAfter(manager, 10ms));  // deletes its replies with it
  runTask(pause(10ms));
  EXPECT_FALSE(resumed);
  EXPECT_EQ(FrameProbe::alive, 0);
}

TEST(Context, ManyTasksOnOneContextAllGoTogether) {
  auto* context = new QObject;
  int resumed = 0;
  auto waiter = [](QObject* context, int& resumed, int i) -> Task<> {
    FrameProbe probe;
    co_await delay(std::chrono::hours(1 + i % 7), context);
    ++resumed;
  };
  for (int i = 0; i < 1000; ++i) spawn(waiter(context, resumed, i));
  runTask(deleteAfter(context, 5ms));
  runTask(pause(40ms));
  EXPECT_EQ(resumed, 0);
  EXPECT_EQ(FrameProbe::alive, 0);
}
