#pragma once

// Awaiters for the things a Merovane coroutine may wait on: a timer and the one worker
// computation here, a network reply in remote/reply_awaiter.h (the network belongs to remote).
//
//   co_await delay(std::chrono::milliseconds(300), this);
//   auto job = [pw, salt] { return derive(pw, salt); };  // named first: see the GCC 12 note in task.h
//   QByteArray key = co_await runOnWorker(std::move(job), this);
//
// Resumption: always from a posted event of the UI thread's Qt event loop, never from inside
// the signal that completed the wait and never on a worker thread. So the resumed code may
// delete the reply (deleteLater), the sender or the context freely.
//
// The optional `context` (any QObject living on the UI thread, typically the page or service
// that started the work; nullptr = none):
// - If it is destroyed before the coroutine has been resumed (even when the awaited thing has
//   already completed and the resumption is queued), the coroutine is NOT resumed. Its chain
//   is abandoned: the suspended frame and every frame awaiting it, up to the root, are
//   destroyed right away inside the context's destroyed() signal (for a root run by runTask,
//   the frames are destroyed when runTask returns, which throws TaskAbandoned). Destroying a
//   frame runs the destructors of its locals, in the usual order, and nothing else: no code
//   after the co_await and no catch block runs, and nothing is leaked. So code after a
//   co_await may use the context (`this` of a page) freely: it only runs when it is alive.
// - The context must be alive when co_await starts.
//
// Awaiting a destroyed object (SuspendPoint::abandonIfDestroyed): if the awaited object itself is
// destroyed before the coroutine is resumed, the chain is abandoned in the same way.
//
// All awaiters are UI-thread only and must be awaited from Task coroutines.

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>
#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "async/task.h"

namespace task_detail {

// The part every event awaiter shares: remembers the suspended coroutine, watches the context,
// owns a guard object that receives the awaiter's connections, and resumes through the event loop.
// Lives inside the awaiter, so inside the suspended coroutine's frame; not copyable or movable.
// It is the building block for further awaiters: in await_suspend call suspend() first, then
// connect the awaited thing to guard() and call complete() when it is done.
class SuspendPoint {
public:
  explicit SuspendPoint(QObject* context) noexcept : context_(context) {}
  SuspendPoint(const SuspendPoint&) = delete;
  SuspendPoint& operator=(const SuspendPoint&) = delete;
  ~SuspendPoint();

  // Records the coroutine and starts watching the context. Call first in await_suspend.
  template <class P>
  void suspend(std::coroutine_handle<P> coroutine) {
    static_assert(isTaskPromise<P>, "Merovane awaiters can only be awaited from Task coroutines");
    arm(coroutine, &coroutine.promise());
  }

  // The receiver of the awaiter's connections: deleted (so every connection cut and a queued
  // resumption dropped) when the awaiter ends or the chain is abandoned.
  QObject* guard() const noexcept { return guard_.get(); }

  // Abandon the chain if `object` is destroyed before the coroutine is resumed.
  void abandonIfDestroyed(QObject* object);
  // Abandon the chain if `object` is destroyed before complete(): the source of an event that has
  // happened may go at once (`emit done(); delete this;`) and the coroutine still resumes.
  void abandonIfDestroyedBeforeCompletion(QObject* object);

  // The awaited thing is done: resume the coroutine from a posted event (unless abandoned first).
  // Only after suspend(); later calls are ignored.
  void complete();

private:
  void arm(std::coroutine_handle<> coroutine, PromiseBase* promise);
  void resumeNow();
  void abandon();

  QObject* context_;
  std::unique_ptr<QObject> guard_;
  std::coroutine_handle<> coroutine_;
  PromiseBase* promise_ = nullptr;
  bool completed_ = false;
  bool done_ = false;  // resumed or abandoned: nothing more may happen
};

class DelayAwaiter {
public:
  DelayAwaiter(std::chrono::milliseconds duration, QObject* context) noexcept : duration_(duration), point_(context) {}
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> coroutine) {
    point_.suspend(coroutine);
    start();
  }
  void await_resume() const noexcept {}

private:
  void start();
  std::chrono::milliseconds duration_;
  SuspendPoint point_;
};

template <class R>
struct WorkerResult {
  std::optional<R> value;
  std::exception_ptr error;
  R take() {
    if (error) std::rethrow_exception(error);
    return std::move(*value);
  }
};
template <>
struct WorkerResult<void> {
  std::exception_ptr error;
  void take() {
    if (error) std::rethrow_exception(error);
  }
};

// Helpers of WorkerAwaiter that need no template (awaiters.cpp).
void watchWorker(SuspendPoint& point, const QFuture<void>& future);

template <class R, class F>
class WorkerAwaiter {
public:
  WorkerAwaiter(F function, QObject* context) : function_(std::move(function)), point_(context) {}
  WorkerAwaiter(const WorkerAwaiter&) = delete;
  WorkerAwaiter& operator=(const WorkerAwaiter&) = delete;
  // The frame is being destroyed (chain abandoned or runTask gave up) while the worker still
  // runs: wait for it, so a function that captured references into the frame never outlives it.
  ~WorkerAwaiter() {
    if (future_.isValid() && !future_.isFinished()) future_.waitForFinished();
  }

  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> coroutine) {
    point_.suspend(coroutine);
    auto result = result_;
    future_ = QtConcurrent::run([result, function = std::move(function_)]() mutable {
      try {
        if constexpr (std::is_void_v<R>) {
          function();
        } else {
          result->value.emplace(function());
        }
      } catch (...) {
        result->error = std::current_exception();
      }
    });
    watchWorker(point_, future_);
  }
  R await_resume() { return result_->take(); }

private:
  F function_;
  std::shared_ptr<WorkerResult<R>> result_ = std::make_shared<WorkerResult<R>>();
  QFuture<void> future_;
  SuspendPoint point_;
};

}  // namespace task_detail

// Suspends for `duration` (a precise single-shot QTimer); a zero duration yields to the event loop.
task_detail::DelayAwaiter delay(std::chrono::milliseconds duration, QObject* context = nullptr);

// Computes function() on a QtConcurrent worker thread (the global thread pool) and resumes on the
// UI thread with its result, or rethrows there the exception it threw. The function is moved to
// the worker and starts when the co_await starts. It must not touch UI objects. If the chain is
// abandoned before the worker ends, the frame's destruction waits for the worker to finish
// (the result is dropped).
template <class F>
auto runOnWorker(F&& function, QObject* context = nullptr) {
  using Fn = std::decay_t<F>;
  using R = std::invoke_result_t<Fn&>;
  return task_detail::WorkerAwaiter<R, Fn>(std::forward<F>(function), context);
}
