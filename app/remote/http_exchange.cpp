#include "remote/http_exchange.h"

#include "remote/backend_exception.h"
#include "remote/reply_awaiter.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace {

// Cuts the reply off before it goes, so nothing it still emits reaches a frame that is gone. A
// reply its manager is already destroying (the application closing mid-request) is left to it.
struct ReplyDeleter {
  QPointer<QNetworkReply> alive;
  void operator()(QNetworkReply* reply) const {
    if (!alive) return;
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

// The largest body size taken from a Content-Length header to size the buffer up front.
constexpr qint64 kMaxReservedBody = qint64(1) << 30;

// Reads what the reply holds straight onto the end of `kept`, sizing it for the whole announced
// body on the first chunk so that a large answer is not copied again as it grows.
void appendAvailable(QNetworkReply* reply, QByteArray* kept) {
  if (kept->isEmpty()) {
    bool known = false;
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && announced > 0 && announced <= kMaxReservedBody) kept->reserve(announced);
  }
  const qint64 available = reply->bytesAvailable();
  if (available <= 0) return;
  const qsizetype start = kept->size();
  kept->resize(start + available);
  const qint64 read = reply->read(kept->data() + start, available);
  kept->resize(start + std::max<qint64>(read, 0));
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
    const int status = statusOf(reply);
    if (onData && status >= 200 && status < 300) {
      const QByteArray chunk = reply->readAll();
      if (!state->sinkRefused && !onData(chunk)) {
        state->sinkRefused = true;
        reply->abort();
      }
      return;
    }
    appendAvailable(reply, kept);
  });
  idle->start();
}

}  // namespace

Task<HttpAnswer> sendHttp(QNetworkAccessManager* manager, HttpCall call, QObject* context) {
  const QString target = describeTarget(call.request);
  QNetworkReply* sent = call.body.isNull() && call.verb == "GET"
                            ? manager->get(call.request)
                            : manager->sendCustomRequest(call.request, call.verb, call.body);
  std::unique_ptr<QNetworkReply, ReplyDeleter> reply(sent, ReplyDeleter{sent});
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
  appendAvailable(reply.get(), &answer.body);
  co_return answer;
}
