// Put-all by key and owner-scoped load of 100 000 rows through the local store, each beside a
// bare SQLite insert/select of the same rows into a plain table with one column per field and
// the same indexes. Prints store_put_ratio and store_load_ratio (store time / bare time).

#include "base/date_time.h"
#include "store/local_database.h"
#include "store/local_storage_service.h"
#include "records/record_schema.h"
#include "store/collection_tables.h"
#include "store/store_core_templates.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Rows in every timed round. Both load benchmarks abort unless they read back exactly this many,
// so a short read can't pass as a fast one.
constexpr int kRows = 100000;
// The generated rows, the store's scope and the bare select's filter all use this owner. If they
// differed, a load would miss rows and abort on its count.
const QString kOwner = QStringLiteral("bench-owner");

// The same fields are spelled out in the schema here, in the bare table's CREATE TABLE, and in
// Bare's insert and select. A field added or removed in one place only would leave the two sides
// of a ratio doing different work.
struct BenchRow {
  std::int64_t id = kAutoIncrementId;
  QString rowId;
  QString ownerUid;
  QString name;
  QString category;
  QString note;
  double quantity = 0;
  double price = 0;
  std::int64_t receiptNo = 0;
  DateTime createdAt;
  DateTime updatedAt;
  bool deleted = false;
  std::optional<DateTime> deletedAt;

  // Built once on first use and then shared, so declaring the fields costs nothing per row.
  static const RecordSchema<BenchRow>& schema() {
    static const auto s = RecordSchema<BenchRow>("BenchRow")
                              .id(&BenchRow::id)
                              .key("rowId", &BenchRow::rowId)
                              .owner("ownerUid", &BenchRow::ownerUid)
                              .field("name", &BenchRow::name)
                              .field("category", &BenchRow::category)
                              .field("note", &BenchRow::note)
                              .field("quantity", &BenchRow::quantity, {.readDefault = 0.0})
                              .field("price", &BenchRow::price)
                              .field("receiptNo", &BenchRow::receiptNo)
                              .createdAt("createdAt", &BenchRow::createdAt)
                              .updatedAt("updatedAt", &BenchRow::updatedAt)
                              .deletedFlag("deleted", &BenchRow::deleted)
                              .field("deletedAt", &BenchRow::deletedAt);
    return s;
  }
};

}  // namespace

namespace {

// Rows depend only on their index, so each run uses the same data. Row 5 has a rowId ending in
// 000000000005, quantity 2.5, price 105.25 and a note, since 5 % 3 is 2. No row is marked deleted
// and all have one owner, so an owner-scoped load of live rows returns the whole list.
QList<BenchRow> makeRows() {
  QList<BenchRow> rows;
  rows.reserve(kRows);
  const DateTime base = DateTime::local(2024, 1, 1, 8, 30, 0, 0, 123);
  for (int i = 0; i < kRows; ++i) {
    BenchRow r;
    r.rowId = QStringLiteral("0b6f3a1e-5c2d-4e8f-9a7b-%1").arg(i, 12, 10, QLatin1Char('0'));
    r.ownerUid = kOwner;
    r.name = QStringLiteral("Item number %1").arg(i);
    r.category = QStringLiteral("General");
    // Every third row, starting with row 0, has a null note, so empty text is measured along with
    // filled text.
    r.note = i % 3 == 0 ? QString() : QStringLiteral("delivered to the north warehouse");
    r.quantity = i * 0.5;
    r.price = 100.25 + i;
    r.receiptNo = i;
    r.createdAt = base.addSeconds(i);
    // The seven microseconds keep the two instants different within a row and give them a part
    // finer than a millisecond.
    r.updatedAt = base.addSeconds(i).addMicroseconds(7);
    rows.push_back(std::move(r));
  }
  return rows;
}

// ---- Bare SQLite: a plain table, one column per field ----

void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::abort();
  }
}

void exec(sqlite3* db, const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db); }

// The length is in bytes, two per UTF-16 unit, so "General" is bound as 14. A null string is bound
// as empty text, because a null pointer would store SQL NULL instead. SQLITE_TRANSIENT makes
// SQLite copy the text, so the string need not outlive the call.
void bindText(sqlite3_stmt* st, int i, const QString& s) {
  sqlite3_bind_text16(st, i, s.isNull() ? u"" : reinterpret_cast<const char16_t*>(s.utf16()), int(s.size() * 2),
                      SQLITE_TRANSIENT);
}

// Halves the byte count to get UTF-16 units, the reverse of bindText: 14 bytes give 7 characters.
QString columnText(sqlite3_stmt* st, int i) {
  return QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(st, i)),
                            sqlite3_column_bytes16(st, i) / 2);
}

struct Bare {
  sqlite3* db = nullptr;
  explicit Bare(const QString& path) {
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    // UNIQUE on rowId makes SQLite keep an index of its own, so each insert maintains three
    // indexes besides the table.
    exec(
        db,
        "CREATE TABLE bare (id INTEGER PRIMARY KEY AUTOINCREMENT, rowId TEXT NOT NULL UNIQUE, ownerUid TEXT, name "
        "TEXT, "
        "category TEXT, note TEXT, quantity REAL, price REAL, receiptNo INTEGER, createdAt INTEGER, updatedAt INTEGER, "
        "deleted INTEGER, deletedAt INTEGER);"
        "CREATE INDEX bare_ownerUid ON bare(ownerUid); CREATE INDEX bare_deleted ON bare(deleted);");
  }
  // sqlite3_close refuses while a statement is open, so insert and select each finalize theirs.
  // Callers declare the temporary folder before the Bare, so the file is closed before the folder
  // is removed.
  ~Bare() { sqlite3_close(db); }

  void insert(const QList<BenchRow>& rows) {
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(
              db,
              "INSERT INTO bare (rowId, ownerUid, name, category, note, quantity, price, receiptNo, createdAt, "
              "updatedAt, deleted, deletedAt) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
              -1, &st, nullptr),
          db);
    // One transaction spans all rows. Without it, each insert would commit on its own and commits
    // would dominate the time.
    exec(db, "BEGIN IMMEDIATE");
    for (const auto& r : rows) {
      bindText(st, 1, r.rowId);
      bindText(st, 2, r.ownerUid);
      bindText(st, 3, r.name);
      bindText(st, 4, r.category);
      bindText(st, 5, r.note);
      sqlite3_bind_double(st, 6, r.quantity);
      sqlite3_bind_double(st, 7, r.price);
      sqlite3_bind_int64(st, 8, r.receiptNo);
      sqlite3_bind_int64(st, 9, r.createdAt.microsecondsSinceEpoch());
      sqlite3_bind_int64(st, 10, r.updatedAt.microsecondsSinceEpoch());
      sqlite3_bind_int(st, 11, r.deleted);
      // sqlite3_reset keeps earlier bindings, so the empty case must bind NULL explicitly or a row
      // would inherit the previous row's instant.
      if (r.deletedAt) sqlite3_bind_int64(st, 12, r.deletedAt->microsecondsSinceEpoch());
      else sqlite3_bind_null(st, 12);
      check(sqlite3_step(st), db);
      sqlite3_reset(st);
    }
    exec(db, "COMMIT");
    sqlite3_finalize(st);
  }

  // Result columns count from 0 and start with the id, while insert's parameters count from 1 and
  // leave the id to SQLite. That is why rowId is 1 and deletedAt 12 in both.
  QList<BenchRow> select() {
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(
              db,
              "SELECT id, rowId, ownerUid, name, category, note, quantity, price, receiptNo, createdAt, updatedAt, "
              "deleted, deletedAt FROM bare WHERE ownerUid = ? AND deleted = 0 ORDER BY id",
              -1, &st, nullptr),
          db);
    bindText(st, 1, kOwner);
    QList<BenchRow> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
      BenchRow r;
      r.id = sqlite3_column_int64(st, 0);
      r.rowId = columnText(st, 1);
      r.ownerUid = columnText(st, 2);
      r.name = columnText(st, 3);
      r.category = columnText(st, 4);
      r.note = columnText(st, 5);
      r.quantity = sqlite3_column_double(st, 6);
      r.price = sqlite3_column_double(st, 7);
      r.receiptNo = sqlite3_column_int64(st, 8);
      r.createdAt = DateTime::fromMicrosecondsSinceEpoch(sqlite3_column_int64(st, 9));
      r.updatedAt = DateTime::fromMicrosecondsSinceEpoch(sqlite3_column_int64(st, 10));
      r.deleted = sqlite3_column_int(st, 11) != 0;
      // An integer read of NULL gives 0, which would turn a missing instant into the epoch, so the
      // type is checked first.
      if (sqlite3_column_type(st, 12) != SQLITE_NULL)
        r.deletedAt = DateTime::fromMicrosecondsSinceEpoch(sqlite3_column_int64(st, 12));
      rows.push_back(std::move(r));
    }
    sqlite3_finalize(st);
    return rows;
  }
};

// Opens the store and creates the bench collection's table (not one of the application's).
void openWithBenchTable(LocalStorageService& store) {
  store.database().write([&] { createTables(store.database(), TypeList<BenchRow>{}); });
}

// Member order matters: the store uses the database and the database uses the folder, so they are
// built in that order and destroyed in reverse.
struct Fixture {
  QTemporaryDir dir;
  QList<BenchRow> rows = makeRows();
  LocalDatabase database{dir.path()};
  LocalStorageService store{database};
  Fixture() {
    store.setScope(kOwner);
    openWithBenchTable(store);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

std::map<std::string, double> meanSeconds;

void record(benchmark::State& state, const std::string& name, double seconds) {
  // With five iterations totalling 2 s the mean is 0.4 s. A repeated run under the same name
  // replaces the earlier mean.
  meanSeconds[name] = seconds / double(state.iterations());
  state.counters["rows"] = kRows;
}

void BM_StorePutAll(benchmark::State& state) {
  double total = 0;
  for (auto _ : state) {
    // A fresh database per round, as for the bare insert.
    QTemporaryDir dir;
    LocalDatabase database(dir.path());
    LocalStorageService store(database);
    store.setScope(kOwner);
    openWithBenchTable(store);
    QList<BenchRow> rows = fixture().rows;  // unstored copies
    // The clock starts after the folder, database, table and row list are ready, so only the
    // upsert is counted.
    const auto start = std::chrono::steady_clock::now();
    store.bulkUpsert(rows);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    total += seconds;
    state.SetIterationTime(seconds);
  }
  record(state, "store_put", total);
}

void BM_BarePutAll(benchmark::State& state) {
  double total = 0;
  for (auto _ : state) {
    QTemporaryDir dir;
    Bare bare(dir.filePath(QStringLiteral("bare.sqlite")));
    const auto start = std::chrono::steady_clock::now();
    bare.insert(fixture().rows);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    total += seconds;
    state.SetIterationTime(seconds);
  }
  record(state, "bare_put", total);
}

void BM_StoreLoadOwned(benchmark::State& state) {
  auto& store = fixture().store;
  QList<BenchRow> rows = fixture().rows;
  // The store is shared through the fixture, so it is emptied and refilled to start every run from
  // the same rows.
  store.clear<BenchRow>();
  store.bulkUpsert(rows);
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    QList<BenchRow> loaded = store.loadOwned<BenchRow>();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Checked after the clock is read, and the loaded list is freed later still, so neither adds
    // to the time.
    if (loaded.size() != kRows) std::abort();
    total += seconds;
    state.SetIterationTime(seconds);
  }
  record(state, "store_load", total);
}

void BM_BareSelect(benchmark::State& state) {
  QTemporaryDir dir;
  Bare bare(dir.filePath(QStringLiteral("bare.sqlite")));
  bare.insert(fixture().rows);
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    QList<BenchRow> loaded = bare.select();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (loaded.size() != kRows) std::abort();
    total += seconds;
    state.SetIterationTime(seconds);
  }
  record(state, "bare_load", total);
}

// Manual time makes the library use the seconds passed to SetIterationTime, leaving out each
// round's setup. The fixed count gives both sides of a ratio the same number of rounds.
BENCHMARK(BM_StorePutAll)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePutAll)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreLoadOwned)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSelect)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // A benchmark filter may leave out one side. The count checks then skip the ratio, where
  // operator[] would insert a zero and divide by it.
  if (meanSeconds.count("store_put") && meanSeconds.count("bare_put"))
    std::printf("store_put_ratio=%.3f\n", meanSeconds["store_put"] / meanSeconds["bare_put"]);
  if (meanSeconds.count("store_load") && meanSeconds.count("bare_load"))
    std::printf("store_load_ratio=%.3f\n", meanSeconds["store_load"] / meanSeconds["bare_load"]);
  return 0;
}
