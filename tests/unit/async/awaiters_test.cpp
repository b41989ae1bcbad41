// awaitReply, delay and runOnWorker: what they hand back, where they resume, and errors.

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "async/awaiters.h"
#include "async/spawn.h"
#include "async/task.h"
#include "common/run_task.h"
#include "remote/reply_awaiter.h"
#include "unit/async/async_test_support.h"

using namespace std::chrono_literals;

namespace {

// Values copied out of the reply, because fetch deletes the reply before the test looks at them.
struct ReplyOutcome {
  QNetworkReply::NetworkError error;
  int status;
  QByteArray body;
};

// The url is taken by value so that it lives in the coroutine frame; the manager is a reference
// and must outlive the task, which holds here because runTask finishes before the test's locals
// go.
Task<ReplyOutcome> fetch(QNetworkAccessManager& manager, QUrl url) {
  QNetworkReply* reply = co_await awaitReply(manager.get(QNetworkRequest(url)));
  std::unique_ptr<QNetworkReply> owned(reply);  // resumed outside finished(): deleting at once is fine
  // The fields are read before `owned` is destroyed at the end of the body. A reply without an
  // HTTP status has an invalid attribute, which toInt turns into 0.
  co_return ReplyOutcome{reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                         reply->readAll()};
}

}  // namespace

// Failures arrive as values in the outcome: an exception from awaitReply would leave through
// runTask and fail the test.
TEST(AwaitReply, HandsBackTheFinishedReplyWithoutThrowingOnErrors) {
  LocalHttpServer ok("200 OK", "hello");
  LocalHttpServer missing("404 Not Found", "no such row");
  QNetworkAccessManager manager;

  ReplyOutcome fine = runTask(fetch(manager, ok.url()));
  EXPECT_EQ(fine.error, QNetworkReply::NoError);
  EXPECT_EQ(fine.status, 200);
  EXPECT_EQ(fine.body, "hello");

  ReplyOutcome notFound = runTask(fetch(manager, missing.url()));
  EXPECT_EQ(notFound.error, QNetworkReply::ContentNotFoundError);
  EXPECT_EQ(notFound.status, 404);
  EXPECT_EQ(notFound.body, "no such row");

  // Nothing listens on this port, so no status line ever arrives and the expected status is 0.
  const QUrl refusedUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closedLoopbackPort()));
  ReplyOutcome refused = runTask(fetch(manager, refusedUrl));
  EXPECT_EQ(refused.error, QNetworkReply::ConnectionRefusedError);
  EXPECT_EQ(refused.status, 0);
}

TEST(AwaitReply, ResumesAfterTheFinishedSignalNotInsideIt) {
  LocalHttpServer server;
  QNetworkAccessManager manager;
  QNetworkReply* reply = manager.get(QNetworkRequest(server.url()));
  bool signalDone = false;
  // Empty means not resumed yet, which keeps that apart from false, a resumption inside the
  // signal.
  std::optional<bool> sawSignalDone;
  auto waiter = [](QNetworkReply* reply, bool& signalDone, std::optional<bool>& saw) -> Task<> {
    co_await awaitReply(reply);
    saw = signalDone;
  };
  spawn(waiter(reply, signalDone, sawSignalDone));  // now suspended, its connection made
  // Connected after the awaiter's own connection: a resumption inside the signal would run first.
  QObject::connect(reply, &QNetworkReply::finished, [&] { signalDone = true; });
  runTask(waitUntil([&] { return sawSignalDone.has_value(); }));
  EXPECT_TRUE(*sawSignalDone);
  delete reply;
}

TEST(AwaitReply, AFinishedReplyIsHandedBackAtOnceAndANullOneRefused) {
  LocalHttpServer server;
  QNetworkAccessManager manager;
  QNetworkReply* reply = manager.get(QNetworkRequest(server.url()));
  // The first await lasts until the reply has finished, so the second one, in `again`, meets a
  // finished reply.
  auto twice = [](QNetworkReply* reply) -> Task<bool> {
    QNetworkReply* first = co_await awaitReply(reply);
    bool resumedAtOnce = false;
    auto again = [](QNetworkReply* r, bool& flag) -> Task<QNetworkReply*> {
      QNetworkReply* same = co_await awaitReply(r);
      flag = true;
      co_return same;
    };
    Task<QNetworkReply*> inner = again(reply, resumedAtOnce);
    spawn(std::move(inner));  // runs synchronously up to its first suspension, which never happens
    // Had `again` suspended, spawn would have returned with the flag still false.
    co_return first == reply&& resumedAtOnce;
  };
  EXPECT_TRUE(runTask(twice(reply)));
  delete reply;

  auto nullReply = []() -> Task<> { co_await awaitReply(nullptr); };
  EXPECT_THROW(runTask(nullReply()), std::invalid_argument);
}

TEST(Delay, ZeroYieldsToTheEventLoop) {
  std::string log;
  auto yielding = [](std::string& log) -> Task<> {
    log += "a";
    // Without a real suspension here the log would read "acbac": each call would run straight
    // through to its "c".
    co_await delay(0ms);
    log += "c";
  };
  spawn(yielding(log));
  log += "b";
  runTask(yielding(log));
  EXPECT_EQ(log, "abacc");  // both ran up to their first suspension before either resumed
}

TEST(RunOnWorker, ComputesOnAWorkerAndResumesOnTheUiThread) {
  QThread* const ui = QThread::currentThread();
  auto task = [](QThread* ui) -> Task<bool> {
    // The job returns the thread it runs on, so the comparison below tests the worker side and the
    // resumption side separately.
    QThread* worker = co_await runOnWorker([] { return QThread::currentThread(); });
    const bool valueOk = worker != ui && QThread::currentThread() == ui;
    // Named before the co_await: GCC 12 destroys a capturing lambda written inside a co_await
    // expression twice (see task.h).
    auto addOne = [p = std::make_unique<int>(41)] { return *p + 1; };
    // The unique_ptr capture makes this callable move-only, so runOnWorker has to take it without
    // copying; 41 + 1 gives the 42 checked below.
    int value = co_await runOnWorker(std::move(addOne));
    bool ranVoid = false;
    // The job writes into this coroutine's frame, which stays alive because the coroutine is
    // suspended until the job is done.
    co_await runOnWorker([&ranVoid] { ranVoid = true; });
    co_return valueOk&& value == 42 && ranVoid&& QThread::currentThread() == ui;
  };
  EXPECT_TRUE(runTask(task(ui)));
}

TEST(RunOnWorker, RethrowsTheWorkersExceptionOnTheUiThread) {
  QThread* const ui = QThread::currentThread();
  auto task = [](QThread* ui) -> Task<std::string> {
    try {
      // The return type is spelled out because a body that only throws would deduce void; this
      // covers a job that should have given a value.
      co_await runOnWorker([]() -> int { throw DeepError("derivation failed"); });
    } catch (const DeepError& e) {
      // The thread is read inside the handler, so the text tells where the exception was rethrown.
      co_return std::string(e.what()) + (QThread::currentThread() == ui ? " on ui" : " elsewhere");
    }
    co_return "no exception";
  };
  EXPECT_EQ(runTask(task(ui)), "derivation failed on ui");
}
