// The conversion of the large shop's store file from an earlier layout: the shop is written through
// the store's save path, turned into that layout (by default version 4, every body whole, the long
// ones compact from their dictionary; `layout_migration_bench 3` starts from the long bodies
// compact without a dictionary, `layout_migration_bench 1` from every body plain,
// `layout_migration_bench 5` from the items' price histories in their bodies), copied, and
// opened, which converts it in one transaction. Beside it, the copy has every body rewritten
// unchanged by bare SQLite in one transaction: the least any conversion that touches every row
// costs (from version 5, every item's body: the rows that conversion rewrites).
//
// Prints layout_migration_from (the earlier layout's version), layout_migration_bare_rows (the rows
// rewritten), layout_migration_ms, layout_migration_bare_ms,
// layout_migration_ratio (conversion / bare rewrite) and the data's megabytes before and after
// (layout_migration_used_mb_before, layout_migration_used_mb_after: pages in use).

#include "common/plain_layout.h"
#include "large_shop/large_shop.h"
#include "store/local_database.h"
#include "store/local_storage_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

void failOn(sqlite3* db, int rc, const char* what) {
  if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
  std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
  std::abort();
}

// same(body): the body unchanged, through a function as the conversion's is.
void sameBody(sqlite3_context* context, int, sqlite3_value** arguments) {
  sqlite3_result_blob(context, sqlite3_value_blob(arguments[0]), sqlite3_value_bytes(arguments[0]), SQLITE_TRANSIENT);
}

double usedMb(const QString& path) {
  sqlite3* db = nullptr;
  failOn(db, sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), "open");
  auto one = [&](const char* sql) {
    sqlite3_stmt* st = nullptr;
    failOn(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr), sql);
    sqlite3_step(st);
    const double value = sqlite3_column_double(st, 0);
    sqlite3_finalize(st);
    return value;
  };
  const double used = (one("PRAGMA page_count") - one("PRAGMA freelist_count")) * one("PRAGMA page_size");
  sqlite3_close(db);
  return used / kMiB;
}

// Rewrites every body of the file (of the table `only`, when given) unchanged in one transaction;
// answers the rows rewritten.
qint64 bareRewrite(const QString& path, const QByteArray& only) {
  sqlite3* db = nullptr;
  failOn(db, sqlite3_open(path.toUtf8().constData(), &db), "open");
  failOn(db, sqlite3_create_function(db, "same", 1, SQLITE_UTF8, nullptr, sameBody, nullptr, nullptr), "function");
  failOn(db, sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; BEGIN IMMEDIATE", nullptr, nullptr,
                          nullptr),
         "begin");
  std::vector<QByteArray> tables;
  sqlite3_stmt* st = nullptr;
  failOn(db, sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
                                -1, &st, nullptr),
         "tables");
  while (sqlite3_step(st) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  if (!only.isEmpty()) tables = {only};
  qint64 rows = 0;
  for (const QByteArray& table : tables) {
    failOn(db, sqlite3_exec(db, ("UPDATE \"" + table + "\" SET data = same(data)").constData(), nullptr, nullptr, nullptr),
           "rewrite");
    rows += sqlite3_changes(db);
  }
  failOn(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "commit");
  sqlite3_close(db);
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const int fromVersion = argc > 1 ? std::atoi(argv[1]) : 4;
  if (fromVersion != 1 && fromVersion != 3 && fromVersion != 4 && fromVersion != 5) {
    std::fprintf(stderr, "usage: layout_migration_bench [1|3|4|5]\n");
    return 2;
  }
  QTemporaryDir dir;
  const QString converted = dir.filePath(QStringLiteral("converted"));
  const QString bare = dir.filePath(QStringLiteral("bare"));
  QDir().mkpath(converted);
  QDir().mkpath(bare);
  {
    LargeShop shop = LargeShop::generate();
    LocalDatabase database(converted);
    LocalStorageService store(database);
    store.setScope(shop.ownerUid);
    shop.saveInto(store);
  }  // closed: the journal is folded into the file
  const QString path = LocalDatabase::databasePath(converted);
  rewriteInEarlierLayout(path, fromVersion);
  std::printf("layout_migration_from=%d\n", fromVersion);
  if (!QFile::copy(path, LocalDatabase::databasePath(bare))) std::abort();
  std::printf("layout_migration_used_mb_before=%.1f\n", usedMb(path));

  QElapsedTimer timer;
  timer.start();
  {
    LocalDatabase database(converted);
    database.open();
  }
  const qint64 migrationMs = timer.elapsed();
  timer.restart();
  const qint64 bareRows = bareRewrite(LocalDatabase::databasePath(bare), fromVersion == 5 ? "Item" : "");
  const qint64 bareMs = timer.elapsed();

  std::printf("layout_migration_bare_rows=%lld\n", static_cast<long long>(bareRows));
  std::printf("layout_migration_ms=%lld\nlayout_migration_bare_ms=%lld\n", static_cast<long long>(migrationMs),
              static_cast<long long>(bareMs));
  std::printf("layout_migration_ratio=%.2f\n", double(migrationMs) / double(std::max<qint64>(bareMs, 1)));
  std::printf("layout_migration_used_mb_after=%.1f\n", usedMb(path));
  return 0;
}
