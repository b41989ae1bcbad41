// ChangeNotifier: order, removal, contexts, and changes to the listener list during a round.

#include <gtest/gtest.h>

#include <QObject>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/change_notifier.h"

namespace {

// Records which listeners ran, by name.
struct Log {
  std::vector<std::string> calls;
  // The closure keeps a pointer to this Log and its own copy of the name, so the Log must stay in
  // place and outlive each round that calls it.
  std::function<void()> record(std::string name) {
    return [this, name] { calls.push_back(name); };
  }
  // Hands over the recorded names and leaves the list empty, so the next comparison covers just
  // the rounds run since this one.
  std::vector<std::string> take() { return std::exchange(calls, {}); }
};

using Calls = std::vector<std::string>;

}  // namespace

TEST(ChangeNotifier, CallsListenersInRegistrationOrderUntilRemoved) {
  ChangeNotifier notifier;
  Log log;
  QObject context;
  EXPECT_FALSE(notifier.hasListeners());
  const auto a = notifier.addListener(&context, log.record("a"));
  const auto b = notifier.addListener(nullptr, log.record("b"));
  notifier.addListener(&context, log.record("c"));
  EXPECT_NE(a, b);
  notifier.notifyListeners();
  notifier.notifyListeners();
  EXPECT_EQ(log.take(), (Calls{"a", "b", "c", "a", "b", "c"}));

  EXPECT_TRUE(notifier.removeListener(b));
  // An id works once: the second removal finds nothing and answers false, as does 9999, which
  // matches no listener.
  EXPECT_FALSE(notifier.removeListener(b));
  EXPECT_FALSE(notifier.removeListener(9999));
  notifier.notifyListeners();
  EXPECT_EQ(log.take(), (Calls{"a", "c"}));
}

TEST(ChangeNotifier, DropsTheListenersOfADestroyedContext) {
  ChangeNotifier notifier;
  Log log;
  auto screen = std::make_unique<QObject>();
  QObject other;
  const auto id = notifier.addListener(screen.get(), log.record("screen"));
  notifier.addListener(screen.get(), log.record("screen2"));
  notifier.addListener(&other, log.record("other"));
  // Destroying the context takes both of its listeners off the list, while the one tied to another
  // object stays.
  screen.reset();
  notifier.notifyListeners();
  EXPECT_EQ(log.take(), (Calls{"other"}));
  EXPECT_FALSE(notifier.removeListener(id));  // already dropped
}

TEST(ChangeNotifier, ANotifierDestroyedBeforeItsContextsLeavesNoConnectionBehind) {
  Log log;
  QObject context;
  {
    ChangeNotifier notifier;
    notifier.addListener(&context, log.record("x"));
  }
  // The context's destroyed() must not reach the dead notifier (the sanitizer build checks).
}

// What a listener does to the list during a round, and which listeners ran in that round and
// in the next one.
struct RoundCase {
  const char* name;
  // Runs inside the first listener in each round that reaches it, so usually in the second round
  // too. Position i in ids and contexts belongs to the listener registered i-th, counting from 0.
  std::function<void(ChangeNotifier&, Log&, std::vector<ChangeNotifier::ListenerId>& ids,
                     std::vector<std::unique_ptr<QObject>>& contexts)>
      firstListenerAction;
  Calls firstRound;
  // In the adding case round one registers one "added" and round two registers another, yet just
  // one appears here, because a listener added during a round waits for the next.
  Calls secondRound;
};

TEST(ChangeNotifier, ChangesToTheListDuringARoundAreDefined) {
  const std::vector<RoundCase> cases = {
      {"adds a listener: called from the next round on",
       [](ChangeNotifier& n, Log& log, auto&, auto&) { n.addListener(nullptr, log.record("added")); },
       {"first", "second", "third"},
       {"first", "second", "third", "added"}},
      {"removes a later listener: not called",
       [](ChangeNotifier& n, Log&, auto& ids, auto&) { n.removeListener(ids[1]); },
       {"first", "third"},
       {"first", "third"}},
      {"removes itself",
       [](ChangeNotifier& n, Log&, auto& ids, auto&) { n.removeListener(ids[0]); },
       {"first", "second", "third"},
       {"second", "third"}},
      {"destroys a later listener's context: not called",
       [](ChangeNotifier&, Log&, auto&, auto& contexts) { contexts[2].reset(); },
       {"first", "second"},
       {"first", "second"}},
      {"notifies again: a nested round runs first",
       [](ChangeNotifier& n, Log&, auto&, auto&) {
         // Static, so the nested call sees the outer call's count. The outer call finds 0 and
         // starts a nested round; there the first listener finds 1 and stops the recursion. The
         // nested round then runs second and third before the outer one goes on, which gives
         // first, first, second, third, second, third.
         static int depth = 0;
         if (depth++ == 0) n.notifyListeners();
         // Both calls count back down, so depth is 0 again when the second round starts and that
         // round nests in the same way.
         --depth;
       },
       {"first", "first", "second", "third", "second", "third"},
       {"first", "first", "second", "third", "second", "third"}},
      {"throws: reported, the round goes on",
       [](ChangeNotifier&, Log&, auto&, auto&) { throw std::runtime_error("broken screen"); },
       {"first", "second", "third"},
       {"first", "second", "third"}},
  };
  for (const RoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    ChangeNotifier notifier;
    Log log;
    std::vector<std::unique_ptr<QObject>> contexts;
    for (int i = 0; i < 3; ++i) contexts.push_back(std::make_unique<QObject>());
    std::vector<ChangeNotifier::ListenerId> ids;
    // The lambda holds references, and ids is still empty here. The actions may index it because
    // they run only from notifyListeners, after all three ids are stored.
    ids.push_back(notifier.addListener(contexts[0].get(), [&] {
      log.calls.push_back("first");
      c.firstListenerAction(notifier, log, ids, contexts);
    }));
    ids.push_back(notifier.addListener(contexts[1].get(), log.record("second")));
    ids.push_back(notifier.addListener(contexts[2].get(), log.record("third")));
    notifier.notifyListeners();
    EXPECT_EQ(log.take(), c.firstRound);
    notifier.notifyListeners();
    EXPECT_EQ(log.take(), c.secondRound);
  }
}

TEST(ChangeNotifier, AListenerMayDestroyTheNotifier) {
  auto notifier = std::make_unique<ChangeNotifier>();
  Log log;
  notifier->addListener(nullptr, [&] {
    log.calls.push_back("closer");
    // Destroys the notifier in the middle of its own round, so the round must end here without
    // touching it again, and "after" is not called.
    notifier.reset();
  });
  notifier->addListener(nullptr, log.record("after"));
  notifier->notifyListeners();
  EXPECT_EQ(log.take(), (Calls{"closer"}));
  EXPECT_EQ(notifier, nullptr);
}

// If ids were reused, for instance as positions in the list, the stale first id would match the
// second listener and its removal would silence the wrong one.
TEST(ChangeNotifier, AListenerRemovedAndTheListenerAddedLaterGetDistinctIds) {
  ChangeNotifier notifier;
  Log log;
  const auto first = notifier.addListener(nullptr, log.record("first"));
  notifier.removeListener(first);
  const auto second = notifier.addListener(nullptr, log.record("second"));
  EXPECT_NE(first, second);
  EXPECT_FALSE(notifier.removeListener(first));  // must not remove "second"
  notifier.notifyListeners();
  EXPECT_EQ(log.take(), (Calls{"second"}));
}
