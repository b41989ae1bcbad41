#pragma once

#include "common/local_backend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>

// Plain HTTP calls to the running gateway, waited for synchronously.
struct HttpAnswer {
  int status = 0;
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;

  QJsonDocument json() const { return QJsonDocument::fromJson(body); }
  QJsonObject object() const { return json().object(); }
  QJsonArray array() const { return json().array(); }
  QString message() const { return object().value("message").toString(); }
};

using Headers = QList<QPair<QByteArray, QByteArray>>;

// The backend this test program runs against (started on first use, with the releases folder
// published so the public download can be checked).
const LocalBackend& gatewayBackend();

HttpAnswer call(const QByteArray& method, const QString& pathAndQuery, const QByteArray& token,
                const QByteArray& body = {}, const Headers& headers = {});

// The same call over a connection from the given local address (any 127.x.y.z reaches the
// gateway on loopback), so that tests can speak as several distinct callers.
HttpAnswer callFrom(const QHostAddress& source, const QByteArray& method, const QString& pathAndQuery,
                    const QByteArray& token, const QByteArray& body = {}, const Headers& headers = {});

// The connection parameters of the backend's database as libpq takes them, for tests that
// reach PostgreSQL directly.
QByteArray databaseConninfo();

// A freshly signed-up owner account.
struct Owner {
  QString uid;
  QString email;
  QByteArray accessToken;
  QByteArray refreshToken;
};
Owner signUpOwner();

// Sends raw bytes on a new TCP connection and answers what came back before the server closed
// the connection or a short while passed.
QByteArray rawExchange(const QByteArray& bytes);

// The HTTP status of a request sent byte for byte, so that the path reaches the gateway
// exactly as written (an HTTP client library would resolve "." and ".." segments first).
int rawStatus(const QByteArray& method, const QByteArray& path, const QByteArray& token, const QByteArray& body = {});

// Sends a request's head alone, announcing a body of contentLength bytes that never comes, and
// answers the status the gateway sent back before any of the body (0 when it sent none).
// headers are sent as given, byte for byte (no apikey is added).
int statusBeforeBody(const QByteArray& method, const QByteArray& path, const Headers& headers, qint64 contentLength);

// The text of the releases folder the launcher published.
QByteArray publishedManifest();
