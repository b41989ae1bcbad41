/*
 * Joins a network reply to a coroutine's suspend point: a finished reply skips the suspension, and
 * any other completes the point on its finished signal.
 */
#include "remote/reply_awaiter.h"

#include <QNetworkReply>
#include <stdexcept>

namespace task_detail {

bool ReplyAwaiter::await_ready() const { return reply_->isFinished(); }

void ReplyAwaiter::start() {
  point_.abandonIfDestroyed(reply_);
  QObject::connect(reply_, &QNetworkReply::finished, point_.guard(), [this] { point_.complete(); });
}

}  // namespace task_detail

task_detail::ReplyAwaiter awaitReply(QNetworkReply* reply, QObject* context) {
  // Checked here because await_ready() dereferences the reply.
  if (!reply) throw std::invalid_argument("awaitReply: null QNetworkReply");
  return task_detail::ReplyAwaiter(reply, context);
}
