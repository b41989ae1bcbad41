// The size of the large shop's store file: the shop is written through the store's save path
// into a temporary folder, the file is closed (its journal folded in), and its size and the
// stored bodies are measured. Each sale body is measured as stored (compact) and in its plain
// CBOR form, and, to show what else a compact form could save, with small numbers in place of the
// field names.
//
// Prints the file and its journal while the store holds them (large_shop_open_file_mb,
// large_shop_open_journal_mb), large_shop_file_mb, large_shop_ten_years_mb (the file grown at the same rate for ten
// years), the size limit's share, the free pages inside the file (large_shop_free_mb), sale_body_bytes (mean stored body of a sale), the plain body's
// mean with the stored body's ratio to it (sale_body_plain_bytes, sale_body_compact_ratio), the
// numbered plain form's mean and ratio (sale_body_numbered_bytes, sale_body_numbered_ratio), the
// stored bodies of every collection (body_mb_<collection>) and the pages of every large table and
// index (pages_mb_<name>).
//
// Then the shop is loaded into the business state, as the application starts, and sales are saved
// through it as the owner saves them at the counter (five lines each, first in, first out, with
// the journal, the batches, the items and the remembered prices they write). The file is folded
// with its journal before and after them; prints app_sale_bytes (the file's growth per sale),
// app_sale_journal_mb (the journal beside the file just before it was folded) and the growth per
// sale of every table and index that grew (app_sale_bytes_<name>, from the page statistics).

#include "common/run_task.h"
#include "large_shop/large_shop.h"
#include "large_shop/large_shop_state.h"
#include "state/app_state.h"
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
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kShopYears = 3;
constexpr double kTargetYears = 10;
constexpr int kAppSales = 400;
constexpr int kAppSaleLines = 5;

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

// The bytes of every table and index of the file, by name (none where the SQLite library has no
// page statistics).
std::map<std::string, double> bytesPerObject(sqlite3* db) {
  std::map<std::string, double> bytes;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name, sum(pgsize) FROM dbstat GROUP BY name", -1, &st, nullptr) != SQLITE_OK)
    return bytes;
  while (sqlite3_step(st) == SQLITE_ROW)
    bytes[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_double(st, 1);
  sqlite3_finalize(st);
  return bytes;
}

// The file with its journal, in bytes.
double fileWithJournal(const QString& path) {
  return double(QFile(path).size() + QFile(path + QStringLiteral("-wal")).size());
}

// Folds the journal into the file and empties it, as a quiet moment of the application would.
void foldJournal(sqlite3* db) {
  if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK)
    fail(db, "checkpoint");
}

// Items with stock enough for every sale of the run to take a line of any of them.
QStringList stockedItems(const AppState& state) {
  QHash<QString, double> stock;
  for (const StockBatch& batch : state.stockBatches)
    if (!batch.deleted) stock[productKey(batch.productName)] += batch.remainingQuantity;
  QStringList names;
  for (const Item& item : state.items)
    if (!item.deleted && stock.value(productKey(item.name)) >= 60) names.append(item.name);
  if (names.size() < kAppSaleLines * 20) {
    std::fprintf(stderr, "the shop has too few stocked items\n");
    std::abort();
  }
  return names;
}

// A sale as the counter makes one: a named customer's (on account now and then) or a walk-in's
// paid at once, five lines of stocked items at their prices.
Sale counterSale(const AppState& state, const QStringList& items, QRandomGenerator& random) {
  Sale sale = Sale::create();
  const bool walkIn = random.bounded(3) == 0;
  const Customer& customer = state.customers.at(qsizetype(random.bounded(quint32(state.customers.size()))));
  sale.customerId = walkIn ? QStringLiteral("RETAIL") : customer.customerId;
  sale.customerName = walkIn ? QStringLiteral("Retail Customer") : customer.name;
  if (!walkIn) sale.phone = customer.phone;
  for (int l = 0; l < kAppSaleLines; ++l) {
    const QString& name = items.at(qsizetype(random.bounded(quint32(items.size()))));
    SaleLine line = SaleLine::create();
    line.itemName = name;
    line.quantity = 1 + random.bounded(12);
    line.rate = 50 + random.bounded(400);
    line.isSaved = true;
    line.isLoan = !walkIn && random.bounded(5) == 1;
    sale.lines.append(line);
  }
  if (walkIn) {
    CustomerPayment payment = CustomerPayment::create();
    payment.customerName = sale.customerName;
    payment.amount = sale.total();
    payment.method = QStringLiteral("Cash");
    sale.payments.append(payment);
  }
  return sale;
}

// Sales saved through the business state on the large shop, and the file's growth they make.
void measureAppSales(LargeShop shop) {
  LargeShopState world(std::move(shop));
  AppState& state = world.state;
  sqlite3* db = world.store.database().handle();
  const QString path = QString::fromUtf8(sqlite3_db_filename(db, "main"));
  const QStringList items = stockedItems(state);
  QRandomGenerator random(20261217);

  foldJournal(db);
  const double before = fileWithJournal(path);
  const std::map<std::string, double> objectsBefore = bytesPerObject(db);
  for (int n = 0; n < kAppSales; ++n) runTask(state.saleOperations.addSale(counterSale(state, items, random)));
  std::printf("app_sale_journal_mb=%.1f\n", double(QFile(path + QStringLiteral("-wal")).size()) / kMiB);
  foldJournal(db);
  const double after = fileWithJournal(path);
  std::printf("app_sales=%d\napp_sale_bytes=%.0f\n", kAppSales, (after - before) / kAppSales);
  for (const auto& [name, bytes] : bytesPerObject(db)) {
    const auto was = objectsBefore.find(name);
    const double grown = bytes - (was == objectsBefore.end() ? 0 : was->second);
    if (grown > 0) std::printf("app_sale_bytes_%s=%.0f\n", name.c_str(), grown / kAppSales);
  }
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
    // While the application holds the file, its journal lies beside it.
    const QString open = LocalDatabase::databasePath(dir.path());
    std::printf("large_shop_open_file_mb=%.1f\nlarge_shop_open_journal_mb=%.1f\n", double(QFile(open).size()) / kMiB,
                double(QFile(open + QStringLiteral("-wal")).size()) / kMiB);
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

  measureAppSales(LargeShop::generate());
  return 0;
}
