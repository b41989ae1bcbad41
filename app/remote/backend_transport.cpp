/*
 * Composes requests to the backend, sends them and parses the answers. A caller joins an encoded
 * path to the base address with url(), adds the headers with request() and passes the result to
 * send(), which returns the body of a 2xx answer and throws otherwise. parseJsonAnswer then turns
 * such a body into a JSON value.
 */
#include "remote/backend_transport.h"

#include "remote/backend_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

BackendTransport::BackendTransport(QUrl baseUrl, QString anonKey, std::chrono::milliseconds requestTimeout)
    : baseUrl_(std::move(baseUrl)),
      anonKey_(std::move(anonKey)),
      requestTimeout_(requestTimeout),
      network_(std::make_unique<QNetworkAccessManager>()) {
  // sendHttp still reads the status and the last bytes after a reply has finished, and its own
  // deleter disposes of the reply.
  network_->setAutoDeleteReplies(false);
}

QUrl BackendTransport::url(const QString& path, const QByteArray& encodedQuery) const {
  QString base = baseUrl_.toString(QUrl::FullyEncoded);
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  // Trailing slashes of the base are gone by now, so `path` has to begin with one.
  QByteArray text = base.toUtf8() + path.toUtf8();
  if (!encodedQuery.isEmpty()) text += '?' + encodedQuery;
  // Strict mode yields an invalid URL for malformed text instead of repairing it, so path and
  // query must arrive properly encoded.
  return QUrl::fromEncoded(text, QUrl::StrictMode);
}

QString BackendTransport::encodeSegment(const QString& segment) {
  // The encoded form is pure ASCII, so Latin-1 loses nothing: "a/b?c" becomes "a%2Fb%3Fc".
  return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

QNetworkRequest BackendTransport::request(const QUrl& url, const QString& bearer, const QByteArray& contentType) const {
  QNetworkRequest request(url);
  request.setRawHeader("apikey", anonKey_.toUtf8());
  request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
  if (!contentType.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
  request.setRawHeader("Accept", "application/json");
  return request;
}

Task<QByteArray> BackendTransport::send(QByteArray verb, QNetworkRequest request, QByteArray body, QObject* context) {
  HttpCall call;
  call.verb = std::move(verb);
  call.request = std::move(request);
  call.body = std::move(body);
  call.idleTimeout = requestTimeout_;
  // Throws by itself when no answer arrives, so the check below sees real HTTP statuses only.
  HttpAnswer answer = co_await sendHttp(network_.get(), std::move(call), context);
  if (!answer.isSuccess()) throw BackendException::fromAnswer(answer.status, answer.body);
  co_return answer.body;
}

QJsonValue parseJsonAnswer(const QByteArray& body, const QString& what) {
  const QByteArray trimmed = body.trimmed();
  if (trimmed.isEmpty()) return QJsonValue::Null;
  QJsonParseError error{};
  // A list or an object parses as it is, without copying a large answer.
  if (trimmed.front() == '[' || trimmed.front() == '{') {
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
      throw BackendException::invalidResponse(what + QStringLiteral(": the answer is not JSON"));
    if (document.isArray()) return document.array();
    return document.object();
  }
  // Wrapped in an array so that a bare text, number or flag parses too.
  const QJsonDocument document = QJsonDocument::fromJson('[' + body + ']', &error);
  // The size check refuses a body such as 1,2 which is no JSON value but parses as two elements
  // once wrapped. A body of 42 becomes [42] and comes back as the number.
  if (error.error != QJsonParseError::NoError || document.array().size() != 1)
    throw BackendException::invalidResponse(what + QStringLiteral(": the answer is not JSON"));
  return document.array().first();
}
