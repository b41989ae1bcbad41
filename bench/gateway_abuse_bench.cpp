// An ordinary client's worst answer time while others abuse the gateway: twelve connections
// that declared 64 MiB bodies and trickle a byte now and then, and one anonymous 50 MB function
// call after another (at least two of them answered while measuring). The baseline is the same
// client's worst time over as many requests without the abuse, in the same run. Prints
// gateway_worst_ms_under_abuse, gateway_worst_ms_baseline, gateway_abuse_ratio (under abuse ÷
// baseline) and both 99th percentiles.
#include "common/local_backend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kRequests = 60;
constexpr int kLargeCallsSeen = 2;
constexpr int kMaxRequests = 100000;
constexpr int kSlowBodies = 12;
constexpr qint64 kDeclaredBody = 64LL * 1024 * 1024;
constexpr qint64 kLargeBody = 50LL * 1000 * 1000;

LocalBackend backend;
QByteArray ownerToken;
QByteArray ownerUid;

QByteArray abuseHead(const QByteArray& method, const QByteArray& path, const QByteArray& token, qint64 length) {
  const QUrl url(backend.url);
  QByteArray head = method + " " + path + " HTTP/1.1\r\nHost: " + url.authority().toUtf8() +
                    "\r\napikey: " + backend.anonKey + "\r\n";
  if (!token.isEmpty()) head += "Authorization: Bearer " + token + "\r\n";
  return head + "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n";
}

// One request on a fresh connection, read until its whole body is in; answers the body, or
// nothing on failure. `status` gets the answer's status.
QByteArray exchange(QTcpSocket& socket, const QByteArray& request, int* status = nullptr) {
  socket.write(request);
  while (socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(120000)) return {};
  QByteArray received;
  qsizetype headerEnd = -1;
  qint64 length = -1;
  while (headerEnd < 0 || received.size() - headerEnd - 4 < length) {
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(120000)) return {};
    received += socket.readAll();
    if (headerEnd < 0 && (headerEnd = received.indexOf("\r\n\r\n")) >= 0) {
      const QByteArray head = received.left(headerEnd).toLower();
      const qsizetype at = head.indexOf("content-length:");
      length = at < 0 ? 0 : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
    }
  }
  if (status) *status = received.mid(9, 3).toInt();
  return received.mid(headerEnd + 4, length);
}

bool prepare() {
  const QUrl url(backend.url);
  QTcpSocket socket;
  socket.connectToHost(url.host(), quint16(url.port()));
  if (!socket.waitForConnected(10000)) return false;
  const QByteArray body = R"({"email":"abuse-bench@example.test","password":"bench password"})";
  const QJsonObject session =
      QJsonDocument::fromJson(exchange(socket, abuseHead("POST", "/auth/v1/signup", {}, body.size()) + body)).object();
  ownerToken = session.value("access_token").toString().toUtf8();
  ownerUid = session.value("user").toObject().value("id").toString().toUtf8();
  return !ownerToken.isEmpty();
}

// The ordinary client: a small read of its own rows on a connection of its own. Answers the
// milliseconds it took, or -1 when it failed.
double ordinaryRequest() {
  const QUrl url(backend.url);
  QElapsedTimer clock;
  clock.start();
  QTcpSocket socket;
  socket.connectToHost(url.host(), quint16(url.port()));
  if (!socket.waitForConnected(120000)) return -1;
  int status = 0;
  exchange(socket, abuseHead("GET", "/rest/v1/parties?select=party_id&limit=1&owner_uid=eq." + ownerUid, ownerToken, 0),
           &status);
  return status == 200 ? double(clock.nsecsElapsed()) / 1e6 : -1;
}

// Connections that declared large bodies and send a byte now and then, so that neither their
// budget nor their time-out lets go of them.
class SlowBodies {
public:
  SlowBodies() {
    const QUrl url(backend.url);
    for (int i = 0; i < kSlowBodies; ++i) {
      auto socket = std::make_unique<QTcpSocket>();
      socket->connectToHost(url.host(), quint16(url.port()));
      if (!socket->waitForConnected(10000)) continue;
      socket->write(abuseHead("POST", "/rest/v1/rpc/push_owner_delta", {}, kDeclaredBody) + "{");
      socket->waitForBytesWritten(10000);
      sockets_.push_back(std::move(socket));
    }
    sinceTrickle_.start();
  }
  int open() const { return int(sockets_.size()); }
  void trickle() {
    if (sinceTrickle_.elapsed() < 2000) return;
    for (const auto& socket : sockets_) {
      socket->write(" ");
      socket->waitForBytesWritten(1000);
    }
    sinceTrickle_.restart();
  }

private:
  std::vector<std::unique_ptr<QTcpSocket>> sockets_;
  QElapsedTimer sinceTrickle_;
};

// Sends one 50 MB anonymous function call after another on a thread of its own until stopped.
class LargeCalls {
public:
  LargeCalls() : thread_([this] { run(); }) {
    while (started_.load() == 0) std::this_thread::yield();
  }
  ~LargeCalls() {
    stop_ = true;
    thread_.join();
  }
  int answered() const { return answered_.load(); }

private:
  void run() {
    QByteArray rows = R"({"p_owner_uid":"00000000-0000-0000-0000-000000000000","p_actor_user_id":"x",)"
                      R"("p_token":"x","p_changes":{"items":[)";
    for (int i = 0; rows.size() < kLargeBody - 200; ++i)
      rows += (i ? "," : "") + QByteArray(R"({"item_id":"item-)") + QByteArray::number(i) +
              R"(","name":"A large anonymous function call that is refused in the end"})";
    rows += "]}}";
    const QUrl url(backend.url);
    started_ = 1;
    while (!stop_) {
      QTcpSocket socket;
      socket.connectToHost(url.host(), quint16(url.port()));
      if (!socket.waitForConnected(10000)) return;
      int status = 0;
      exchange(socket, abuseHead("POST", "/rest/v1/rpc/push_owner_delta", {}, rows.size()) + rows, &status);
      if (status != 0) ++answered_;
    }
  }

  std::atomic<bool> stop_{false};
  std::atomic<int> started_{0};
  std::atomic<int> answered_{0};
  std::thread thread_;
};

// The times of `count` ordinary requests, and with abuse of as many more as it takes for
// kLargeCallsSeen large calls to be answered (so that their parsing and database work are
// measured, not only their upload).
struct Latencies {
  std::vector<double> ms;
  bool failed = false;
  double worst() const { return failed || ms.empty() ? -1 : *std::max_element(ms.begin(), ms.end()); }
  double percentile(double p) const {
    if (failed || ms.empty()) return -1;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    return sorted[size_t(p * double(sorted.size() - 1))];
  }
};

Latencies ordinaryRequests(int count, SlowBodies* slow = nullptr, const LargeCalls* large = nullptr) {
  Latencies result;
  for (int i = 0; i < count || (large && large->answered() < kLargeCallsSeen && i < kMaxRequests); ++i) {
    if (slow) slow->trickle();
    const double ms = ordinaryRequest();
    if (ms < 0) {
      result.failed = true;
      break;
    }
    result.ms.push_back(ms);
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  LocalBackendProcess process;
  backend = process.start();
  if (!backend.isRunning() || !prepare()) {
    std::fprintf(stderr, "gateway_abuse_bench: the local backend is not usable: %s\n", qPrintable(backend.error));
    return 1;
  }
  ordinaryRequests(kRequests);  // warm-up: connections, plans and caches on both sides

  Latencies underAbuse;
  int largeAnswered = 0;
  int slowOpen = 0;
  {
    SlowBodies slow;
    LargeCalls large;
    underAbuse = ordinaryRequests(kRequests, &slow, &large);
    largeAnswered = large.answered();
    slowOpen = slow.open();
  }
  // The baseline: as many requests, without the abuse, so that both worst cases are taken
  // over samples of the same size.
  const Latencies baseline = ordinaryRequests(int(underAbuse.ms.size()));

  std::printf("gateway_abuse_slow_bodies=%d\n", slowOpen);
  std::printf("gateway_abuse_large_calls_answered=%d\n", largeAnswered);
  std::printf("gateway_abuse_ordinary_requests=%d\n", int(underAbuse.ms.size()));
  std::printf("gateway_p99_ms_baseline=%.1f\n", baseline.percentile(0.99));
  std::printf("gateway_p99_ms_under_abuse=%.1f\n", underAbuse.percentile(0.99));
  std::printf("gateway_worst_ms_baseline=%.1f\n", baseline.worst());
  std::printf("gateway_worst_ms_under_abuse=%.1f\n", underAbuse.worst());
  std::printf("gateway_abuse_ratio=%.2f\n",
              baseline.worst() > 0 && underAbuse.worst() > 0 ? underAbuse.worst() / baseline.worst() : 0.0);
  return underAbuse.failed || baseline.failed ? 1 : 0;
}
