#pragma once

// The backend row form of a declared record, seen from the declaration: which columns a field
// travels in and what a row that lacks them reads as. The declaration only names typed values;
// the row codec of the sync layer (sync/row_codec.h) puts them into JSON and takes them out.

#include "base/date_time.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

// Where a declared field travels besides the local store.
enum class RowSide {
  // Written into the backend row and read back from it.
  both,
  // Written, never read: the reader derives the value itself.
  writeOnly,
  // Never sent (computed values, device bookkeeping, fields the backend has no column for).
  localOnly,
};

// What an instant that a backend row lacks (or holds as unreadable text) reads as: business
// rows take 1 January 2020 local time, access and staff rows the time of decoding (and an
// unreadable optional instant as none).
enum class RowDates { business, decodeTime };

DateTime defaultRowInstant(RowDates dates);

// The backend table of a collection.
struct BackendTable {
  // The table name ("sales").
  const char* table = nullptr;
  // The upsert's conflict target: one column or a comma-separated list.
  const char* conflictTarget = nullptr;
  RowDates dates = RowDates::business;
  // The column that names a row in decode errors; the key's column when not given.
  const char* namingColumn = nullptr;
};

// The snake_case column name of a field name: "preEditSnapshotJson" -> "pre_edit_snapshot_json".
QString snakeCase(const QString& name);

// Writes one row, column by column, each value in its own form.
class RowSink {
public:
  virtual ~RowSink() = default;
  virtual void text(const QString& column, const QString& value) = 0;
  virtual void optionalText(const QString& column, const std::optional<QString>& value) = 0;
  virtual void number(const QString& column, double value) = 0;
  virtual void optionalNumber(const QString& column, const std::optional<double>& value) = 0;
  virtual void integer(const QString& column, std::int64_t value) = 0;
  virtual void optionalInteger(const QString& column, const std::optional<std::int64_t>& value) = 0;
  virtual void flag(const QString& column, bool value) = 0;
  virtual void instant(const QString& column, const DateTime& value) = 0;
  virtual void optionalInstant(const QString& column, const std::optional<DateTime>& value) = 0;
  virtual void texts(const QString& column, const QStringList& value) = 0;
  // A list of embedded rows; `element(i, sink)` writes the i-th.
  virtual void list(const QString& column, qsizetype count,
                    const std::function<void(qsizetype, RowSink&)>& element) = 0;
};

// Reads one row. Every read answers nothing when the column is missing or null, and fails
// (naming the row and the column) when it holds a value of another kind.
class RowSource {
public:
  virtual ~RowSource() = default;
  virtual std::optional<QString> text(const QString& column) const = 0;
  virtual std::optional<double> number(const QString& column) const = 0;
  // A number truncated toward zero; out of the 32-bit range fails.
  virtual std::optional<std::int64_t> integer(const QString& column) const = 0;
  virtual std::optional<bool> flag(const QString& column) const = 0;
  // A list of texts; missing or null gives an empty list.
  virtual QStringList texts(const QString& column) const = 0;
  // Calls `element` with a reader of each embedded row, in order; missing or null calls none.
  virtual void list(const QString& column, const std::function<void(const RowSource&)>& element) const = 0;
  [[noreturn]] virtual void fail(const QString& column, const QString& problem) const = 0;

  // The value, or a failure "is required" when the column is missing or null.
  template <class T>
  T required(const QString& column, std::optional<T> value) const {
    if (!value) fail(column, QStringLiteral("is required"));
    return std::move(*value);
  }
};
