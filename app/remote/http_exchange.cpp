#include "remote/http_exchange.h"

#include "async/awaiters.h"
#include "remote/backend_exception.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <memory>

namespace {

// Cuts the reply off before it goes, so nothing it still emits reaches a frame that is gone.
struct ReplyDeleter {
  void operator()(QNetworkReply* reply) const {
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    reply->abort();
    reply->deleteLater();
  }
};

// What happened to a reply beside its own outcome: it fell silent for too long, or the sink
// refused a chunk.
struct TransferWatch {
  bool timedOut = false;
  bool sinkRefused = false;
};

int statusOf(const QNetworkReply* reply) { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

QString describeTarget(const QNetworkRequest& request) {
  // Scheme, host, port and path only: the query may hold filter values.
  return request.url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

// Restarts the idle timer whenever data moves, aborts when it fires, and streams a successful
// answer into the sink.
void watch(QNetworkReply* reply, const HttpCall& call, const std::shared_ptr<TransferWatch>& state, QByteArray* kept) {
  auto* idle = new QTimer(reply);
  idle->setSingleShot(true);
  idle->setInterval(call.idleTimeout);
  QObject::connect(idle, &QTimer::timeout, reply, [reply, state] {
    state->timedOut = true;
    reply->abort();
  });
  auto bump = [idle] { idle->start(); };
  QObject::connect(reply, &QNetworkReply::uploadProgress, idle, bump);
  QObject::connect(reply, &QNetworkReply::metaDataChanged, idle, bump);
  QObject::connect(reply, &QNetworkReply::finished, idle, &QTimer::stop);
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                   [idle, onProgress = call.onProgress](qint64 received, qint64 total) {
                     idle->start();
                     if (onProgress) onProgress(received, total);
                   });
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, state, kept, onData = call.onData] {
    const QByteArray chunk = reply->readAll();
    const int status = statusOf(reply);
    if (onData && status >= 200 && status < 300) {
      if (!state->sinkRefused && !onData(chunk)) {
        state->sinkRefused = true;
        reply->abort();
      }
      return;
    }
    kept->append(chunk);
  });
  idle->start();
}

}  // namespace

Task<HttpAnswer> sendHttp(QNetworkAccessManager* manager, HttpCall call, QObject* context) {
  const QString target = describeTarget(call.request);
  std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
      call.body.isNull() && call.verb == "GET" ? manager->get(call.request)
                                               : manager->sendCustomRequest(call.request, call.verb, call.body));
  auto state = std::make_shared<TransferWatch>();
  HttpAnswer answer;
  watch(reply.get(), call, state, &answer.body);

  co_await awaitReply(reply.get(), context);

  if (state->sinkRefused)
    throw AppError(QStringLiteral("Transfer from ") + target +
                   QStringLiteral(" stopped: the data could not be written"));
  if (state->timedOut) throw BackendException::timeout(QStringLiteral("Request to ") + target);
  answer.status = statusOf(reply.get());
  if (answer.status == 0)
    throw BackendException::networkError(QStringLiteral("Request to ") + target + QStringLiteral(" failed: ") +
                                         reply->errorString());
  answer.body.append(reply->readAll());
  co_return answer;
}
