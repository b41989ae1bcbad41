/*
 * Forwards bytes between each client and a connection of its own to the upstream server, and
 * breaks that exchange on demand. Each chunk from a client is judged by its first line: offline
 * mode cuts the connection, a matching failure ends it with or without a 503, and a lost answer
 * lets the request through but withholds the reply.
 */
#include "common/cutting_proxy.h"

#include <QTcpSocket>

CuttingProxy::CuttingProxy(const QUrl& upstream) : upstream_(upstream) {
  server_.listen(QHostAddress::LocalHost);
  connect(&server_, &QTcpServer::newConnection, this, &CuttingProxy::accept);
}

QString CuttingProxy::url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

void CuttingProxy::accept() {
  while (QTcpSocket* client = server_.nextPendingConnection()) {
    // The upstream socket is a child of the client, so deleting the client after its disconnect
    // frees both.
    auto* upstream = new QTcpSocket(client);
    upstream->connectToHost(upstream_.host(), quint16(upstream_.port()));
    connect(client, &QTcpSocket::readyRead, client, [this, client, upstream] {
      const QByteArray data = client->readAll();
      if (offline_) {
        client->disconnectFromHost();
        return;
      }
      const QByteArray firstLine = data.left(data.indexOf('\n'));
      // Chunks that continue a body do not begin with a request line and are not counted.
      if (firstLine.endsWith("HTTP/1.1\r")) ++requests_;
      if (failure_ == Failure::LostAnswer && firstLine.contains(failOn_)) upstream->setProperty("lost", true);
      if (failure_ != Failure::None && failure_ != Failure::LostAnswer && firstLine.contains(failOn_)) {
        ++failed_;
        if (failure_ == Failure::ServerError)
          client->write("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        client->disconnectFromHost();
        if (onFailure) onFailure();
        return;
      }
      if (beforeForwarding && firstLine.endsWith("HTTP/1.1\r")) beforeForwarding(firstLine);
      upstream->write(data);
    });
    connect(upstream, &QTcpSocket::readyRead, client, [this, client, upstream] {
      const QByteArray answer = upstream->readAll();
      if (offline_) {
        client->disconnectFromHost();
      } else if (!upstream->property("lost").toBool()) {
        client->write(answer);
      } else if (!upstream->property("answerDropped").toBool()) {
        // Later chunks of the lost answer are dropped too, but counted and reported only once.
        upstream->setProperty("answerDropped", true);
        ++failed_;
        if (onFailure) onFailure();
      }
    });
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
  }
}
