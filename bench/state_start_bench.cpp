// The start-up load of the large shop: AppState::initializeFromStorage over a real store file
// (every list of the owner's scope, the repair of batch remainders and the derived state),
// beside a bare SQLite read of the same rows' columns and body bytes (no decoding) in the same
// run. The shop is written once through the store's save path into a temporary folder; each load
// then runs in a fresh process that only opens the file and loads, so that its peak memory is the
// load's own and not the generator's. Prints state_start_ms, state_start_ratio (load time / bare
// read time) and state_start_rss_mb (peak resident memory of the loading process).

#include "app_services.h"
#include "async/spawn.h"
#include "large_shop/large_shop.h"
#include "platform/memory_tuning.h"
#include "store/local_database.h"
#include "store/local_storage_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr int kRuns = 3;
const char* const kLoadArgument = "--load-from";

// The plain SQL of one owner-scoped load: the same rows, columns and order the store reads (the
// key, NULL without one, then the other fields the columns alone keep).
// A sync load (`since` given) reads every row updated after that instant, tombstones included.
template <class R>
QByteArray bareSql(LoadOptions options = {}, std::optional<DateTime> since = std::nullopt) {
  const auto& s = R::schema();
  QString sql = QStringLiteral("SELECT \"id\", \"data\", ") +
                (s.hasKey() ? s.quoted(s.keyColumn()) : QStringLiteral("NULL"));
  for (const auto* f : s.columnOnlyFields())
    if (f->name != s.keyColumn()) sql += QStringLiteral(", ") + s.quoted(f->name);
  // An owned load in local-id order walks the table rather than the owner's index (no sort).
  const QString walked = options.newestFirst || since ? QString() : QStringLiteral("+");
  sql += QStringLiteral(" FROM ") + s.quoted(s.collection()) + QStringLiteral(" WHERE ") + walked +
         s.quoted(s.ownerColumn()) + QStringLiteral(" = ?");
  if (options.liveOnly && s.hasDeletedFlag())
    sql += QStringLiteral(" AND ") + walked + s.quoted(s.deletedColumn()) + " = 0";
  if (since)
    sql += QStringLiteral(" AND ") + s.quoted(s.updatedAtColumn()) + QStringLiteral(" > ") +
           QString::number(since->microsecondsSinceEpoch());
  sql += QStringLiteral(" ORDER BY ") + (options.newestFirst
                                             ? s.quoted(s.createdAtColumn()) + QStringLiteral(" DESC, \"id\"")
                                             : QStringLiteral("\"id\""));
  return sql.toUtf8();
}

// The queries of the rows initializeFromStorage reads. Attendance and salary months are read as
// the state reads them: every row updated since the start of 2000.
std::vector<QByteArray> bareQueries() {
  const DateTime staffHistoryStart = DateTime::local(2000, 1, 1);
  return {bareSql<Item>(),
          bareSql<ItemEditHistory>(),
          bareSql<StockBatch>(),
          bareSql<StockMovement>(),
          bareSql<Sale>(),
          bareSql<Customer>({.newestFirst = true}),
          bareSql<CustomerPaymentEntry>({.newestFirst = true}),
          bareSql<CustomerItemPrice>({.liveOnly = false}),
          bareSql<Purchase>(),
          bareSql<Payment>(),
          bareSql<Party>({.newestFirst = true}),
          bareSql<PartyBalanceEntry>(),
          bareSql<FactoryExpense>({.newestFirst = true}),
          bareSql<Employee>({.newestFirst = true}),
          bareSql<AttendanceRecord>({.liveOnly = false}, staffHistoryStart),
          bareSql<EmployeeSalaryMonth>({.liveOnly = false}, staffHistoryStart),
          // The items' price histories, read as the items' load reads them.
          "SELECT \"item\", \"data\" FROM \"ItemPriceHistory\" ORDER BY \"item\""};
}

// Reads every row's local id, columns and body bytes (copied out, not decoded); answers the rows.
qint64 bareRead(const QString& path, const QString& owner) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) std::abort();
  const QByteArray ownerUtf8 = owner.toUtf8();
  std::vector<char> body;
  qint64 rows = 0;
  for (const QByteArray& sql : bareQueries()) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "bare read: %s\n", sqlite3_errmsg(db));
      std::abort();
    }
    sqlite3_bind_text(st, 1, ownerUtf8.constData(), int(ownerUtf8.size()), SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW) {
      volatile std::int64_t id = sqlite3_column_int64(st, 0);
      (void)id;
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, 1));
      body.assign(bytes, bytes + sqlite3_column_bytes(st, 1));
      for (int column = 2; column < sqlite3_column_count(st); ++column) {  // each in its own kind
        if (sqlite3_column_type(st, column) == SQLITE_TEXT) {
          volatile const unsigned char* text = sqlite3_column_text(st, column);
          (void)text;
        } else {
          volatile std::int64_t number = sqlite3_column_int64(st, column);
          (void)number;
        }
      }
      ++rows;
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return rows;
}

// The peak resident memory of this process so far, in kilobytes.
long peakResidentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

// The rows the state holds after its start-up load.
qsizetype heldRows(const AppState& state) {
  return state.items.size() + state.itemEditHistory.size() + state.stockBatches.size() + state.stockJournal.size() +
         state.sales.size() + state.customers.size() + state.customerPayments.size() + state.customerItemPrices.size() +
         state.purchases.size() + state.payments.size() + state.parties.size() + state.partyBalances.size() +
         state.factoryExpenses.size() + state.employees.size() + state.attendanceRecords.size() +
         state.salaryMonths.size();
}

// Runs the start-up load to its end, then stops the event loop the load may have waited in.
Task<> startUp(AppState* state, bool* finished) {
  co_await state->initializeFromStorage();
  *finished = true;
  QCoreApplication::quit();
}

// The loading process: the application's services over the store in `folder` (offline: no
// backend is reached and nothing is sent), the owner's scope bound, one start-up load; prints its
// time, its peak memory and the rows the state holds.
int loadOnce(const QString& folder, const QString& owner) {
  AppServices services({.dataFolder = folder, .backendUrl = QUrl(), .backendAnonKey = QString()}, nullptr);
  AppState& state = services.state;
  state.scopeOwnerUid = owner;

  const auto start = std::chrono::steady_clock::now();
  bool finished = false;
  spawn(startUp(&state, &finished));
  if (!finished) QCoreApplication::exec();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.3f %ld %lld\n", ms, peakResidentKb(), static_cast<long long>(heldRows(state)));
  return 0;
}

// Generates the shop and writes it into a store in `folder`; answers the owner.
QString writeShopInto(const QString& folder) {
  QElapsedTimer timer;
  timer.start();
  LargeShop shop = LargeShop::generate();
  std::printf("large_shop_generate_ms=%lld\n", static_cast<long long>(timer.elapsed()));
  timer.restart();
  LocalDatabase database(folder);
  LocalStorageService store(database);
  store.setScope(shop.ownerUid);
  shop.saveInto(store);
  std::printf("state_start_write_ms=%lld\n", static_cast<long long>(timer.elapsed()));
  return shop.ownerUid;
}

}  // namespace

// With `--load-from <folder> <owner>` the program is the loading process; with
// `--write-to <folder>` it only writes the shop there (to profile a load on its own).
int main(int argc, char** argv) {
  keepLargeBlocksInHeap();  // as the application does
  QCoreApplication application(argc, argv);
  if (argc == 4 && qstrcmp(argv[1], kLoadArgument) == 0)
    return loadOnce(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  if (argc == 3 && qstrcmp(argv[1], "--write-to") == 0) {
    std::printf("owner=%s\n", qPrintable(writeShopInto(QString::fromLocal8Bit(argv[2]))));
    return 0;
  }

  QTemporaryDir dir;
  const QString owner = writeShopInto(dir.path());
  const QString path = LocalDatabase::databasePath(dir.path());
  std::printf("state_start_file_mb=%.1f\n", double(QFile(path).size()) / (1024 * 1024));

  std::vector<double> loadMs, bareMs, peakKb;
  qint64 loadedRows = 0, bareRows = 0;
  for (int run = 0; run < kRuns; ++run) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kLoadArgument), dir.path(), owner});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
      std::fprintf(stderr, "the loading process failed: %s\n", child.readAllStandardError().constData());
      return 1;
    }
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    loadMs.push_back(figures.value(0).toDouble());
    peakKb.push_back(figures.value(1).toDouble());
    loadedRows = figures.value(2).toLongLong();

    const auto start = std::chrono::steady_clock::now();
    bareRows = bareRead(path, owner);
    bareMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::printf("state_start_rows=%lld\nstate_start_bare_rows=%lld\n", static_cast<long long>(loadedRows),
              static_cast<long long>(bareRows));
  std::printf("state_start_bare_ms=%.1f\n", median(bareMs));
  std::printf("state_start_ms=%.1f\n", median(loadMs));
  std::printf("state_start_ratio=%.2f\n", median(loadMs) / median(bareMs));
  std::printf("state_start_rss_mb=%.1f\n", median(peakKb) / 1024);
  return 0;
}
