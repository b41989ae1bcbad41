// A fresh device's first full sync of the large shop, loaded into the local backend as one
// owner, beside the bare cost of the same data in the same run: each synchronised table fetched
// raw over HTTP with the same requests, its rows inserted into SQLite (one transaction per
// table, one prepared statement). Then a second sync with nothing to do, whose HTTP requests are
// counted at a forwarding proxy in front of the gateway.
//
// Last, a sync that carries one changed row (a party saved on the device), on the large shop and,
// as its baseline, on an empty shop of a second owner in the same run: the median time of a few
// such syncs and the requests of one, counted at the proxy.
//
// Prints sync_first_pull_s, sync_first_pull_baseline_s, sync_first_pull_ratio (sync ÷ baseline),
// sync_noop_requests, sync_step_ms, sync_step_empty_ms, sync_step_ratio (large ÷ empty) and
// sync_step_requests.

#include "app_services.h"
#include "common/cutting_proxy.h"
#include "common/local_backend.h"
#include "common/run_task.h"
#include "large_shop/large_shop.h"
#include "records/party.h"
#include "sync/row_codec.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

const QString kEmail = QStringLiteral("bench-sync-owner@example.test");
const QString kEmptyEmail = QStringLiteral("bench-sync-empty-owner@example.test");
const QString kPassword = QStringLiteral("bench password");
constexpr int kSteps = 5;

// The tables a full pull reads by select, in the sync's order.
const char* const kTables[] = {"parties",
                               "customers",
                               "items",
                               "purchases",
                               "sales",
                               "payments",
                               "factory_expenses",
                               "customer_payment_entries",
                               "employees",
                               "attendance_records",
                               "employee_salary_months",
                               "stock_batches",
                               "stock_movements",
                               "customer_item_prices",
                               "item_edit_history",
                               "party_balance_entries",
                               "roles",
                               "app_users",
                               "role_permissions",
                               "user_permission_overrides"};

QByteArray http(QNetworkAccessManager& network, const QByteArray& verb, const QString& url, const QByteArray& anonKey,
                const QByteArray& token, const QByteArray& body = {}) {
  QNetworkRequest request{QUrl(url)};
  request.setRawHeader("apikey", anonKey);
  if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token);
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  QNetworkReply* reply = network.sendCustomRequest(request, verb, body);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  reply->deleteLater();
  return reply->readAll();
}

// Stores `records` as the owner's rows of their backend table, straight through SQL.
template <class Record>
bool load(PGconn* database, const QList<Record>& records, const QString& ownerUid) {
  const QByteArray table = Record::schema().backendTable().table;
  constexpr qsizetype kChunk = 20000;
  for (qsizetype from = 0; from < records.size(); from += kChunk) {
    QJsonArray rows;
    for (qsizetype i = from; i < std::min(records.size(), from + kChunk); ++i) {
      QJsonObject row = encodeRow(records[i]);
      row.insert(QStringLiteral("owner_uid"), ownerUid);
      rows.append(row);
    }
    const QByteArray json = QJsonDocument(rows).toJson(QJsonDocument::Compact);
    const QByteArray sql = "INSERT INTO public." + table + " SELECT * FROM jsonb_populate_recordset(null::public." +
                           table + ", $1::jsonb)";
    const char* params[] = {json.constData()};
    PGresult* result = PQexecParams(database, sql.constData(), 1, nullptr, params, nullptr, nullptr, 0);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!ok) std::fprintf(stderr, "loading %s: %s\n", table.constData(), PQresultErrorMessage(result));
    PQclear(result);
    if (!ok) return false;
  }
  std::fprintf(stderr, "loaded %lld rows of %s\n", static_cast<long long>(records.size()), table.constData());
  return true;
}

bool loadShop(const LocalBackend& backend, const QString& ownerUid) {
  const QByteArray conninfo =
      QString("host=%1 port=%2 user=postgres dbname=postgres").arg(backend.pgHost).arg(backend.pgPort).toUtf8();
  PGconn* database = PQconnectdb(conninfo.constData());
  if (PQstatus(database) != CONNECTION_OK) return false;
  LargeShop shop = LargeShop::generate();
  // A shop in use: the backend has taken the stock of every sale already.
  for (Sale& sale : shop.sales) sale.cloudStockApplied = sale.stockApplied;
  const bool ok = load(database, shop.items, ownerUid) && load(database, shop.customers, ownerUid) &&
                  load(database, shop.parties, ownerUid) && load(database, shop.purchases, ownerUid) &&
                  load(database, shop.sales, ownerUid) && load(database, shop.customerItemPrices, ownerUid) &&
                  load(database, shop.stockBatches, ownerUid) && load(database, shop.customerPayments, ownerUid) &&
                  load(database, shop.itemEditHistory, ownerUid) && load(database, shop.factoryExpenses, ownerUid) &&
                  load(database, shop.employees, ownerUid) && load(database, shop.attendance, ownerUid) &&
                  load(database, shop.salaryMonths, ownerUid);
  PQclear(PQexec(database, "VACUUM ANALYZE"));
  PQfinish(database);
  return ok;
}

// A device of the owner: its services on `folder`, signed in against `url`.
std::unique_ptr<AppServices> signedInDevice(const QString& folder, const QString& url, const LocalBackend& backend,
                                            QObject* parent, const QString& email = kEmail) {
  auto services = std::make_unique<AppServices>(
      AppServices::Settings{folder, QUrl(url), QString::fromUtf8(backend.anonKey)}, parent);
  const AuthResponse signedIn = runTask(services->backend.auth().signInWithPassword(email, kPassword));
  const QString owner = signedIn.user ? signedIn.user->id : QString();
  services->auth.startOwnerSession({owner, email});
  services->store.setScope(owner);
  services->permissions.initializeSession(owner);
  return services;
}

// Every table fetched raw with the pull's request, its rows inserted into a bare SQLite table.
double baselineSeconds(const LocalBackend& backend, const QString& ownerUid, const QByteArray& token,
                       const QString& folder, qint64* rows) {
  QNetworkAccessManager network;
  sqlite3* db = nullptr;
  sqlite3_open((folder + QStringLiteral("/baseline.sqlite")).toUtf8().constData(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
  QElapsedTimer clock;
  clock.start();
  for (const char* table : kTables) {
    const QString url = backend.url + QStringLiteral("/rest/v1/") + QString::fromLatin1(table) +
                        QStringLiteral("?select=*&owner_uid=eq.") + ownerUid +
                        QStringLiteral("&updated_at=gte.2020-01-01T00:00:00.000Z");
    const QJsonArray answer = QJsonDocument::fromJson(http(network, "GET", url, backend.anonKey, token)).array();
    const QByteArray create =
        QByteArray("CREATE TABLE IF NOT EXISTS ") + table + " (id INTEGER PRIMARY KEY, body TEXT NOT NULL)";
    sqlite3_exec(db, create.constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    const QByteArray sql = QByteArray("INSERT INTO ") + table + " (body) VALUES (?)";
    sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr);
    for (const QJsonValue& row : answer) {
      const QByteArray body = QJsonDocument(row.toObject()).toJson(QJsonDocument::Compact);
      sqlite3_bind_text(insert, 1, body.constData(), int(body.size()), SQLITE_TRANSIENT);
      sqlite3_step(insert);
      sqlite3_reset(insert);
      ++*rows;
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  const double seconds = clock.nsecsElapsed() / 1e9;
  sqlite3_close(db);
  return seconds;
}

struct StepFigures {
  double ms = 0;
  int requests = 0;
};

// Syncs of one changed row each on a device of `email` that has synced before (its data in
// `folder`), through a counting proxy: the median time and the requests of the last.
bool changedRowSteps(const QString& folder, const LocalBackend& backend, const QString& email, QObject* parent,
                     StepFigures* figures) {
  CuttingProxy proxy{QUrl(backend.url)};
  auto device = signedInDevice(folder, proxy.url(), backend, parent, email);
  const QString ownerUid = device->auth.currentUser() ? device->auth.currentUser()->uid : QString();
  std::vector<double> times;
  for (int step = 0; step < kSteps; ++step) {
    // Business keys are unique across owners.
    Party party = Party::create(QStringLiteral("Step party %1").arg(step), QString(),
                                QStringLiteral("step-party-%1-%2").arg(ownerUid).arg(step));
    device->store.upsertParty(party);
    const int before = proxy.requests();
    QElapsedTimer clock;
    clock.start();
    if (!runTask(device->sync.sync(ownerUid), 600 * 1000)) return false;
    times.push_back(clock.nsecsElapsed() / 1e6);
    figures->requests = proxy.requests() - before;
  }
  std::sort(times.begin(), times.end());
  figures->ms = times[times.size() / 2];
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  LocalBackendProcess process;
  const LocalBackend backend = process.start();
  if (!backend.isRunning()) {
    std::fprintf(stderr, "sync_first_pull_bench: the local backend is not usable: %s\n", qPrintable(backend.error));
    return 1;
  }
  QNetworkAccessManager network;
  const QJsonObject session =
      QJsonDocument::fromJson(http(network, "POST", backend.url + QStringLiteral("/auth/v1/signup"), backend.anonKey,
                                   {}, QJsonDocument(QJsonObject{{"email", kEmail}, {"password", kPassword}}).toJson()))
          .object();
  const QString ownerUid = session.value("user").toObject().value("id").toString();
  const QByteArray token = session.value("access_token").toString().toUtf8();
  QElapsedTimer loading;
  loading.start();
  if (ownerUid.isEmpty() || !loadShop(backend, ownerUid)) {
    std::fprintf(stderr, "sync_first_pull_bench: could not load the large shop\n");
    return 1;
  }
  std::fprintf(stderr, "large shop loaded in %.1f s\n", loading.nsecsElapsed() / 1e9);

  QTemporaryDir folder;
  QObject root;
  double syncSeconds = 0;
  {
    auto device = signedInDevice(folder.path(), backend.url, backend, &root);
    QElapsedTimer clock;
    clock.start();
    const bool synced = runTask(device->sync.sync(ownerUid), 3600 * 1000);
    syncSeconds = clock.nsecsElapsed() / 1e9;
    if (!synced) {
      std::fprintf(stderr, "sync_first_pull_bench: the first sync failed\n");
      return 1;
    }
  }

  QTemporaryDir baselineFolder;
  qint64 rows = 0;
  const double baseline = baselineSeconds(backend, ownerUid, token, baselineFolder.path(), &rows);

  int noopRequests = 0;
  {
    CuttingProxy proxy{QUrl(backend.url)};
    auto device = signedInDevice(folder.path(), proxy.url(), backend, &root);
    const int before = proxy.requests();
    if (!runTask(device->sync.sync(ownerUid), 600 * 1000)) {
      std::fprintf(stderr, "sync_first_pull_bench: the second sync failed\n");
      return 1;
    }
    noopRequests = proxy.requests() - before;
  }

  StepFigures large;
  if (!changedRowSteps(folder.path(), backend, kEmail, &root, &large)) {
    std::fprintf(stderr, "sync_first_pull_bench: a sync of one changed row failed on the large shop\n");
    return 1;
  }
  // The same steps on an empty shop, after its own first sync.
  http(network, "POST", backend.url + QStringLiteral("/auth/v1/signup"), backend.anonKey, {},
       QJsonDocument(QJsonObject{{"email", kEmptyEmail}, {"password", kPassword}}).toJson());
  QTemporaryDir emptyFolder;
  StepFigures empty;
  {
    auto device = signedInDevice(emptyFolder.path(), backend.url, backend, &root, kEmptyEmail);
    const QString emptyOwner = device->auth.currentUser() ? device->auth.currentUser()->uid : QString();
    if (!runTask(device->sync.sync(emptyOwner), 600 * 1000)) {
      std::fprintf(stderr, "sync_first_pull_bench: the empty shop's first sync failed\n");
      return 1;
    }
  }
  if (!changedRowSteps(emptyFolder.path(), backend, kEmptyEmail, &root, &empty)) {
    std::fprintf(stderr, "sync_first_pull_bench: a sync of one changed row failed on the empty shop\n");
    return 1;
  }

  std::printf("sync_first_pull_rows=%lld\n", static_cast<long long>(rows));
  std::printf("sync_first_pull_s=%.3f\n", syncSeconds);
  std::printf("sync_first_pull_baseline_s=%.3f\n", baseline);
  std::printf("sync_first_pull_ratio=%.3f\n", baseline > 0 ? syncSeconds / baseline : 0.0);
  std::printf("sync_noop_requests=%d\n", noopRequests);
  std::printf("sync_step_ms=%.1f\n", large.ms);
  std::printf("sync_step_empty_ms=%.1f\n", empty.ms);
  std::printf("sync_step_ratio=%.3f\n", empty.ms > 0 ? large.ms / empty.ms : 0.0);
  std::printf("sync_step_requests=%d\n", large.requests);
  return 0;
}
