#pragma once

// The bare baseline of a save benchmark: the rows a save wrote, captured by table and local id,
// written again as they stand (the same columns and bytes) in one SQLite transaction on the same
// connection.

#include "records/sale.h"

#include <QByteArray>
#include <QString>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

inline double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One stored row, captured by table and local id, to be written again as it stands.
struct CapturedRow {
  QByteArray table;
  std::vector<sqlite3_value*> values;
};

class RowCapture {
public:
  explicit RowCapture(sqlite3* db) : db_(db) {}
  ~RowCapture() {
    for (CapturedRow& row : rows_)
      for (sqlite3_value* value : row.values) sqlite3_value_free(value);
  }

  void add(const QString& table, std::int64_t id) {
    addWhere(table, "\"id\" = ?", {QString::number(id)});
  }

  // The row of `table` where `condition` holds, its parameters bound to `texts` in order.
  void addWhere(const QString& table, const QByteArray& condition, const QStringList& texts) {
    const QByteArray quoted = RecordSchema<Sale>::quoted(table).toUtf8();
    const QByteArray sql = "SELECT * FROM " + quoted + " WHERE " + condition;
    sqlite3_stmt* st = prepare(sql);
    for (qsizetype i = 0; i < texts.size(); ++i) {
      const QByteArray text = texts[i].toUtf8();
      sqlite3_bind_text(st, int(i + 1), text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    if (sqlite3_step(st) != SQLITE_ROW) {
      std::fprintf(stderr, "row of %s where %s not found\n", quoted.constData(), condition.constData());
      std::abort();
    }
    CapturedRow row{quoted, {}};
    for (int c = 0; c < sqlite3_column_count(st); ++c)
      row.values.push_back(sqlite3_value_dup(sqlite3_column_value(st, c)));
    sqlite3_finalize(st);
    rows_.push_back(std::move(row));
  }

  qsizetype size() const { return qsizetype(rows_.size()); }

  // Writes every captured row again in one transaction; answers the time taken.
  double writeAll() {
    const auto start = std::chrono::steady_clock::now();
    exec("BEGIN IMMEDIATE");
    for (const CapturedRow& row : rows_) {
      QByteArray sql = "INSERT OR REPLACE INTO " + row.table + " VALUES (?";
      for (std::size_t c = 1; c < row.values.size(); ++c) sql += ", ?";
      sql += ")";
      sqlite3_stmt* st = prepare(sql);
      for (std::size_t c = 0; c < row.values.size(); ++c) sqlite3_bind_value(st, int(c + 1), row.values[c]);
      if (sqlite3_step(st) != SQLITE_DONE) fail("write");
      sqlite3_finalize(st);
    }
    exec("COMMIT");
    return msSince(start);
  }

private:
  sqlite3_stmt* prepare(const QByteArray& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr) != SQLITE_OK) fail(sql.constData());
    return st;
  }
  void exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
  }
  [[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "bare write (%s): %s\n", what, sqlite3_errmsg(db_));
    std::abort();
  }

  sqlite3* db_;
  std::vector<CapturedRow> rows_;
};
