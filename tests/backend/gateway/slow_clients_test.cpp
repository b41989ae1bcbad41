#include "gateway_test_client.h"

#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>
#include <vector>

// What a few slow or greedy clients can do to everybody else: declared bodies that never come,
// heads and bodies that stall, many connections from one address, and a request whose database
// work takes long.
namespace {

using Sockets = std::vector<std::unique_ptr<QTcpSocket>>;

std::unique_ptr<QTcpSocket> slowConnect(const QHostAddress& source = {}) {
  const QUrl url(gatewayBackend().url);
  auto socket = std::make_unique<QTcpSocket>();
  if (!source.isNull()) {
    EXPECT_TRUE(socket->bind(source));
  }
  socket->connectToHost(url.host(), quint16(url.port()));
  EXPECT_TRUE(socket->waitForConnected(10000));
  return socket;
}

QByteArray slowHead(const QByteArray& method, const QByteArray& path, const QByteArray& token, qint64 length) {
  const QUrl url(gatewayBackend().url);
  QByteArray head = method + " " + path + " HTTP/1.1\r\nHost: " + url.authority().toUtf8() +
                    "\r\napikey: " + gatewayBackend().anonKey + "\r\n";
  if (!token.isEmpty()) head += "Authorization: Bearer " + token + "\r\n";
  return head + "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n";
}

// Everything the gateway sends until it closes the connection (at most a minute's wait).
QByteArray untilClosed(QTcpSocket& socket) {
  QByteArray received = socket.readAll();
  while (socket.state() == QAbstractSocket::ConnectedState &&
         (socket.waitForReadyRead(60000) || socket.bytesAvailable() > 0))
    received += socket.readAll();
  return received + socket.readAll();
}

// What an ordinary caller does meanwhile: a function call and a sign-up, both answered.
void expectOrdinaryCallsAnswered(const char* context) {
  const HttpAnswer claim = call("POST", "/rest/v1/rpc/claim_otp_code", gatewayBackend().anonKey,
                                R"({"p_code":"Z9Z9Z9Z9","p_user_id":"qr_00000000-0000-4000-8000-000000000001"})");
  EXPECT_EQ(claim.status, 200) << context << ": " << claim.body.toStdString();
  EXPECT_FALSE(signUpOwner().uid.isEmpty()) << context;
}

// Twelve connections declare the largest function-call bodies and send almost nothing; a slow
// head and a silent connection wait beside them. Declared lengths hold no memory, so everyone
// else is served; each stalled connection is cut off in the end (408 when it had started).
TEST(GatewaySlowClients, StalledHeadsAndBodiesHoldNothingAndAreCutOff) {
  constexpr qint64 k64MiB = 64LL * 1024 * 1024;
  Sockets stalledBodies;
  for (int i = 0; i < 12; ++i) {
    stalledBodies.push_back(slowConnect());
    stalledBodies.back()->write(slowHead("POST", "/rest/v1/rpc/push_owner_delta", {}, k64MiB) + "{\"p_owner_uid\":");
    ASSERT_TRUE(stalledBodies.back()->waitForBytesWritten(10000));
  }
  std::unique_ptr<QTcpSocket> slowHeadSocket = slowConnect();
  slowHeadSocket->write("POST /rest/v1/rpc/claim_otp_code HTTP/1.1\r\nHost: x\r\napikey: ");
  ASSERT_TRUE(slowHeadSocket->waitForBytesWritten(10000));
  std::unique_ptr<QTcpSocket> silent = slowConnect();

  expectOrdinaryCallsAnswered("beside twelve stalled bodies");

  for (const auto& socket : stalledBodies)
    EXPECT_TRUE(untilClosed(*socket).startsWith("HTTP/1.1 408")) << "a stalled body is cut off with 408";
  EXPECT_TRUE(untilClosed(*slowHeadSocket).startsWith("HTTP/1.1 408")) << "a stalled head is cut off with 408";
  EXPECT_EQ(untilClosed(*silent), QByteArray()) << "a silent connection is closed without an answer";
  EXPECT_NE(silent->state(), QAbstractSocket::ConnectedState);
}

// One address holds a limited number of connections; beyond them it is answered 429 at once,
// while other addresses are served, and once its connections end it is served again.
TEST(GatewaySlowClients, OneAddressHoldsALimitedNumberOfConnections) {
  constexpr int kAllowed = 64;
  constexpr int kBeyond = 16;
  const QHostAddress source("127.0.77.1");
  Sockets sockets;
  for (int i = 0; i < kAllowed + kBeyond; ++i) sockets.push_back(slowConnect(source));

  // Connections are accepted in order, so the refused ones are the last; the first refusal
  // found among the held ones would take their head time-out to tell.
  int refused = 0;
  for (int i = int(sockets.size()) - 1; i >= 0 && refused < kBeyond; --i)
    if (untilClosed(*sockets[size_t(i)]).startsWith("HTTP/1.1 429")) ++refused;
  EXPECT_EQ(refused, kBeyond);
  expectOrdinaryCallsAnswered("while one address holds its connections");

  for (const auto& socket : sockets) socket->abort();
  HttpAnswer again;
  for (int attempt = 0; attempt < 100 && again.status != 200; ++attempt) {
    if (attempt > 0) QThread::msleep(100);  // the gateway learns of the closed connections
    again = callFrom(source, "POST", "/rest/v1/rpc/claim_otp_code", gatewayBackend().anonKey,
                     R"({"p_code":"Z9Z9Z9Z9","p_user_id":"qr_00000000-0000-4000-8000-000000000002"})");
  }
  EXPECT_EQ(again.status, 200) << "the address is served again once its connections ended";
}

// A request whose database work waits (here on a row lock this test holds) occupies one
// worker, not the gateway: other callers are answered meanwhile, and the waiting request is
// answered once the lock goes.
TEST(GatewaySlowClients, ARequestWaitingInTheDatabaseDoesNotHoldOthersUp) {
  const Owner owner = signUpOwner();
  const QString roleId = QUuid::createUuid().toString(QUuid::WithoutBraces);
  ASSERT_EQ(call("POST", "/rest/v1/roles", owner.accessToken,
                 QJsonDocument(QJsonObject{{"id", roleId}, {"owner_uid", owner.uid}, {"name", "Cashier"}}).toJson())
                .status,
            201);

  PGconn* db = PQconnectdb(databaseConninfo().constData());
  ASSERT_EQ(PQstatus(db), CONNECTION_OK) << PQerrorMessage(db);
  const QByteArray lockRow = "BEGIN; SELECT 1 FROM public.roles WHERE id = '" + roleId.toUtf8() + "' FOR UPDATE";
  PGresult* locked = PQexec(db, lockRow.constData());
  ASSERT_EQ(PQresultStatus(locked), PGRES_TUPLES_OK) << PQerrorMessage(db);
  PQclear(locked);

  std::unique_ptr<QTcpSocket> waiting = slowConnect();
  waiting->write(slowHead("DELETE", "/rest/v1/roles?id=eq." + roleId.toUtf8(), owner.accessToken, 0));
  ASSERT_TRUE(waiting->waitForBytesWritten(10000));

  expectOrdinaryCallsAnswered("while a request waits on a lock");

  PQclear(PQexec(db, "COMMIT"));
  PQfinish(db);
  QByteArray answer;
  while (!answer.contains("\r\n\r\n") && waiting->waitForReadyRead(60000)) answer += waiting->readAll();
  EXPECT_TRUE(answer.startsWith("HTTP/1.1 204")) << answer.left(300).toStdString();
}

}  // namespace
