#pragma once

#include "async/task.h"
#include "remote/http_exchange.h"

#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>

// What every part of the backend client shares: the backend's address and anonymous key, one
// network manager and the time-out of a request.
class BackendTransport {
public:
  BackendTransport(QUrl baseUrl, QString anonKey, std::chrono::milliseconds requestTimeout);

  const QUrl& baseUrl() const { return baseUrl_; }
  const QString& anonKey() const { return anonKey_; }
  std::chrono::milliseconds requestTimeout() const { return requestTimeout_; }
  QNetworkAccessManager& network() { return *network_; }

  // The backend's address followed by `path` (whose parts the caller encoded, see encodeSegment)
  // and an already encoded query.
  QUrl url(const QString& path, const QByteArray& encodedQuery = {}) const;
  // One path segment, percent-encoded so it cannot add segments or a query.
  static QString encodeSegment(const QString& segment);

  // A request carrying the anonymous key and `bearer` (a session's access token or the key).
  QNetworkRequest request(const QUrl& url, const QString& bearer,
                          const QByteArray& contentType = "application/json") const;

  // Sends and returns the body of a successful answer. Throws BackendException for any other
  // status, a network failure or a time-out. `context`: see async/awaiters.h.
  Task<QByteArray> send(QByteArray verb, QNetworkRequest request, QByteArray body = {}, QObject* context = nullptr);

private:
  QUrl baseUrl_;
  QString anonKey_;
  std::chrono::milliseconds requestTimeout_;
  std::unique_ptr<QNetworkAccessManager> network_;
};

// Parses any JSON value (object, array, text, number, flag, null); an empty body is null.
// Throws BackendException ("invalid-response") for anything that is not JSON.
QJsonValue parseJsonAnswer(const QByteArray& body, const QString& what);
