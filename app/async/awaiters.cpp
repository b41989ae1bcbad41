#include "async/awaiters.h"

#include <QCoreApplication>
#include <QTimer>
#include <stdexcept>

namespace task_detail {

SuspendPoint::~SuspendPoint() = default;

void SuspendPoint::arm(std::coroutine_handle<> coroutine, PromiseBase* promise) {
  coroutine_ = coroutine;
  promise_ = promise;
  guard_ = std::make_unique<QObject>();
  if (context_) abandonIfDestroyed(context_);
}

void SuspendPoint::abandonIfDestroyed(QObject* object) {
  QObject::connect(
      object, &QObject::destroyed, guard_.get(), [this] { abandon(); }, Qt::DirectConnection);
}

void SuspendPoint::abandonIfDestroyedBeforeCompletion(QObject* object) {
  QObject::connect(
      object, &QObject::destroyed, guard_.get(),
      [this] {
        if (!completed_) abandon();
      },
      Qt::DirectConnection);
}

void SuspendPoint::complete() {
  if (done_ || completed_) return;
  completed_ = true;
  // A posted event to the guard: dropped if the guard is deleted first (chain abandoned).
  QMetaObject::invokeMethod(
      guard_.get(), [this] { resumeNow(); }, Qt::QueuedConnection);
}

void SuspendPoint::resumeNow() {
  if (done_) return;
  done_ = true;
  // From here on a destroyed context no longer matters: the coroutine runs. The guard (and so
  // the connections) goes when the awaiter is destroyed at the end of the co_await expression.
  resumeCoroutine(coroutine_);  // `this` may be gone after this line
}

void SuspendPoint::abandon() {
  if (done_) return;
  done_ = true;
  PromiseBase* promise = promise_;
  // Cut every connection and drop a queued resumption before anything else happens. We run
  // inside a slot whose receiver is the guard; Qt supports deleting the receiver there.
  guard_.reset();
  promise->abandonChain();  // may destroy the frame holding `this`
}

void DelayAwaiter::start() {
  QTimer::singleShot(duration_, Qt::PreciseTimer, point_.guard(), [this] { point_.complete(); });
}

void watchWorker(SuspendPoint& point, const QFuture<void>& future) {
  auto* watcher = new QFutureWatcher<void>(point.guard());
  QObject::connect(watcher, &QFutureWatcher<void>::finished, point.guard(), [&point] { point.complete(); });
  watcher->setFuture(future);
}

}  // namespace task_detail

task_detail::DelayAwaiter delay(std::chrono::milliseconds duration, QObject* context) {
  return task_detail::DelayAwaiter(duration, context);
}
