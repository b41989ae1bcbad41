#include "gateway_test_client.h"

#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>
#include <vector>

// What callers sending large bodies can do to everybody else: anonymous callers filling the
// memory that bodies are read into, and several large writes occupying the request workers.
// Each attacker speaks from an address of its own (127.0.0.2 to 127.0.0.9).
namespace {

constexpr qint64 kMiB = 1024 * 1024;
constexpr int kSources = 8;

QHostAddress source(int index) { return QHostAddress(QString("127.0.0.%1").arg(2 + index % kSources)); }

struct Connection {
  std::unique_ptr<QTcpSocket> socket = std::make_unique<QTcpSocket>();
  bool ended = false;  // the gateway closed it, or a write failed
};

Connection connectFrom(const QHostAddress& address) {
  const QUrl url(gatewayBackend().url);
  Connection c;
  EXPECT_TRUE(c.socket->bind(address)) << address.toString().toStdString();
  c.socket->connectToHost(url.host(), quint16(url.port()));
  EXPECT_TRUE(c.socket->waitForConnected(10000));
  return c;
}

QByteArray requestHead(const QByteArray& path, const QByteArray& token, qint64 length, const QByteArray& extra = {}) {
  const QUrl url(gatewayBackend().url);
  QByteArray head = "POST " + path + " HTTP/1.1\r\nHost: " + url.authority().toUtf8() +
                    "\r\napikey: " + gatewayBackend().anonKey + "\r\n";
  if (!token.isEmpty()) head += "Authorization: Bearer " + token + "\r\n";
  return head + extra + "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n";
}

// Writes all of `bytes` unless the gateway ends the connection first.
void sendAll(Connection& c, const QByteArray& bytes) {
  if (c.ended) return;
  c.socket->write(bytes);
  while (c.socket->bytesToWrite() > 0 && c.socket->state() == QAbstractSocket::ConnectedState)
    if (!c.socket->waitForBytesWritten(10000)) break;
  c.ended = c.socket->bytesToWrite() > 0 || c.socket->state() != QAbstractSocket::ConnectedState;
}

// The status of the answer the gateway sent on the connection so far (0 for none), waiting at
// most `milliseconds` for its first bytes.
int answeredStatus(Connection& c, int milliseconds) {
  QByteArray received = c.socket->readAll();
  while (!received.contains("\r\n") && c.socket->waitForReadyRead(milliseconds)) received += c.socket->readAll();
  return received.startsWith("HTTP/1.1 ") ? received.mid(9, 3).toInt() : 0;
}

// `count` party rows of the owner, ids starting with `prefix`; `first` (when given) leads.
QByteArray partyRows(const Owner& owner, const QString& prefix, int count, const QString& first = {}) {
  QJsonArray rows;
  const auto row = [&owner](const QString& id) {
    return QJsonObject{{"party_id", id},
                       {"owner_uid", owner.uid},
                       {"name", "Party " + id},
                       {"phone", "0300-0000000"},
                       {"updated_at", "2024-05-01T00:00:00.000Z"}};
  };
  if (!first.isEmpty()) rows.append(row(first));
  for (int i = 0; i < count; ++i) rows.append(row(prefix + QString::number(i)));
  return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

const Headers kMerge{{"Prefer", "resolution=merge-duplicates"}};

// Twelve anonymous staff-delta calls each send 64 MiB less 1 KiB of their declared 64 MiB and
// hold it, adding a byte now and then. No anonymous caller, nor one address, takes the memory that bodies are read into:
// the owner's ordinary push (a hundred parties) and its large first push are stored, and the
// anonymous calls beyond their share are refused.
TEST(GatewayBodyBudget, AnonymousBodiesCannotCrowdOutTheOwnersWrites) {
  constexpr int kFills = 12;
  constexpr qint64 kDeclared = 64 * kMiB;
  constexpr qint64 kSent = kDeclared - 1024;
  const Owner owner = signUpOwner();

  std::vector<Connection> fills;
  for (int i = 0; i < kFills; ++i) {
    fills.push_back(connectFrom(source(i)));
    sendAll(fills.back(), requestHead("/rest/v1/rpc/push_owner_delta", {}, kDeclared));
  }
  // Piece by piece over all of them, so that each keeps arriving until all are in.
  const QByteArray piece(kMiB, ' ');
  for (qint64 sent = 0; sent < kSent; sent += piece.size())
    for (Connection& fill : fills) sendAll(fill, piece.left(std::min<qint64>(piece.size(), kSent - sent)));
  // Then a byte now and then, as the attack goes on; meanwhile the gateway takes in what was
  // still on its way.
  for (int round = 0; round < 2; ++round) {
    QThread::msleep(1000);
    for (Connection& fill : fills) sendAll(fill, " ");
  }

  const QString prefix = QUuid::createUuid().toString(QUuid::WithoutBraces) + "-";
  const HttpAnswer ordinary = call("POST", "/rest/v1/parties?on_conflict=party_id", owner.accessToken,
                                   partyRows(owner, prefix + "ordinary-", 100), kMerge);
  EXPECT_EQ(ordinary.status, 201) << ordinary.body.left(300).toStdString();
  const QByteArray firstRows = partyRows(owner, prefix + "first-", 10000);
  ASSERT_GT(firstRows.size(), kMiB) << "a large push";
  const HttpAnswer firstPush =
      call("POST", "/rest/v1/parties?on_conflict=party_id", owner.accessToken, firstRows, kMerge);
  EXPECT_EQ(firstPush.status, 201) << firstPush.body.left(300).toStdString();
  const HttpAnswer claim = call("POST", "/rest/v1/rpc/claim_otp_code", gatewayBackend().anonKey,
                                R"({"p_code":"Z9Z9Z9Z9","p_user_id":"qr_00000000-0000-4000-8000-000000000003"})");
  EXPECT_EQ(claim.status, 200) << "a staff sign-in is answered: " << claim.body.toStdString();

  int refused = 0;
  for (Connection& fill : fills) {
    // Held on (and in the end cut off for idling, 408), or refused beyond its share; never served.
    const int status = answeredStatus(fill, fill.ended ? 10000 : 0);
    EXPECT_TRUE(status == 0 || status == 408 || status == 429 || status == 503) << status;
    if (status == 429 || status == 503) ++refused;
    fill.socket->abort();
  }
  EXPECT_GT(refused, 0) << "the anonymous calls cannot all hold their bodies at once";
}

// The owner's row-carrying functions take a large body from a signed-in caller only; with the
// anonymous key alone it is refused before any of it is read.
TEST(GatewayBodyBudget, OwnerFunctionsTakeNoLargeBodyFromAnAnonymousCaller) {
  const Headers anonymous{{"apikey", gatewayBackend().anonKey}, {"Content-Type", "application/json"}};
  for (const char* function : {"replace_party_balance_entries", "apply_stock_deltas", "replace_role_permissions",
                               "replace_user_permission_overrides"})
    EXPECT_EQ(statusBeforeBody("POST", "/rest/v1/rpc/" + QByteArray(function), anonymous, 2 * kMiB), 413) << function;
}

// Eight owners at eight addresses push large batches whose database work waits (on a row lock
// this test holds). Large bodies do not take every request worker: an ordinary write is served
// meanwhile, and the large pushes are stored once the lock goes.
TEST(GatewayLargeBodies, LargeWritesWaitingInTheDatabaseLeaveRoomForOrdinaryWrites) {
  const QString prefix = QUuid::createUuid().toString(QUuid::WithoutBraces) + "-";
  std::vector<Owner> owners;
  QStringList lockedIds;
  for (int i = 0; i < kSources; ++i) {
    owners.push_back(signUpOwner());
    lockedIds.append(prefix + "locked-" + QString::number(i));
    const HttpAnswer created = call("POST", "/rest/v1/parties?on_conflict=party_id", owners.back().accessToken,
                                    partyRows(owners.back(), {}, 0, lockedIds.back()), kMerge);
    ASSERT_EQ(created.status, 201) << created.body.toStdString();
  }

  PGconn* lock = PQconnectdb(databaseConninfo().constData());
  ASSERT_EQ(PQstatus(lock), CONNECTION_OK) << PQerrorMessage(lock);
  const QByteArray lockRows =
      "BEGIN; SELECT 1 FROM public.parties WHERE party_id IN ('" + lockedIds.join("','").toUtf8() + "') FOR UPDATE";
  PGresult* locked = PQexec(lock, lockRows.constData());
  ASSERT_EQ(PQresultStatus(locked), PGRES_TUPLES_OK) << PQerrorMessage(lock);
  PQclear(locked);

  std::vector<Connection> large;
  for (int i = 0; i < kSources; ++i) {
    const QByteArray body = partyRows(owners[size_t(i)], prefix + "large-" + QString::number(i) + "-", 12000,
                                      lockedIds[i]);
    ASSERT_GT(body.size(), 2 * kMiB);
    large.push_back(connectFrom(source(i)));
    sendAll(large.back(), requestHead("/rest/v1/parties?on_conflict=party_id", owners[size_t(i)].accessToken,
                                      body.size(), "Prefer: resolution=merge-duplicates\r\n") +
                              body);
    ASSERT_FALSE(large.back().ended);
  }

  // Lets the large pushes reach the database: as many as may wait there at once do so.
  PGconn* watch = PQconnectdb(databaseConninfo().constData());
  ASSERT_EQ(PQstatus(watch), CONNECTION_OK) << PQerrorMessage(watch);
  for (int poll = 0, waiting = 0; poll < 50 && waiting < kSources; ++poll) {
    QThread::msleep(100);
    PGresult* r = PQexec(watch, "SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'");
    waiting = PQresultStatus(r) == PGRES_TUPLES_OK ? QByteArray(PQgetvalue(r, 0, 0)).toInt() : 0;
    PQclear(r);
  }
  PQfinish(watch);

  const HttpAnswer ordinary = call("POST", "/rest/v1/parties?on_conflict=party_id", owners.front().accessToken,
                                   partyRows(owners.front(), prefix + "ordinary-", 3), kMerge);
  EXPECT_EQ(ordinary.status, 201) << "an ordinary write is served while large ones wait: "
                                  << ordinary.body.toStdString();

  PQclear(PQexec(lock, "COMMIT"));
  PQfinish(lock);
  for (Connection& c : large) EXPECT_EQ(answeredStatus(c, 60000), 201) << "a large push is stored in the end";
}

}  // namespace
