// An ordinary owner's worst write time while others abuse the gateway, in three attacks:
//  - "slow": twelve connections that declared 64 MiB bodies and trickle a byte now and then,
//    and one anonymous 50 MB function call after another;
//  - "fill": twelve anonymous staff-delta calls from eight addresses, each sending 64 MiB less
//    1 KiB of its declared 64 MiB and then a byte every 5 s, to fill the memory bodies are read
//    into;
//  - "concurrent": eight anonymous 59 MB function calls at once from eight addresses, one after
//    another on each.
// Each attack is measured over at least kRequests ordinary writes, and for as long as it takes
// the large calls to be answered a few times (so that their parsing and database work are
// measured, not only their upload). The baseline is the same client's worst time over as many
// writes without abuse, in the same run. Prints, per attack, gateway_worst_ms_under_abuse_<name>
// and gateway_p99_ms_under_abuse_<name>; then gateway_worst_ms_under_abuse (the worst of all
// attacks), gateway_worst_ms_baseline, gateway_abuse_ratio (under abuse ÷ baseline) and both
// 99th percentiles. The attackers speak from 127.0.0.2 to 127.0.0.9, the owner from 127.0.0.1.
#include "common/local_backend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonArray>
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

constexpr qint64 kMiB = 1024 * 1024;
constexpr int kRequests = 60;
constexpr int kMaxRequests = 100000;
constexpr int kSources = 8;

LocalBackend backend;
QByteArray ownerToken;
QByteArray ownerUid;

QHostAddress attackerAddress(int index) { return QHostAddress(QString("127.0.0.%1").arg(2 + index % kSources)); }

QByteArray abuseHead(const QByteArray& method, const QByteArray& path, const QByteArray& token, qint64 length,
                     const QByteArray& extra = {}) {
  const QUrl url(backend.url);
  QByteArray head = method + " " + path + " HTTP/1.1\r\nHost: " + url.authority().toUtf8() +
                    "\r\napikey: " + backend.anonKey + "\r\n";
  if (!token.isEmpty()) head += "Authorization: Bearer " + token + "\r\n";
  return head + extra + "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(length) +
         "\r\n\r\n";
}

bool connectFrom(QTcpSocket& socket, const QHostAddress& source) {
  const QUrl url(backend.url);
  if (!source.isNull() && !socket.bind(source)) return false;
  socket.connectToHost(url.host(), quint16(url.port()));
  return socket.waitForConnected(120000);
}

// One request, read until its whole answer is in; answers the body, or nothing on failure.
// `status` gets the answer's status.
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
  QTcpSocket socket;
  if (!connectFrom(socket, {})) return false;
  const QByteArray body = R"({"email":"abuse-bench@example.test","password":"bench password"})";
  const QJsonObject session =
      QJsonDocument::fromJson(exchange(socket, abuseHead("POST", "/auth/v1/signup", {}, body.size()) + body)).object();
  ownerToken = session.value("access_token").toString().toUtf8();
  ownerUid = session.value("user").toObject().value("id").toString().toUtf8();
  return !ownerToken.isEmpty();
}

// The ordinary owner: an upsert of one of its parties on a connection of its own. Answers the
// milliseconds it took, or -1 when it failed.
double ordinaryWrite() {
  static int serial = 0;
  const QByteArray row = QJsonDocument(QJsonObject{{"party_id", "abuse-bench-party-" + QString::number(serial % 10)},
                                                   {"owner_uid", QString::fromUtf8(ownerUid)},
                                                   {"name", "Party " + QString::number(serial)},
                                                   {"updated_at", "2024-05-01T00:00:00.000Z"}})
                             .toJson(QJsonDocument::Compact);
  ++serial;
  QElapsedTimer clock;
  clock.start();
  QTcpSocket socket;
  if (!connectFrom(socket, {})) return -1;
  int status = 0;
  exchange(socket,
           abuseHead("POST", "/rest/v1/parties?on_conflict=party_id", ownerToken, row.size(),
                     "Prefer: resolution=merge-duplicates\r\n") +
               row,
           &status);
  return status == 201 ? double(clock.nsecsElapsed()) / 1e6 : -1;
}

// Connections that declared 64 MiB staff-delta bodies, each sends `sent` bytes of it at first
// and then a byte now and then, so that neither their budget nor their time-out lets go.
class HeldBodies {
public:
  HeldBodies(int count, qint64 sent, int trickleMilliseconds, bool fromAttackers)
      : trickleMilliseconds_(trickleMilliseconds) {
    constexpr qint64 kDeclared = 64 * kMiB;
    for (int i = 0; i < count; ++i) {
      auto socket = std::make_unique<QTcpSocket>();
      if (!connectFrom(*socket, fromAttackers ? attackerAddress(i) : QHostAddress())) continue;
      socket->write(abuseHead("POST", "/rest/v1/rpc/push_owner_delta", {}, kDeclared) + "{");
      socket->waitForBytesWritten(10000);
      sockets_.push_back(std::move(socket));
    }
    // Piece by piece over all of them, so that each keeps arriving until all are in.
    const QByteArray piece(kMiB, ' ');
    for (qint64 at = 1; at < sent; at += piece.size())
      for (const auto& socket : sockets_) {
        if (socket->state() != QAbstractSocket::ConnectedState) continue;
        socket->write(piece.left(std::min<qint64>(piece.size(), sent - at)));
        while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(10000)) {
        }
      }
    sinceTrickle_.start();
  }
  int open() const {
    return int(std::count_if(sockets_.begin(), sockets_.end(),
                             [](const auto& s) { return s->state() == QAbstractSocket::ConnectedState; }));
  }
  void trickle() {
    if (sinceTrickle_.elapsed() < trickleMilliseconds_) return;
    for (const auto& socket : sockets_) {
      if (socket->state() != QAbstractSocket::ConnectedState) continue;
      socket->write(" ");
      socket->waitForBytesWritten(1000);
    }
    sinceTrickle_.restart();
  }

private:
  std::vector<std::unique_ptr<QTcpSocket>> sockets_;
  QElapsedTimer sinceTrickle_;
  int trickleMilliseconds_;
};

// An anonymous staff-delta call of about `size` bytes whose token is refused in the end.
QByteArray largeCallBody(qint64 size) {
  QByteArray rows = R"({"p_owner_uid":"00000000-0000-0000-0000-000000000000","p_actor_user_id":"x",)"
                    R"("p_token":"x","p_changes":{"items":[)";
  for (int i = 0; rows.size() < size - 200; ++i)
    rows += (i ? "," : "") + QByteArray(R"({"item_id":"item-)") + QByteArray::number(i) +
            R"(","name":"A large anonymous function call that is refused in the end"})";
  return rows + "]}}";
}

// Sends one large anonymous function call after another, on a thread of its own per sender,
// until stopped. Senders speak from the attackers' addresses, or from the owner's when alone.
class LargeCalls {
public:
  LargeCalls(int senders, qint64 size) {
    // Built once and shared by every send, so that the senders cost the measuring client as
    // little as they can.
    const QByteArray body = largeCallBody(size);
    request_ = abuseHead("POST", "/rest/v1/rpc/push_owner_delta", {}, body.size()) + body;
    for (int i = 0; i < senders; ++i)
      threads_.emplace_back([this, i, senders] { run(senders > 1 ? attackerAddress(i) : QHostAddress()); });
    while (started_.load() < senders) std::this_thread::yield();
  }
  ~LargeCalls() {
    stop_ = true;
    for (std::thread& thread : threads_) thread.join();
  }
  int answered() const { return answered_.load(); }

private:
  void run(const QHostAddress& source) {
    ++started_;
    while (!stop_) {
      QTcpSocket socket;
      if (!connectFrom(socket, source)) return;
      int status = 0;
      exchange(socket, request_, &status);
      if (status != 0) ++answered_;
    }
  }

  QByteArray request_;
  std::atomic<bool> stop_{false};
  std::atomic<int> started_{0};
  std::atomic<int> answered_{0};
  std::vector<std::thread> threads_;
};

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

// The times of `count` ordinary writes, and with large calls of as many more as it takes for
// `callsSeen` of them to be answered.
Latencies ordinaryWrites(int count, HeldBodies* held = nullptr, const LargeCalls* large = nullptr, int callsSeen = 0) {
  Latencies result;
  for (int i = 0; i < count || (large && large->answered() < callsSeen && i < kMaxRequests); ++i) {
    if (held) held->trickle();
    const double ms = ordinaryWrite();
    if (ms < 0) {
      result.failed = true;
      break;
    }
    result.ms.push_back(ms);
  }
  return result;
}

struct Attack {
  const char* name;
  Latencies latencies;
};

void report(const Attack& attack) {
  std::printf("gateway_abuse_ordinary_writes_%s=%d\n", attack.name, int(attack.latencies.ms.size()));
  std::printf("gateway_p99_ms_under_abuse_%s=%.1f\n", attack.name, attack.latencies.percentile(0.99));
  std::printf("gateway_worst_ms_under_abuse_%s=%.1f\n", attack.name, attack.latencies.worst());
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
  ordinaryWrites(kRequests);  // warm-up: connections, plans and caches on both sides

  std::vector<Attack> attacks;
  {
    HeldBodies slow(12, 1, 2000, false);
    LargeCalls large(1, 50LL * 1000 * 1000);
    attacks.push_back({"slow", ordinaryWrites(kRequests, &slow, &large, 2)});
    std::printf("gateway_abuse_slow_bodies=%d\ngateway_abuse_large_calls_answered=%d\n", slow.open(),
                large.answered());
  }
  {
    HeldBodies fills(12, 64 * kMiB - 1024, 5000, true);
    std::printf("gateway_abuse_fills_held=%d\n", fills.open());
    attacks.push_back({"fill", ordinaryWrites(kRequests, &fills)});
  }
  {
    LargeCalls concurrent(kSources, 59LL * 1000 * 1000);
    attacks.push_back({"concurrent", ordinaryWrites(kRequests, nullptr, &concurrent, 2 * kSources)});
    std::printf("gateway_abuse_concurrent_calls_answered=%d\n", concurrent.answered());
  }

  // The baseline: as many writes as the largest attack's sample, without abuse, so that the
  // worst cases are taken over samples of at least the same size.
  Latencies underAbuse;
  size_t largestSample = 0;
  for (const Attack& attack : attacks) {
    report(attack);
    largestSample = std::max(largestSample, attack.latencies.ms.size());
    underAbuse.failed = underAbuse.failed || attack.latencies.failed;
    underAbuse.ms.insert(underAbuse.ms.end(), attack.latencies.ms.begin(), attack.latencies.ms.end());
  }
  const Latencies baseline = ordinaryWrites(int(largestSample));

  std::printf("gateway_p99_ms_baseline=%.1f\n", baseline.percentile(0.99));
  std::printf("gateway_p99_ms_under_abuse=%.1f\n", underAbuse.percentile(0.99));
  std::printf("gateway_worst_ms_baseline=%.1f\n", baseline.worst());
  std::printf("gateway_worst_ms_under_abuse=%.1f\n", underAbuse.worst());
  std::printf("gateway_abuse_ratio=%.2f\n",
              baseline.worst() > 0 && underAbuse.worst() > 0 ? underAbuse.worst() / baseline.worst() : 0.0);
  return underAbuse.failed || baseline.failed ? 1 : 0;
}
