// The size of the large shop's store file: the shop is written through the store's save path
// into a temporary folder, the file is closed (its journal folded in), and its size and the
// stored bodies are measured. Each sale body is measured as stored (compact) and in its plain
// CBOR form, and, to show what else a compact form could save, with small numbers in place of the
// field names.
//
// Prints large_shop_file_mb, large_shop_ten_years_mb (the file grown at the same rate for ten
// years), the size limit's share, the free pages inside the file (large_shop_free_mb), sale_body_bytes (mean stored body of a sale), the plain body's
// mean with the stored body's ratio to it (sale_body_plain_bytes, sale_body_compact_ratio), the
// numbered plain form's mean and ratio (sale_body_numbered_bytes, sale_body_numbered_ratio), the
// stored bodies of every collection (body_mb_<collection>) and the pages of every large table and
// index (pages_mb_<name>).

#include "large_shop/large_shop.h"
#include "store/local_database.h"
#include "store/local_storage_service.h"
#include "store/compact_body.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kShopYears = 3;
constexpr double kTargetYears = 10;

// The value with every map's text keys replaced by small numbers, one per distinct name (as a
// stored form whose field numbers come from the declaration would hold them).
QCborValue numberedFields(const QCborValue& value, QHash<QString, qint64>& numbers) {
  if (value.isMap()) {
    QCborMap numbered;
    for (auto it = value.toMap().cbegin(); it != value.toMap().cend(); ++it) {
      const QString name = it.key().toString();
      const qint64 number = numbers.contains(name) ? numbers.value(name) : numbers.insert(name, numbers.size()).value();
      numbered.insert(number, numberedFields(it.value(), numbers));
    }
    return numbered;
  }
  if (value.isArray()) {
    QCborArray numbered;
    for (const QCborValue& element : value.toArray()) numbered.append(numberedFields(element, numbers));
    return numbered;
  }
  return value;
}

void fail(sqlite3* db, const char* what) {
  std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
  std::abort();
}

double pragmaInt(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) fail(db, sql);
  sqlite3_step(st);
  const double value = double(sqlite3_column_int64(st, 0));
  sqlite3_finalize(st);
  return value;
}

struct SaleBodies {
  double storedBytes = 0;
  double plainBytes = 0;
  double numberedBytes = 0;
};

// Mean sizes of every stored sale body, as stored, plain and numbered.
SaleBodies measureSaleBodies(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT \"data\" FROM \"Sale\"", -1, &st, nullptr) != SQLITE_OK) fail(db, "sale bodies");
  QHash<QString, qint64> numbers;
  BodyInflater inflater;
  SaleBodies sum;
  qint64 rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const QByteArrayView stored(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
    const std::optional<QByteArrayView> plain = inflater.cborOf(stored);
    if (!plain) fail(db, "a sale body that does not inflate");
    sum.storedBytes += double(stored.size());
    sum.plainBytes += double(plain->size());
    sum.numberedBytes += double(numberedFields(QCborValue::fromCbor(plain->toByteArray()), numbers).toCbor().size());
    ++rows;
  }
  sqlite3_finalize(st);
  if (rows == 0) std::abort();
  return {sum.storedBytes / double(rows), sum.plainBytes / double(rows), sum.numberedBytes / double(rows)};
}

// Prints the stored body megabytes of every table.
void printBodiesPerCollection(sqlite3* db) {
  sqlite3_stmt* tables = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", -1,
                         &tables, nullptr) != SQLITE_OK)
    fail(db, "tables");
  while (sqlite3_step(tables) == SQLITE_ROW) {
    const QByteArray table(reinterpret_cast<const char*>(sqlite3_column_text(tables, 0)));
    sqlite3_stmt* sum = nullptr;
    const QByteArray sql = "SELECT total(length(\"data\")) FROM \"" + table + "\"";
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &sum, nullptr) != SQLITE_OK) fail(db, "body sum");
    if (sqlite3_step(sum) == SQLITE_ROW && sqlite3_column_double(sum, 0) > 0)
      std::printf("body_mb_%s=%.1f\n", table.constData(), sqlite3_column_double(sum, 0) / kMiB);
    sqlite3_finalize(sum);
  }
  sqlite3_finalize(tables);
}

// Prints the file's megabytes held by each table and index with at least a megabyte (where the
// SQLite library has its page statistics), so that what is not body shows too.
void printPagesPerObject(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name, sum(pgsize) FROM dbstat GROUP BY name ORDER BY 2 DESC", -1, &st,
                         nullptr) != SQLITE_OK)
    return;
  while (sqlite3_step(st) == SQLITE_ROW)
    if (sqlite3_column_double(st, 1) >= kMiB)
      std::printf("pages_mb_%s=%.1f\n", reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                  sqlite3_column_double(st, 1) / kMiB);
  sqlite3_finalize(st);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QTemporaryDir dir;
  {
    QElapsedTimer timer;
    timer.start();
    LargeShop shop = LargeShop::generate();
    LocalDatabase database(dir.path());
    LocalStorageService store(database);
    store.setScope(shop.ownerUid);
    shop.saveInto(store);
    std::printf("store_size_write_ms=%lld\n", static_cast<long long>(timer.elapsed()));
  }  // closed: the journal is folded into the file

  const QString path = LocalDatabase::databasePath(dir.path());
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) fail(db, "open");
  // A journal left beside the file (none once closed) counts with it.
  const double fileMb = double(QFile(path).size() + QFile(path + QStringLiteral("-wal")).size()) / kMiB;
  const double limitMb = double(LocalDatabase::kMaxSizeBytes) / kMiB;
  std::printf("large_shop_file_mb=%.1f\n", fileMb);
  std::printf("large_shop_ten_years_mb=%.1f\n", fileMb * kTargetYears / kShopYears);
  std::printf("large_shop_limit_share=%.3f\n", fileMb / limitMb);
  std::printf("large_shop_free_mb=%.1f\n", pragmaInt(db, "PRAGMA freelist_count") *
                                               double(pragmaInt(db, "PRAGMA page_size")) / kMiB);

  const SaleBodies sale = measureSaleBodies(db);
  std::printf("sale_body_bytes=%.0f\n", sale.storedBytes);
  std::printf("sale_body_plain_bytes=%.0f\nsale_body_compact_ratio=%.3f\n", sale.plainBytes,
              sale.storedBytes / sale.plainBytes);
  std::printf("sale_body_numbered_bytes=%.0f\nsale_body_numbered_ratio=%.3f\n", sale.numberedBytes,
              sale.numberedBytes / sale.plainBytes);
  printBodiesPerCollection(db);
  printPagesPerObject(db);
  sqlite3_close(db);
  return 0;
}
