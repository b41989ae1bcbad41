#pragma once

// Turns a closed store file into one as an earlier layout wrote it, so that tests and benchmarks
// can convert a file of that layout:
//   version 1  every body plain CBOR; the remembered prices indexed on customer and item together
//              and on customer, update time and the deleted flag each.
//   version 3  bodies of 512 bytes or more compact without a dictionary, shorter ones plain; the
//              remembered prices indexed on customer, update time and the deleted flag.
// Every body holds exactly the CBOR the store wrote (a compact one inflates to it).

#include "store/compact_body.h"

#include <QString>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace plain_layout_detail {

struct BodyForm {
  BodyInflater inflater;
  BodyDeflater deflater;
  QByteArray compact;
  qsizetype compactFrom = 0;  // 0: every body plain
};

// earlier(body): the body in the form the earlier layout stored it in.
inline void earlierBody(sqlite3_context* context, int, sqlite3_value** arguments) {
  auto* form = static_cast<BodyForm*>(sqlite3_user_data(context));
  const QByteArrayView stored(static_cast<const char*>(sqlite3_value_blob(arguments[0])),
                              sqlite3_value_bytes(arguments[0]));
  const std::optional<QByteArrayView> cbor = form->inflater.cborOf(stored);
  if (!cbor) return sqlite3_result_error(context, "a body that does not inflate", -1);
  if (form->compactFrom == 0 || cbor->size() < form->compactFrom)
    return sqlite3_result_blob(context, cbor->data(), int(cbor->size()), SQLITE_TRANSIENT);
  form->deflater.compact(*cbor, form->compact, nullptr);
  sqlite3_result_blob(context, form->compact.constData(), int(form->compact.size()), SQLITE_TRANSIENT);
}

}  // namespace plain_layout_detail

// `version` is 1 or 3.
inline void rewriteInEarlierLayout(const QString& path, int version) {
  sqlite3* db = nullptr;
  auto check = [&](int rc, const char* what) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
    std::fprintf(stderr, "rewriteInEarlierLayout, %s: %s\n", what, sqlite3_errmsg(db));
    std::abort();
  };
  check(sqlite3_open(path.toUtf8().constData(), &db), "open");
  plain_layout_detail::BodyForm form;
  form.compactFrom = version == 3 ? 512 : 0;
  check(sqlite3_create_function(db, "earlier", 1, SQLITE_UTF8, &form, plain_layout_detail::earlierBody, nullptr,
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
    check(sqlite3_exec(db, ("UPDATE \"" + table + "\" SET data = earlier(data)").constData(), nullptr, nullptr,
                       nullptr),
          "rewrite");
  // The remembered prices' indexes that layout had.
  check(sqlite3_exec(db,
                     "CREATE INDEX IF NOT EXISTS \"CustomerItemPrice_customerKey\" ON \"CustomerItemPrice\" (\"customerKey\");"
                     "CREATE INDEX IF NOT EXISTS \"CustomerItemPrice_updatedAt\" ON \"CustomerItemPrice\" (\"updatedAt\");"
                     "CREATE INDEX IF NOT EXISTS \"CustomerItemPrice_deleted\" ON \"CustomerItemPrice\" (\"deleted\")",
                     nullptr, nullptr, nullptr),
        "indexes");
  const char* indexes = version == 1 ? "CREATE INDEX IF NOT EXISTS \"CustomerItemPrice_customerKey_itemId\" ON "
                                       "\"CustomerItemPrice\" (\"customerKey\", \"itemId\")"
                                     : "";
  check(sqlite3_exec(db, indexes, nullptr, nullptr, nullptr), "index");
  check(sqlite3_exec(db, (QByteArray("PRAGMA user_version=") + QByteArray::number(version) + "; COMMIT").constData(),
                     nullptr, nullptr, nullptr),
        "commit");
  sqlite3_close(db);
}
