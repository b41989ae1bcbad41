#include "remote/font_file_transfer.h"

#include "remote/reply_awaiter.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace {

// What the transfer has seen so far; shared by the reply's handlers.
struct Reception {
  bool headSeen = false;
  bool failed = false;
  qint64 received = 0;
};

bool isRedirect(int status) { return status >= 300 && status < 400; }

// Ends the reply's life without letting it call back into a finished transfer.
// A reply its manager is already destroying (the application closing mid-download) is left to it.
struct ReplyCloser {
  QPointer<QNetworkReply> alive;
  void operator()(QNetworkReply* reply) const {
    if (!alive) return;
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    if (reply->isRunning()) reply->abort();
    reply->deleteLater();
  }
};

}  // namespace

Task<bool> receiveFontFile(QNetworkAccessManager* network, FontFileTransfer transfer, QIODevice* sink,
                           QObject* context) {
  const QNetworkRequest request(transfer.url);
  QNetworkReply* sent = network->get(request);
  std::unique_ptr<QNetworkReply, ReplyCloser> owned(sent, ReplyCloser{sent});
  QNetworkReply* reply = owned.get();
  auto reception = std::make_shared<Reception>();
  // Aborted from the event loop: the reply does not take an abort from inside its own signals.
  const auto fail = [reply, reception] {
    if (reception->failed) return;
    reception->failed = true;
    QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
  };

  // Declared after the reply: they stop before it goes.
  QTimer headTimer;
  QTimer bodyTimer;
  headTimer.setSingleShot(true);
  bodyTimer.setSingleShot(true);
  QObject::connect(&headTimer, &QTimer::timeout, reply, fail);
  QObject::connect(&bodyTimer, &QTimer::timeout, reply, fail);

  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&, reply, reception, fail] {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reception->headSeen || isRedirect(status)) return;
    reception->headSeen = true;
    headTimer.stop();
    bool announced = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
    if (status != 200 || (announced && length != transfer.size)) return fail();
    bodyTimer.start(transfer.bodyLimit);
  });
  const auto take = [&, reply, reception, fail] {
    if (!reception->headSeen || reception->failed) return;
    const QByteArray chunk = reply->readAll();
    if (chunk.isEmpty()) return;
    reception->received += chunk.size();
    if (reception->received > transfer.size || sink->write(chunk) != chunk.size()) return fail();
    if (transfer.onProgress && transfer.size > 0)
      transfer.onProgress(std::clamp(double(reception->received) / double(transfer.size), 0.0, 1.0));
  };
  QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
  headTimer.start(transfer.headLimit);

  co_await awaitReply(reply, context);
  take();  // what arrived together with the end
  co_return !reception->failed && reception->headSeen && reply->error() == QNetworkReply::NoError &&
      reception->received == transfer.size;
}
