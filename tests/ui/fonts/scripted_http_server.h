#pragma once

// A loopback HTTP server that misbehaves on purpose: it answers each request with fixed bytes
// (any head, any length, with or without Content-Length) and then either closes the connection
// or keeps it open without another byte. It records the head of every request it receives.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <optional>
#include <utility>

class ScriptedHttpServer : public QTcpServer {
public:
  enum class Then { close, stall };

  explicit ScriptedHttpServer(QByteArray answer, Then then = Then::close) : answer_(std::move(answer)), then_(then) {
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { receive(socket); });
      }
    });
    listen(QHostAddress::LocalHost);
  }

  QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(serverPort())); }
  const QList<QByteArray>& requests() const { return requests_; }

  // A head announcing `length` bytes (none: no Content-Length) followed by `body`.
  static QByteArray answer(const QByteArray& status, const QByteArray& body, std::optional<qint64> length) {
    QByteArray head = "HTTP/1.1 " + status + "\r\nConnection: close\r\n";
    if (length) head += "Content-Length: " + QByteArray::number(*length) + "\r\n";
    return head + "\r\n" + body;
  }

private:
  void receive(QTcpSocket* socket) {
    QByteArray& head = pending_[socket];
    head += socket->readAll();
    if (!head.contains("\r\n\r\n")) return;
    requests_.append(head);
    pending_.remove(socket);
    socket->write(answer_);
    if (then_ == Then::close) socket->disconnectFromHost();
  }

  QByteArray answer_;
  Then then_;
  QList<QByteArray> requests_;
  QHash<QTcpSocket*, QByteArray> pending_;
};
