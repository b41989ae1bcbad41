#pragma once

// Turns a closed store file into one as the layout before compact bodies wrote it (layout version
// 1, every body plain CBOR, the remembered prices indexed on customer and item), so that tests and
// benchmarks can convert a file of that layout. A compact body inflates to exactly the bytes the
// earlier layout stored.

#include "store/compact_body.h"

#include <QString>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace plain_layout_detail {
// plain(body): the plain form of a stored body.
inline void plainBody(sqlite3_context* context, int, sqlite3_value** arguments) {
  auto* inflater = static_cast<BodyInflater*>(sqlite3_user_data(context));
  const QByteArrayView stored(static_cast<const char*>(sqlite3_value_blob(arguments[0])),
                              sqlite3_value_bytes(arguments[0]));
  const std::optional<QByteArrayView> cbor = inflater->cborOf(stored);
  if (!cbor) return sqlite3_result_error(context, "a body that does not inflate", -1);
  sqlite3_result_blob(context, cbor->data(), int(cbor->size()), SQLITE_TRANSIENT);
}
}  // namespace plain_layout_detail

inline void rewriteInPlainLayout(const QString& path) {
  sqlite3* db = nullptr;
  auto check = [&](int rc, const char* what) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
    std::fprintf(stderr, "rewriteInPlainLayout, %s: %s\n", what, sqlite3_errmsg(db));
    std::abort();
  };
  check(sqlite3_open(path.toUtf8().constData(), &db), "open");
  BodyInflater inflater;
  check(sqlite3_create_function(db, "plain", 1, SQLITE_UTF8, &inflater, plain_layout_detail::plainBody, nullptr,
                                nullptr),
        "function");
  check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "begin");
  std::vector<QByteArray> tables;
  sqlite3_stmt* st = nullptr;
  check(sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", -1,
                           &st, nullptr),
        "tables");
  while (sqlite3_step(st) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  for (const QByteArray& table : tables)
    check(sqlite3_exec(db, ("UPDATE \"" + table + "\" SET data = plain(data)").constData(), nullptr, nullptr, nullptr),
          "rewrite");
  // The index on the remembered prices' customer and item, which that layout had.
  check(sqlite3_exec(db,
                     "CREATE INDEX IF NOT EXISTS \"CustomerItemPrice_customerKey_itemId\" ON \"CustomerItemPrice\" "
                     "(\"customerKey\", \"itemId\")",
                     nullptr, nullptr, nullptr),
        "index");
  check(sqlite3_exec(db, "PRAGMA user_version=1; COMMIT", nullptr, nullptr, nullptr), "commit");
  sqlite3_close(db);
}
