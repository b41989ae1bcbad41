#include "remote/stamp_loader.h"

#include "remote/reply_awaiter.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace {

constexpr int kFetchTimeoutMs = 8000;

struct ReplyDeleter {
  // deleteLater() is used because the reply may still be delivering its own signals.
  void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

}  // namespace

std::optional<QByteArray> StampLoader::decodeDataUrl(const QString& source) {
  // Without a comma, lastIndexOf() gives -1 and the whole text is kept.
  // "data:image/png;base64,AAEC" leaves "AAEC", which decodes to the bytes 0, 1, 2.
  const QString last = source.mid(source.lastIndexOf(QLatin1Char(',')) + 1);
  if (last.isEmpty()) return std::nullopt;
  const QByteArray text = last.toLatin1();
  // The alphabets differ in two characters: + and / against - and _. Aborting on errors makes the
  // wrong one fail instead of skipping characters and giving damaged bytes.
  for (const auto alphabet : {QByteArray::Base64Encoding, QByteArray::Base64UrlEncoding}) {
    const auto decoded = QByteArray::fromBase64Encoding(text, alphabet | QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && !decoded.decoded.isEmpty()) return decoded.decoded;
  }
  return std::nullopt;
}

Task<std::optional<QByteArray>> StampLoader::load(std::optional<QString> source, QObject* context) {
  const QString trimmed = source ? source->trimmed() : QString();
  if (trimmed.isEmpty()) co_return std::nullopt;
  if (trimmed.startsWith(QLatin1String("data:"))) co_return decodeDataUrl(trimmed);
  if (trimmed.startsWith(QLatin1String("assets/"))) {
    QFile asset(QStringLiteral(":/") + trimmed);
    if (!asset.open(QIODevice::ReadOnly)) co_return std::nullopt;
    co_return asset.readAll();
  }
  if (!trimmed.startsWith(QLatin1String("http://")) && !trimmed.startsWith(QLatin1String("https://")))
    co_return std::nullopt;
  const QUrl url(trimmed, QUrl::StrictMode);
  if (!url.isValid()) co_return std::nullopt;
  QNetworkRequest request(url);
  const std::unique_ptr<QNetworkReply, ReplyDeleter> reply(network_.get(request));
  // The time limit is on the whole request, not on a pause between bytes.
  QNetworkReply* pending = reply.get();
  // The reply is the timer's context, so the callback cannot run after its deletion. abort()
  // finishes the reply with an error, which resumes the wait below and ends in no value.
  QTimer::singleShot(kFetchTimeoutMs, pending, [pending] { pending->abort(); });
  co_await awaitReply(reply.get(), context);
  if (reply->error() != QNetworkReply::NoError) co_return std::nullopt;
  // Only 200 passes; a success such as 204 gives no value.
  if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) co_return std::nullopt;
  co_return reply->readAll();
}
