/*
 * Starts the shared local backend with a folder of release files and gives the tests several ways
 * to send it requests. Each helper takes the address from gatewayBackend(), so the first one used
 * brings the backend up. call() uses Qt's HTTP client, while the socket helpers write the request
 * themselves to send broken bytes, choose the source address or hold back the body. Where a helper
 * gets no usable answer it reports status 0 or empty bytes, which the caller's own check then
 * catches.
 */
#include "gateway_test_client.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Created on first use and kept until the process ends, when QTemporaryDir deletes the folder. The
// backend is given this path, so the folder must not go away earlier.
QTemporaryDir& releasesDir() {
  static QTemporaryDir dir;
  return dir;
}

}  // namespace

// The exact bytes that gatewayBackend() writes to version.json, so an answer can be compared with
// them.
QByteArray publishedManifest() { return R"({"version":"1.8.7","buildNumber":"31","mandatory":false})"; }

const LocalBackend& gatewayBackend() {
  // A static initialiser runs once, however often this is called. The QFile objects close as the
  // lambda returns, so both files are complete before the backend is asked for below.
  static const bool prepared = [] {
    QDir(releasesDir().path()).mkpath("fonts");
    QFile manifest(releasesDir().filePath("version.json"));
    manifest.open(QIODevice::WriteOnly);
    manifest.write(publishedManifest());
    QFile font(releasesDir().filePath("fonts/jameel-noori-nastaleeq.ttf"));
    font.open(QIODevice::WriteOnly);
    font.write(QByteArray(1000, '\x01'));
    return true;
  }();
  Q_UNUSED(prepared);
  const LocalBackend& backend = LocalBackend::shared({"--releases-dir", releasesDir().path()});
  // Records a failure without stopping the test, so the caller still gets a reference and its
  // requests then fail on their own.
  if (!backend.isRunning()) ADD_FAILURE() << "local backend: " << backend.error.toStdString();
  return backend;
}

// Sends one request and waits for the answer, so tests read as straight-line code. An empty token
// leaves out the Authorization header.
HttpAnswer call(const QByteArray& method, const QString& pathAndQuery, const QByteArray& token, const QByteArray& body,
                const Headers& headers) {
  static QNetworkAccessManager network;
  QNetworkRequest request(QUrl(gatewayBackend().url + pathAndQuery));
  request.setRawHeader("apikey", gatewayBackend().anonKey);
  if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token);
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  // Applied last because setRawHeader() replaces an earlier value: a test can override the key or
  // the content type set above.
  for (const auto& [name, value] : headers) request.setRawHeader(name, value);
  QNetworkReply* reply = network.sendCustomRequest(request, method, body);
  // Runs a local event loop until the reply finishes or 30 seconds pass. Qt's network classes need
  // a running loop to make progress.
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  loop.exec();
  HttpAnswer answer;
  // Without an HTTP response the attribute is unset and converts to 0, which no real status
  // equals.
  answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  answer.body = reply->readAll();
  answer.headers = reply->rawHeaderPairs();
  reply->deleteLater();
  return answer;
}

// Connection string in libpq's key and value form, for tests that look into the database directly
// as the postgres user.
QByteArray databaseConninfo() {
  return QString("host=%1 port=%2 user=postgres dbname=postgres")
      .arg(gatewayBackend().pgHost)
      .arg(gatewayBackend().pgPort)
      .toUtf8();
}

// Registers a new account under a random address. The password is always "correct horse", which
// tests use to sign in again. A failed sign-up is recorded, and the id and tokens stay empty.
Owner signUpOwner() {
  Owner owner;
  owner.email = "owner-" + QUuid::createUuid().toString(QUuid::WithoutBraces) + "@example.test";
  const HttpAnswer answer =
      call("POST", "/auth/v1/signup", gatewayBackend().anonKey,
           QJsonDocument(QJsonObject{{"email", owner.email}, {"password", "correct horse"}}).toJson());
  EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
  owner.uid = answer.object().value("user").toObject().value("id").toString();
  owner.accessToken = answer.object().value("access_token").toString().toUtf8();
  owner.refreshToken = answer.object().value("refresh_token").toString().toUtf8();
  return owner;
}

// Sends the bytes untouched and collects whatever comes back until the peer closes or is silent
// for a second. Empty bytes can mean no connection as well as no reply.
QByteArray rawExchange(const QByteArray& bytes) {
  const QUrl url(gatewayBackend().url);
  QTcpSocket socket;
  socket.connectToHost(url.host(), quint16(url.port()));
  if (!socket.waitForConnected(5000)) return {};
  socket.write(bytes);
  socket.waitForBytesWritten(5000);
  QByteArray received;
  while (socket.waitForReadyRead(1000)) received += socket.readAll();
  return received;
}

// Sends the path exactly as given, without passing it through QUrl, and returns only the status.
// It stops reading once the headers are complete.
int rawStatus(const QByteArray& method, const QByteArray& path, const QByteArray& token, const QByteArray& body) {
  const QUrl url(gatewayBackend().url);
  QTcpSocket socket;
  socket.connectToHost(url.host(), quint16(url.port()));
  if (!socket.waitForConnected(5000)) return 0;
  QByteArray request = method + " " + path + " HTTP/1.1\r\nHost: " + url.authority().toUtf8() + "\r\n";
  request += "apikey: " + gatewayBackend().anonKey + "\r\n";
  if (!token.isEmpty()) request += "Authorization: Bearer " + token + "\r\n";
  // The length is sent even for an empty body, as 0, so the server knows that nothing more
  // follows.
  request += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
  socket.write(request);
  QByteArray received;
  while (!received.contains("\r\n\r\n") && socket.waitForReadyRead(10000)) received += socket.readAll();
  // "HTTP/1.1 400 Bad Request"
  return received.startsWith("HTTP/1.1 ") ? received.mid(9, 3).toInt() : 0;
}

// Does what call() does, but from a given local address, which is how tests act as different
// clients on one machine.
HttpAnswer callFrom(const QHostAddress& source, const QByteArray& method, const QString& pathAndQuery,
                    const QByteArray& token, const QByteArray& body, const Headers& headers) {
  const QUrl url(gatewayBackend().url);
  QTcpSocket socket;
  HttpAnswer answer;
  // Binding must come before connecting, as it fixes the address the peer sees. The port is left
  // to the system.
  if (!socket.bind(source)) {
    ADD_FAILURE() << "cannot bind to " << source.toString().toStdString();
    return answer;
  }
  socket.connectToHost(url.host(), quint16(url.port()));
  if (!socket.waitForConnected(5000)) return answer;
  QByteArray request = method + " " + pathAndQuery.toUtf8() + " HTTP/1.1\r\nHost: " + url.authority().toUtf8() + "\r\n";
  request += "apikey: " + gatewayBackend().anonKey + "\r\n";
  if (!token.isEmpty()) request += "Authorization: Bearer " + token + "\r\n";
  // Extra headers are added to those above and do not replace them, unlike in call().
  for (const auto& [name, value] : headers) request += name + ": " + value + "\r\n";
  request += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
  socket.write(request);
  QByteArray received;
  qsizetype headerEnd = -1;
  qint64 length = 0;
  while (socket.waitForReadyRead(10000)) {
    received += socket.readAll();
    // The position is set only once, so the headers are parsed a single time however many reads
    // the body takes.
    if (headerEnd < 0 && (headerEnd = received.indexOf("\r\n\r\n")) >= 0) {
      // Splitting at the line feed leaves a carriage return at the end, which trimmed() removes.
      // The status line has no colon and is skipped.
      for (const QByteArray& line : received.left(headerEnd).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0) continue;
        answer.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        if (line.left(colon).trimmed().compare("content-length", Qt::CaseInsensitive) == 0)
          length = line.mid(colon + 1).trimmed().toLongLong();
      }
    }
    // With the header end at 100 and a length of 20, reading stops at 100 + 4 + 20 = 124 bytes,
    // without waiting for the connection to close. If no length was announced it stays 0, so the
    // answer ends with its headers.
    if (headerEnd >= 0 && received.size() - headerEnd - 4 >= length) break;
  }
  if (headerEnd < 0 || !received.startsWith("HTTP/1.1 ")) return answer;
  // "HTTP/1.1 " is nine characters long, so the three digits of the status start at index 9.
  answer.status = received.mid(9, 3).toInt();
  answer.body = received.mid(headerEnd + 4, length);
  return answer;
}

// Announces a body of contentLength bytes but never sends it, so a status can arrive only if the
// server decides from the headers alone. The key is not added here; the caller passes the headers
// it wants. Ten seconds of silence give 0.
int statusBeforeBody(const QByteArray& method, const QByteArray& path, const Headers& headers, qint64 contentLength) {
  const QUrl url(gatewayBackend().url);
  QTcpSocket socket;
  socket.connectToHost(url.host(), quint16(url.port()));
  if (!socket.waitForConnected(5000)) return 0;
  QByteArray request = method + " " + path + " HTTP/1.1\r\nHost: " + url.authority().toUtf8() + "\r\n";
  for (const auto& [name, value] : headers) request += name + ": " + value + "\r\n";
  request += "Content-Length: " + QByteArray::number(contentLength) + "\r\n\r\n";
  socket.write(request);
  QByteArray received;
  while (!received.contains("\r\n\r\n") && socket.waitForReadyRead(10000)) received += socket.readAll();
  return received.startsWith("HTTP/1.1 ") ? received.mid(9, 3).toInt() : 0;
}
