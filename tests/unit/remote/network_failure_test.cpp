// Failures on the way to the backend reach the caller as errors: a closed port, a server that
// accepts and never answers, an answer that is not a success. Nothing hangs, nothing crashes.

#include "async/spawn.h"
#include "common/run_task.h"
#include "remote/auth_exception.h"
#include "remote/backend_client.h"
#include "remote/backend_exception.h"
#include "remote/online_check.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

// A loopback HTTP server that answers every request with a fixed reply (sent in small pieces),
// or never answers at all when the reply is empty.
class ScriptedServer {
public:
  // Listening without a port number lets the system pick a free one, which url() then reports. The
  // handlers are tied to the server and socket objects, so they end with them.
  explicit ScriptedServer(QByteArray reply = {}) : reply_(std::move(reply)) {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          received_ += socket->readAll();
          // The reply waits for the blank line that ends the request headers. With an empty reply
          // the socket stays open and unanswered, which drives the client into its time-out rather
          // than a connection error.
          if (reply_.isEmpty() || !received_.contains("\r\n\r\n")) return;
          // The pieces make the client assemble an answer from several writes: 20 bytes would go
          // out as 7, 7 and 6, since mid() stops at the end.
          for (qsizetype at = 0; at < reply_.size(); at += 7) socket->write(reply_.mid(at, 7));
          socket->flush();
        });
      }
    });
  }
  QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort())); }
  const QByteArray& received() const { return received_; }

private:
  QTcpServer server_;
  QByteArray reply_;
  QByteArray received_;
};

// Builds a whole HTTP reply. Content-Length is taken from the body, so "[]" is announced as 2
// bytes; the download test relies on that figure for its expected total.
QByteArray httpReply(const char* statusLine, const QByteArray& body) {
  return QByteArray(statusLine) +
         "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + QByteArray::number(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

// An address where nothing listens: a port that was free a moment ago.
QUrl closedPortUrl() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  // The number must be read before close(), as a server that no longer listens reports port 0.
  const quint16 port = probe.serverPort();
  probe.close();
  return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

// Gives each test a client with a short time-out and a session file in a temporary folder of its
// own, so a stored session can't pass from one test to the next.
class NetworkFailureTest : public ::testing::Test {
protected:
  std::unique_ptr<BackendClient> clientAt(const QUrl& url) {
    BackendClient::Options options;
    // The silent server makes eight requests run out one after another, so this limit sets the
    // length of that test: about 8 x 300 ms.
    options.requestTimeout = 300ms;
    options.sessionFile = dir_.filePath("session");
    return std::make_unique<BackendClient>(url, "anon-key", options);
  }

  // Runs every kind of request against `url` and checks each fails with `code`.
  void expectEveryRequestFails(const QUrl& url, const QString& code) {
    auto client = clientAt(url);
    const QJsonArray rows{QJsonObject{{"id", "r"}}};
    const QJsonObject params{{"p_owner_uid", "o"}};
    // These lambdas are coroutines that reach client, rows and params through their closure
    // object. The array keeps the closures alive while each task runs; a temporary lambda could be
    // gone before its task resumes.
    const std::pair<const char*, std::function<Task<>()>> calls[] = {
        {"select", [&]() -> Task<> { co_await client->from("roles").eq("owner_uid", "o").select(); }},
        {"upsert", [&]() -> Task<> { co_await client->from("roles").upsert(rows, QStringLiteral("id")); }},
        {"delete", [&]() -> Task<> { co_await client->from("roles").eq("id", "r").remove(); }},
        {"rpc", [&]() -> Task<> { co_await client->rpc(QStringLiteral("pull_owner_settings"), params); }},
        {"sign-up",
         [&]() -> Task<> {
           co_await client->auth().signUp(QStringLiteral("a@example.com"), QStringLiteral("secret-1"));
         }},
        {"storage list",
         [&]() -> Task<> { co_await client->storage().list(QStringLiteral("stamps"), QStringLiteral("o")); }},
        {"storage upload",
         [&]() -> Task<> {
           co_await client->storage().upload(QStringLiteral("stamps"), QStringLiteral("o/s.png"), QByteArray("png"),
                                             QStringLiteral("image/png"));
         }},
        {"download", [&]() -> Task<> { co_await client->downloader().fetch(url); }},
    };
    for (const auto& [name, call] : calls) {
      // A call that succeeds is recorded and the loop goes on to the next kind of request. An
      // exception of another type is not caught here and fails the whole test.
      try {
        runTask(call());
        ADD_FAILURE() << name << " did not fail";
      } catch (const BackendException& error) {
        EXPECT_EQ(error.code(), code) << name;
        EXPECT_TRUE(error.isNetworkFailure()) << name;
      }
    }
  }

  QTemporaryDir dir_;
};

TEST_F(NetworkFailureTest, ClosedPortFailsEveryRequest) { expectEveryRequestFails(closedPortUrl(), "network-error"); }

TEST_F(NetworkFailureTest, SilentServerTimesOutEveryRequest) {
  ScriptedServer silent;
  expectEveryRequestFails(silent.url(), "timeout");
}

TEST_F(NetworkFailureTest, SignInWithoutBackendIsASignInError) {
  auto client = clientAt(closedPortUrl());
  try {
    runTask(client->auth().signInWithPassword("a@example.com", "pw"));
    // FAIL() records the failure and returns from the test without throwing by default, so the
    // catch below does not take it for a sign-in error.
    FAIL() << "signed in without a backend";
  } catch (...) {
    // The conversion takes an exception_ptr, so it works on whatever was thrown.
    // std::current_exception() has to be called inside the handler, where that exception is still
    // current.
    const AuthException error = AuthException::fromSignInFailure(std::current_exception());
    EXPECT_EQ(error.code(), "sign-in-error");
  }
  EXPECT_FALSE(client->auth().currentSession());
}

// A success status is not enough: a 200 answer holding an HTML page, as a proxy may send, must
// fail both a table read and a function call.
TEST_F(NetworkFailureTest, AnswersThatAreNotJsonAreErrors) {
  ScriptedServer garbled(httpReply("HTTP/1.1 200 OK", "<html>proxy login</html>"));
  auto client = clientAt(garbled.url());
  EXPECT_THROW(runTask(client->from("roles").select()), BackendException);
  EXPECT_THROW(runTask(client->rpc("f")), BackendException);
}

TEST_F(NetworkFailureTest, RequestsCarryKeyAndBearerButNoSessionWithoutSignIn) {
  ScriptedServer server(httpReply("HTTP/1.1 200 OK", "[]"));
  auto client = clientAt(server.url());
  EXPECT_EQ(runTask(client->from("roles").eq("owner_uid", "o").select()), QJsonArray());
  // The filter stands before the column list, and the "*" of the empty select() is sent as %2A.
  EXPECT_TRUE(server.received().contains("GET /rest/v1/roles?owner_uid=eq.o&select=%2A"));
  EXPECT_TRUE(server.received().contains("apikey: anon-key"));
  // Without a sign-in the key itself serves as the bearer token, so the same text appears in both
  // headers.
  EXPECT_TRUE(server.received().contains("Authorization: Bearer anon-key"));
}

TEST_F(NetworkFailureTest, DeleteWithoutFilterIsRefusedBeforeSending) {
  ScriptedServer server(httpReply("HTTP/1.1 200 OK", "[]"));
  auto client = clientAt(server.url());
  // A delete with no filter would address the whole table. The refusal is an AppError, and the
  // empty receive buffer shows that no request reached the server first.
  EXPECT_THROW(runTask(client->from("roles").remove()), AppError);
  EXPECT_TRUE(server.received().isEmpty());
}

TEST_F(NetworkFailureTest, DownloadStreamsIntoPlaceWithProgress) {
  QByteArray body;
  // A repeating alphabet rather than one letter lets the final comparison notice pieces that were
  // lost or written in the wrong order.
  for (int i = 0; i < 5000; ++i) body += char('a' + i % 26);
  ScriptedServer server(httpReply("HTTP/1.1 200 OK", body));
  auto client = clientAt(server.url());
  // The test does not create the "fonts" folder, so the downloader has to.
  const QString target = dir_.filePath("fonts/font.ttf");
  // Starting at -1 lets a first report of 0 bytes pass the check below and shows up a callback
  // that was never called.
  qint64 lastReceived = -1, lastTotal = -1;
  const qint64 written = runTask(client->downloader().downloadToFile(server.url().resolved(QUrl("/releases/font.ttf")),
                                                                     target, [&](qint64 received, qint64 total) {
                                                                       EXPECT_GE(received, lastReceived);
                                                                       lastReceived = received;
                                                                       lastTotal = total;
                                                                     }));
  EXPECT_EQ(written, body.size());
  EXPECT_EQ(lastReceived, body.size());
  EXPECT_EQ(lastTotal, body.size());
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), body);
  EXPECT_FALSE(QFile::exists(target + ".part"));
}

TEST_F(NetworkFailureTest, FailedDownloadKeepsTheOlderFile) {
  const QString target = dir_.filePath("kept.bin");
  {
    // The inner scope closes the file, so "older" is on disk before the first download starts.
    QFile older(target);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("older");
  }
  ScriptedServer missing(httpReply("HTTP/1.1 404 Not Found", R"({"error":"not_found","message":"Object not found"})"));
  ScriptedServer silent;
  auto client = clientAt(missing.url());
  // Covers three ways to fail: an error status with a body, no answer until the time-out, and a
  // refused connection. After each, the old content must stand and no ".part" file may remain.
  for (const QUrl& url : {missing.url(), silent.url(), closedPortUrl()}) {
    EXPECT_THROW(runTask(client->downloader().downloadToFile(url, target)), BackendException)
        << url.toString().toStdString();
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "older");
    EXPECT_FALSE(QFile::exists(target + ".part"));
  }
}

TEST(OnlineCheck, AnswersWithinItsTimeOut) {
  EXPECT_TRUE(runTask(lookupSucceeds("localhost", 5s)));
  // The "invalid" top-level domain is reserved and has no hosts, so this lookup can't start to
  // succeed one day. Failure and an empty name both give false rather than an exception.
  EXPECT_FALSE(runTask(lookupSucceeds("no-such-host.invalid", 2s)));
  EXPECT_FALSE(runTask(lookupSucceeds("", 2s)));
}

}  // namespace
