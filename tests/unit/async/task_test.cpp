// Task<T>, spawn and runTask: values and exceptions through chains, laziness, ordering,
// symmetric transfer, fire-and-forget failures and frames freed.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "async/awaiters.h"
#include "async/spawn.h"
#include "async/task.h"
#include "common/run_task.h"
#include "unit/async/async_test_support.h"

using namespace std::chrono_literals;

namespace {

Task<int> immediate(int v) { co_return v; }

Task<> appendAfter(std::vector<int>& out, int v, std::chrono::milliseconds ms) {
  co_await delay(ms);
  out.push_back(v);
}

// A chain `depth` tasks deep whose bottom throws DeepError, after a real suspension when `suspend`.
Task<int> throwingChain(int depth, bool suspend) {
  FrameProbe probe;
  if (depth == 0) {
    if (suspend) co_await delay(1ms);
    throw DeepError("bottom of the chain");
  }
  co_return 1 + co_await throwingChain(depth - 1, suspend);
}


Task<int> recursiveSum(int depth) {
  if (depth == 0) co_return 0;
  co_return 1 + co_await recursiveSum(depth - 1);
}

}  // namespace

TEST(Task, DeliversValuesOfEveryKind) {
  EXPECT_EQ(runTask(immediate(7)), 7);
  auto moveOnly = []() -> Task<std::unique_ptr<std::string>> {
    co_await delay(1ms);
    co_return std::make_unique<std::string>("kept");
  };
  EXPECT_EQ(*runTask(moveOnly()), "kept");
  bool ran = false;
  auto voidTask = [](bool& ran) -> Task<> {
    co_await delay(1ms);
    ran = true;
  };
  runTask(voidTask(ran));
  EXPECT_TRUE(ran);
}

TEST(Task, IsLazyAndFreesAnUnstartedFrame) {
  int runs = 0;
  auto body = [](int& runs, FrameProbe) -> Task<> {
    ++runs;
    co_return;
  };
  {
    Task<> t = body(runs, FrameProbe{});
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(t.started());
    EXPECT_EQ(FrameProbe::alive, 1);  // the parameter copy in the frame
  }
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(FrameProbe::alive, 0);
  runTask(body(runs, FrameProbe{}));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(FrameProbe::alive, 0);
}

TEST(Task, ExceptionFromDeepInAChainArrivesAtTheTop) {
  for (bool suspend : {false, true}) {
    SCOPED_TRACE(suspend ? "after a suspension" : "synchronously");
    try {
      runTask(throwingChain(200, suspend));
      ADD_FAILURE() << "no exception";
    } catch (const DeepError& e) {
      EXPECT_STREQ(e.what(), "bottom of the chain");
    }
    EXPECT_EQ(FrameProbe::alive, 0);
  }
}

TEST(Task, AnIntermediateCoroutineCanCatchAndContinue) {
  auto middle = []() -> Task<std::string> {
    try {
      co_await throwingChain(5, true);
    } catch (const DeepError& e) {
      co_return std::string("caught: ") + e.what();
    }
    co_return "not reached";
  };
  EXPECT_EQ(runTask(middle()), "caught: bottom of the chain");
}

TEST(Task, AwaitingTwiceOrEmptyThrowsInTheAwaiter) {
  auto twice = []() -> Task<std::string> {
    Task<int> t = immediate(1);
    co_await t;
    try {
      co_await t;
    } catch (const std::logic_error&) {
      co_return "second await refused";
    }
    co_return "second await accepted";
  };
  EXPECT_EQ(runTask(twice()), "second await refused");
  auto empty = []() -> Task<> { co_await Task<int>(); };
  EXPECT_THROW(runTask(empty()), std::logic_error);
}

// Symmetric transfer: awaiting tasks that complete at once, a million times in a loop, or a
// hundred thousand deep, must not grow the stack (without it this overflows).
TEST(Task, LongChainsDoNotGrowTheStack) {
  auto loop = []() -> Task<long> {
    long sum = 0;
    for (int i = 0; i < 1'000'000; ++i) sum += co_await immediate(1);
    co_return sum;
  };
  EXPECT_EQ(runTask(loop()), 1'000'000);
  EXPECT_EQ(runTask(recursiveSum(100'000)), 100'000);
}

TEST(Task, ResumesInTheOrderTheAwaitedThingsComplete) {
  std::vector<int> order;
  // Far apart, so that a busy machine pausing this thread cannot swap them.
  spawn(appendAfter(order, 3, 250ms));
  spawn(appendAfter(order, 1, 10ms));
  spawn(appendAfter(order, 2, 130ms));
  // Equal delays resume in the order they were started.
  for (int v = 10; v < 15; ++v) spawn(appendAfter(order, v, 260ms));
  runTask(appendAfter(order, 99, 260ms));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 10, 11, 12, 13, 14, 99}));
}

TEST(Task, CoroutinesInterleaveOnlyAtSuspensions) {
  std::vector<std::string> log;
  auto worker = [](std::vector<std::string>& log, std::string name) -> Task<> {
    for (int step = 0; step < 3; ++step) {
      log.push_back(name + std::to_string(step) + "a");
      log.push_back(name + std::to_string(step) + "b");
      co_await delay(0ms);
    }
  };
  spawn(worker(log, "x"));  // runs at once up to its first suspension
  EXPECT_EQ(log, (std::vector<std::string>{"x0a", "x0b"}));
  spawn(worker(log, "y"));
  runTask(pause(20ms));
  EXPECT_EQ(log, (std::vector<std::string>{"x0a", "x0b", "y0a", "y0b", "x1a", "x1b", "y1a", "y1b", "x2a", "x2b", "y2a",
                                           "y2b"}));
}

TEST(Spawn, AFailingTaskIsReportedAndFreedWithoutCrashing) {
  WarningCapture warnings;
  // The probe parameter lives in the frame until the frame is freed.
  auto failing = [](FrameProbe, bool suspend) -> Task<int> { co_return co_await throwingChain(3, suspend); };
  spawn(failing(FrameProbe{}, false));  // fails synchronously, inside spawn
  spawn(failing(FrameProbe{}, true));   // fails later, from the event loop
  auto unknown = [](FrameProbe) -> Task<> {
    co_await delay(1ms);
    throw 42;
  };
  spawn(unknown(FrameProbe{}));
  runTask(pause(30ms));
  EXPECT_EQ(FrameProbe::alive, 0);
  EXPECT_EQ(warnings.text().count("UNCAUGHT ZONE ERROR: bottom of the chain"), 2) << warnings.text().toStdString();
  EXPECT_TRUE(warnings.text().contains("unknown exception")) << warnings.text().toStdString();
}

TEST(Spawn, KeepsACallablesCapturesAliveForTheWholeRun) {
  std::vector<std::string> seen;
  {
    auto text = std::make_shared<std::string>("captured");
    spawn([text, &seen]() -> Task<> {
      co_await delay(5ms);
      seen.push_back(*text);  // reads the closure after the caller's scope ended
    });
  }
  runTask(pause(30ms));
  EXPECT_EQ(seen, (std::vector<std::string>{"captured"}));
}

TEST(Spawn, TenThousandConcurrentTasksAllFinish) {
  constexpr int count = 10'000;
  int finished = 0;
  auto one = [](int& finished, int i, FrameProbe) -> Task<> {
    co_await delay(std::chrono::milliseconds(i % 17));
    co_await delay(0ms);
    ++finished;
  };
  for (int i = 0; i < count; ++i) spawn(one(finished, i, FrameProbe{}));
  EXPECT_EQ(FrameProbe::alive, count);
  auto waitAll = [](int& finished) -> Task<> {
    while (finished < count) co_await delay(2ms);
  };
  runTask(waitAll(finished));
  EXPECT_EQ(finished, count);
  EXPECT_EQ(FrameProbe::alive, 0);
}

TEST(RunTask, RethrowsTimesOutAndCanBeCalledAgain) {
  EXPECT_THROW(runTask(throwingChain(2, true)), DeepError);
  auto endless = []() -> Task<int> {
    FrameProbe probe;
    co_await delay(std::chrono::hours(1));
    co_return 1;
  };
  try {
    runTask(endless(), 20);
    ADD_FAILURE() << "no time-out";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("did not finish within 20 ms"), std::string::npos) << e.what();
  }
  EXPECT_EQ(FrameProbe::alive, 0);  // the abandoned frame was destroyed
  EXPECT_EQ(runTask(immediate(5)), 5);
  EXPECT_EQ(runTask(recursiveSum(3)), 3);
}
