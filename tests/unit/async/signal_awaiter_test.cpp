// awaitSignal and OneShotEvent when their source goes away while coroutines wait, and when
// more than one coroutine waits. Built under AddressSanitizer too (test_async_asan): a frame
// left behind or a waiter touching a dead event fails there.

#include <gtest/gtest.h>

#include <QObject>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "async/signal_awaiter.h"
#include "async/spawn.h"
#include "async/task.h"
#include "common/run_task.h"
#include "unit/async/async_test_support.h"

using namespace std::chrono_literals;

namespace {

// QObject::objectNameChanged stands in for any signal: setObjectName emits it.
Task<> waitForRename(QObject* sender, std::string name, std::vector<std::string>* resumed) {
  FrameProbe probe;
  co_await awaitSignal(sender, &QObject::objectNameChanged);
  resumed->push_back(name);
}

Task<> waitForEvent(OneShotEvent* event, std::string name, std::vector<std::string>* resumed,
                    QObject* context = nullptr) {
  FrameProbe probe;
  co_await event->wait(context);
  resumed->push_back(name);
}

Task<> settle() { co_await delay(5ms); }

}  // namespace

TEST(SignalAwaiter, EverySenderFateLeavesNoFrameBehind) {
  struct Case {
    const char* name;
    bool emitFirst;  // the signal comes before the sender goes
    std::vector<std::string> expectedResumed;
  };
  const Case cases[] = {
      {"destroyed before emitting: abandoned", false, {}},
      {"destroyed right after emitting: both resume", true, {"first", "second"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> resumed;
    auto* sender = new QObject;
    spawn(waitForRename(sender, "first", &resumed));
    spawn(waitForRename(sender, "second", &resumed));
    EXPECT_EQ(FrameProbe::alive, 2);
    if (c.emitFirst) sender->setObjectName(QStringLiteral("renamed"));
    delete sender;
    runTask(settle());
    EXPECT_EQ(resumed, c.expectedResumed);
    EXPECT_EQ(FrameProbe::alive, 0);
  }
}

TEST(SignalAwaiter, RunTaskOnASenderDestroyedBeforeEmittingThrowsTaskAbandoned) {
  std::vector<std::string> resumed;
  auto* sender = new QObject;
  sender->deleteLater();
  EXPECT_THROW(runTask(waitForRename(sender, "only", &resumed)), TaskAbandoned);
  EXPECT_TRUE(resumed.empty());
  EXPECT_EQ(FrameProbe::alive, 0);
}

TEST(SignalAwaiter, EachWaiterResumesOnceAndANullSenderIsRefused) {
  QObject sender;
  std::vector<std::string> resumed;
  spawn(waitForRename(&sender, "first", &resumed));
  spawn(waitForRename(&sender, "second", &resumed));
  sender.setObjectName(QStringLiteral("a"));
  sender.setObjectName(QStringLiteral("b"));  // before the resumptions ran: seen by no one again
  runTask(settle());
  EXPECT_EQ(resumed, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(FrameProbe::alive, 0);

  QObject* none = nullptr;
  EXPECT_THROW(awaitSignal(none, &QObject::objectNameChanged), std::invalid_argument);
}

TEST(OneShotEvent, EveryEventFateLeavesNoFrameBehind) {
  struct Case {
    const char* name;
    bool fireFirst;
    std::vector<std::string> expectedResumed;
  };
  const Case cases[] = {
      {"destroyed before firing: both abandoned", false, {}},
      {"destroyed right after firing: both resume", true, {"first", "second"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> resumed;
    auto event = std::make_unique<OneShotEvent>();
    spawn(waitForEvent(event.get(), "first", &resumed));
    spawn(waitForEvent(event.get(), "second", &resumed));
    EXPECT_EQ(FrameProbe::alive, 2);
    if (c.fireFirst) event->fire();
    event.reset();
    runTask(settle());
    EXPECT_EQ(resumed, c.expectedResumed);
    EXPECT_EQ(FrameProbe::alive, 0);
  }
}

TEST(OneShotEvent, ASecondWaiterDoesNotPushOutTheFirstAndAGoneWaiterIsForgotten) {
  OneShotEvent event;
  std::vector<std::string> resumed;
  auto* context = new QObject;
  spawn(waitForEvent(&event, "first", &resumed));
  spawn(waitForEvent(&event, "leaves", &resumed, context));
  spawn(waitForEvent(&event, "second", &resumed));
  delete context;  // its waiter's frame goes now and must leave the event's list
  EXPECT_EQ(FrameProbe::alive, 2);
  event.fire();
  runTask(settle());
  EXPECT_EQ(resumed, (std::vector<std::string>{"first", "second"}));

  // Waiting once fired does not suspend.
  runTask(waitForEvent(&event, "late", &resumed));
  EXPECT_EQ(resumed.back(), "late");
  EXPECT_EQ(FrameProbe::alive, 0);
}
