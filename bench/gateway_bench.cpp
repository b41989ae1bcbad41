// Pulls 100 000 rows of one owner's table through the gateway's REST endpoint, the way the
// application's sync pulls, beside a COPY of the same rows straight from PostgreSQL in the
// same run. Prints gateway_pull_ratio = gateway rows/s ÷ COPY rows/s.
#include "common/local_backend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <libpq-fe.h>

namespace {

constexpr int kRows = 100000;

struct Throughput {
  double seconds = 0;
  qint64 rows = 0;
  double rowsPerSecond() const { return seconds > 0 ? double(rows) / seconds : 0; }
};

Throughput gatewayPulls, copyPulls;
LocalBackend backend;
QString ownerUid;
QByteArray ownerToken;
PGconn* database = nullptr;

QByteArray httpPost(QNetworkAccessManager& network, const QString& path, const QByteArray& body) {
  QNetworkRequest request(QUrl(backend.url + path));
  request.setRawHeader("apikey", backend.anonKey);
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  QNetworkReply* reply = network.post(request, body);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  reply->deleteLater();
  return reply->readAll();
}

bool prepare() {
  QNetworkAccessManager network;
  const QJsonObject session =
      QJsonDocument::fromJson(
          httpPost(network, "/auth/v1/signup", R"({"email":"bench-owner@example.test","password":"bench password"})"))
          .object();
  ownerUid = session.value("user").toObject().value("id").toString();
  ownerToken = session.value("access_token").toString().toUtf8();
  if (ownerUid.isEmpty()) return false;

  const QByteArray conninfo =
      QString("host=%1 port=%2 user=postgres dbname=postgres").arg(backend.pgHost).arg(backend.pgPort).toUtf8();
  database = PQconnectdb(conninfo.constData());
  if (PQstatus(database) != CONNECTION_OK) return false;
  // Rows shaped like the application's: texts, flags, timestamps, an audit group.
  const QByteArray owner = ownerUid.toUtf8();
  const char* params[] = {owner.constData()};
  PGresult* seeded = PQexecParams(
      database,
      "INSERT INTO public.parties (party_id, owner_uid, name, phone, created_at, updated_at, created_by_user_id,"
      " created_by_device_id, created_by_device_name, updated_by_user_id, updated_by_device_id)"
      " SELECT 'bench-' || g, $1, 'Party number ' || g, '0300-' || lpad(g::text, 7, '0'),"
      " now() - g * interval '1 minute', now() - g * interval '1 second', $1, 'device-1', 'Front desk', $1, 'device-1'"
      " FROM generate_series(1, 100000) g",
      1, nullptr, params, nullptr, nullptr, 0);
  const bool ok = PQresultStatus(seeded) == PGRES_COMMAND_OK;
  PQclear(seeded);
  // VACUUM sets the freshly inserted rows' commit hints once, so that no measured pull pays
  // for writing them (the first reader of new rows does).
  PQclear(PQexec(database, "VACUUM ANALYZE public.parties"));
  return ok;
}

// One GET on a plain socket, read until the whole body is in (Content-Length): the gateway's
// own cost, without an HTTP client library's buffering on top. The body is read straight into
// `body`, sized from Content-Length once the head is in; the caller keeps it between pulls so
// that no measured pull pays for growing a fresh 60 MB buffer page by page.
bool fetch(const QByteArray& path, QByteArray& body) {
  const QUrl url(backend.url);
  QTcpSocket socket;
  socket.connectToHost(url.host(), quint16(url.port()));
  if (!socket.waitForConnected(10000)) return false;
  socket.write("GET " + path + " HTTP/1.1\r\nHost: " + url.authority().toUtf8() + "\r\napikey: " + backend.anonKey +
               "\r\nAuthorization: Bearer " + ownerToken + "\r\n\r\n");
  QByteArray head;
  qsizetype headerEnd = -1;
  while (headerEnd < 0 && socket.waitForReadyRead(60000)) {
    head += socket.readAll();
    headerEnd = head.indexOf("\r\n\r\n");
  }
  if (headerEnd < 0) return false;
  const qsizetype at = head.toLower().indexOf("content-length:");
  if (at < 0) return false;
  const qint64 length = head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
  body.resize(length);
  qint64 filled = std::min<qint64>(length, head.size() - headerEnd - 4);
  std::memcpy(body.data(), head.constData() + headerEnd + 4, size_t(filled));
  while (filled < length) {
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(60000)) return false;
    const qint64 read = socket.read(body.data() + filled, length - filled);
    if (read < 0) return false;
    filled += read;
  }
  return true;
}

void BM_GatewayPull(benchmark::State& state) {
  const QByteArray path =
      "/rest/v1/parties?select=*&owner_uid=eq." + ownerUid.toUtf8() + "&updated_at=gte.2020-01-01T00:00:00.000Z";
  // One pull before measuring: both sides are measured warm (caches filled, buffers grown),
  // as in an application that syncs again and again.
  QByteArray body;
  fetch(path, body);
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    if (!fetch(path, body)) body.clear();
    // Timed like COPY: until every byte is in; decoding the JSON is the client's own cost.
    gatewayPulls.seconds += clock.nsecsElapsed() / 1e9;
    const qsizetype rows = QJsonDocument::fromJson(body).array().size();
    gatewayPulls.rows += rows;
    if (rows != kRows) state.SkipWithError("the gateway did not answer every row");
  }
}

// The rows of one COPY ... TO STDOUT, read to the end.
qint64 copyRows(const QByteArray& sql) {
  PGresult* started = PQexec(database, sql.constData());
  const bool copying = PQresultStatus(started) == PGRES_COPY_OUT;
  PQclear(started);
  qint64 rows = 0;
  char* line = nullptr;
  while (copying && PQgetCopyData(database, &line, 0) > 0) {
    ++rows;
    PQfreemem(line);
  }
  PQclear(PQgetResult(database));
  return rows;
}

void BM_CopyPull(benchmark::State& state) {
  const QByteArray owner = ownerUid.toUtf8();
  const QByteArray sql = "COPY (SELECT * FROM public.parties WHERE owner_uid = '" + owner +
                         "' AND updated_at >= '2020-01-01T00:00:00.000Z') TO STDOUT";
  copyRows(sql);  // warm-up, not measured, as for the gateway
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    const qint64 rows = copyRows(sql);
    copyPulls.seconds += clock.nsecsElapsed() / 1e9;
    copyPulls.rows += rows;
    if (rows != kRows) state.SkipWithError("COPY did not give every row");
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  LocalBackendProcess process;
  backend = process.start();
  if (!backend.isRunning() || !prepare()) {
    std::fprintf(stderr, "gateway_bench: the local backend is not usable: %s\n", qPrintable(backend.error));
    return 1;
  }
  benchmark::RegisterBenchmark("BM_GatewayPull", BM_GatewayPull)->Unit(benchmark::kMillisecond)->Iterations(5);
  benchmark::RegisterBenchmark("BM_CopyPull", BM_CopyPull)->Unit(benchmark::kMillisecond)->Iterations(5);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PQfinish(database);
  std::printf("gateway_pull_rows_per_s=%.0f\n", gatewayPulls.rowsPerSecond());
  std::printf("copy_pull_rows_per_s=%.0f\n", copyPulls.rowsPerSecond());
  std::printf("gateway_pull_ratio=%.3f\n",
              copyPulls.rowsPerSecond() > 0 ? gatewayPulls.rowsPerSecond() / copyPulls.rowsPerSecond() : 0.0);
  return 0;
}
