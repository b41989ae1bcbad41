#pragma once

// Awaiting a network reply (the rules of async/awaiters.h hold: resumption from a posted event of
// the UI thread, the optional context abandons the chain when it is destroyed first).
//
//   QNetworkReply* r = co_await awaitReply(manager.get(request), this);
//
// If the QNetworkReply itself is destroyed before the coroutine is resumed (for example because
// its QNetworkAccessManager was deleted), the chain is abandoned: there is no reply to hand back.

#include "async/awaiters.h"

class QNetworkReply;

namespace task_detail {

class ReplyAwaiter {
public:
  ReplyAwaiter(QNetworkReply* reply, QObject* context) noexcept : reply_(reply), point_(context) {}
  bool await_ready() const;
  template <class P>
  void await_suspend(std::coroutine_handle<P> coroutine) {
    point_.suspend(coroutine);
    start();
  }
  QNetworkReply* await_resume() const noexcept { return reply_; }

private:
  void start();
  QNetworkReply* reply_;
  SuspendPoint point_;
};

}  // namespace task_detail

// Suspends until `reply` has finished (its finished() signal) and gives back the same reply.
// HTTP and network errors do not throw: inspect reply->error() and the status attribute.
// A reply that has already finished is returned at once, without suspending.
// The reply stays owned by the caller (delete it with deleteLater() when done).
// Throws std::invalid_argument for a null reply.
task_detail::ReplyAwaiter awaitReply(QNetworkReply* reply, QObject* context = nullptr);
