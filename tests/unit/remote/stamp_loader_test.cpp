/*
 * Checks where a stamp image may be loaded from and that each failure ends in an empty optional
 * instead of an exception. A small loopback server supplies the successful and the 404 answers,
 * while the other cases need no server.
 */
#include "common/run_task.h"
#include "remote/stamp_loader.h"

#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

// Answers every request on loopback with a fixed status line and body.
class FixedAnswerServer {
public:
  FixedAnswerServer(QByteArray status, QByteArray body) {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this, status, body] {
      QTcpSocket* socket = server_.nextPendingConnection();
      // Status and body are captured by value, because this handler runs long after the
      // constructor's arguments are gone.
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, status, body] {
        socket->readAll();
        socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        // Closes once the pending bytes are written, so the answer is not cut off.
        socket->disconnectFromHost();
      });
    });
  }
  QString url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(server_.serverPort()).arg(path);
  }

private:
  QTcpServer server_;
};

}  // namespace

TEST(StampLoader, SourcesAndFailures) {
  QNetworkAccessManager network;
  StampLoader loader(network);
  FixedAnswerServer ok("200 OK", "PNGBYTES");
  FixedAnswerServer missing("404 Not Found", "nope");
  EXPECT_EQ(runTask(loader.load(ok.url(QStringLiteral("stamp.png")))), QByteArray("PNGBYTES"));
  // Spaces around the address are dropped before its scheme is looked at.
  EXPECT_EQ(runTask(loader.load(QStringLiteral("  ") + ok.url(QStringLiteral("stamp.png")) + QStringLiteral(" "))),
            QByteArray("PNGBYTES"));
  EXPECT_EQ(runTask(loader.load(missing.url(QStringLiteral("stamp.png")))), std::nullopt);
  // Tests are case-sensitive: a capitalised scheme matches no rule.
  QString shouting = ok.url(QStringLiteral("stamp.png"));
  // Replaces the four letters "http" and leaves the working address otherwise intact, so the
  // scheme's case alone causes the failure.
  shouting.replace(0, 4, QStringLiteral("HTTP"));
  EXPECT_EQ(runTask(loader.load(shouting)), std::nullopt);
  EXPECT_EQ(runTask(loader.load(QStringLiteral("http://127.0.0.1:1/refused"))), std::nullopt);
  EXPECT_EQ(runTask(loader.load(QStringLiteral("ftp://example.invalid/x"))), std::nullopt);
  // A path without a scheme is accepted as input, but a missing image gives nothing.
  EXPECT_EQ(runTask(loader.load(QStringLiteral("assets/no-such-stamp.png"))), std::nullopt);
  EXPECT_EQ(runTask(loader.load(std::nullopt)), std::nullopt);
  EXPECT_EQ(runTask(loader.load(QStringLiteral("data:image/png;base64,UE5H"))), QByteArray("PNG"));
}
