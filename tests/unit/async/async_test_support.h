#pragma once

// Helpers shared by the async tests.

#include <QString>
#include <chrono>
#include <functional>

#include "async/awaiters.h"
#include "async/task.h"
#include <QStringList>
#include <QtGlobal>
#include <stdexcept>
#include <string>

// A task that waits `ms` on the event loop.
inline Task<> pause(std::chrono::milliseconds ms) { co_await delay(ms); }

// Counts live instances, so a test can see that coroutine frames holding one were freed.
struct FrameProbe {
  static inline int alive = 0;
  FrameProbe() { ++alive; }
  FrameProbe(const FrameProbe&) { ++alive; }
  ~FrameProbe() { --alive; }
};

// A distinct error type, to check that the exact exception arrives where it is caught.
struct DeepError : std::runtime_error {
  explicit DeepError(const std::string& what) : std::runtime_error(what) {}
};

// Collects the warnings printed while it lives.
class WarningCapture {
public:
  WarningCapture() {
    lines().clear();
    previous_ = qInstallMessageHandler(&WarningCapture::handle);
  }
  ~WarningCapture() { qInstallMessageHandler(previous_); }
  QString text() const { return lines().join('\n'); }

private:
  static QStringList& lines() {
    static QStringList collected;
    return collected;
  }
  static void handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg) lines().append(message);
  }
  QtMessageHandler previous_;
};

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A tiny HTTP server on a free loopback port: answers every request with `status` and `body`,
// or never answers when `answer` is false (to keep a reply pending).
class LocalHttpServer {
public:
  explicit LocalHttpServer(QByteArray statusLine = "200 OK", QByteArray body = "hello", bool answer = true)
      : statusLine_(std::move(statusLine)), body_(std::move(body)), answer_(answer) {
    if (!server_.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("LocalHttpServer: cannot listen");
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { accept(); });
  }
  QUrl url(const QString& path = QStringLiteral("/")) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
  }

private:
  void accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        request_ += socket->readAll();
        if (!answer_ || !request_.contains("\r\n\r\n")) return;
        socket->write("HTTP/1.1 " + statusLine_ + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                      QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
        socket->disconnectFromHost();
      });
    }
  }
  QTcpServer server_;
  QByteArray statusLine_;
  QByteArray body_;
  bool answer_;
  QByteArray request_;
};

// A loopback port on which nothing listens (connections to it are refused).
inline quint16 closedLoopbackPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

// Finishes once `condition` holds, checking it every millisecond.
inline Task<> waitUntil(std::function<bool()> condition) {
  while (!condition()) co_await delay(std::chrono::milliseconds(1));
}
