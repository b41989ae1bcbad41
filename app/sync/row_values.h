#pragma once

#include "base/date_time.h"
#include "base/errors.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The value forms shared by every backend row.
//
// Writing: texts as JSON strings or null, numbers from doubles, counters as integers, flags as
// booleans, instants as UTC ISO-8601 text with milliseconds (microseconds only when not zero)
// and a trailing "Z".
// Reading is strict: a value of the wrong JSON type fails the decode (RowDecodeError), and no
// text is ever turned into a number or a flag. Missing or null values take the default the
// caller names.

// A row that cannot be decoded: a required key missing or null, or a value of the wrong type.
class RowDecodeError : public AppError {
public:
  explicit RowDecodeError(const QString& message) : AppError(message) {}
};

// 1 January 2020 00:00 local time: the instant a business row reads when its value is missing
// or unparseable.
DateTime businessDefaultInstant();

QJsonValue instantValue(const DateTime& value);
QJsonValue optionalInstantValue(const std::optional<DateTime>& value);
QJsonValue optionalTextValue(const std::optional<QString>& value);

// Reads the keys of one row; `rowName` (such as "sales") names the row in errors.
// The row is held by reference: it must outlive the reader.
class RowReader {
public:
  RowReader(const QJsonObject& row, QString rowName) : row_(row), where_(rowName + QStringLiteral(" row")) {}
  // Errors also name the row's business key, read from `keyColumn` when it holds text:
  // `sales row (sale_id "S-1"): "pending_balance" is required`.
  RowReader(const QJsonObject& row, const QString& rowName, const QString& keyColumn);

  // A reader of one object embedded in this row under `listKey` at `index`; its errors name
  // this row and the element (`sales row (sale_id "S-1") lines[2]: "quantity" is required`).
  RowReader element(const QJsonObject& elementRow, const QString& listKey, int index) const;

  const QJsonObject& row() const { return row_; }

  // Text: a JSON string only.
  QString requiredText(const QString& key) const;
  std::optional<QString> optionalText(const QString& key) const;
  QString textOr(const QString& key, const QString& fallback) const;

  // Amounts, quantities, prices: any JSON number, taken as double.
  double requiredNumber(const QString& key) const;
  double numberOr(const QString& key, double fallback) const;
  std::optional<double> optionalNumber(const QString& key) const;

  // Counters: any JSON number, truncated toward zero; missing or null gives 0 (or `fallback`).
  int counter(const QString& key) const;
  std::int64_t counterOr(const QString& key, std::int64_t fallback) const;
  std::int64_t requiredCounter(const QString& key) const;
  std::optional<std::int64_t> optionalCounter(const QString& key) const;

  // Flags: a JSON boolean only.
  bool flag(const QString& key, bool fallback = false) const;
  std::optional<bool> optionalFlag(const QString& key) const;

  // Instants: ISO-8601 text; missing, null or unparseable text gives `fallback`.
  DateTime instant(const QString& key, const DateTime& fallback) const;
  // Optional instants: missing or null gives no value; unparseable text gives
  // `unparseableFallback` (no value unless one is named).
  std::optional<DateTime> optionalInstant(const QString& key,
                                          const std::optional<DateTime>& unparseableFallback = std::nullopt) const;

  // A required instant: missing or null fails; unparseable text gives `unparseableFallback`.
  DateTime requiredInstant(const QString& key, const DateTime& unparseableFallback) const;

  // Enumerations travel as the names of their values: the index of the name in `names`;
  // missing or null gives `fallback`, any other name fails (names compare exactly).
  int oneOf(const QString& key, const QStringList& names, int fallback) const;

  // Embedded lists: a JSON array whose every element is an object; missing or null gives an
  // empty list.
  QJsonArray objectList(const QString& key) const;
  // A JSON array of texts; missing or null gives an empty list.
  QStringList textList(const QString& key) const;

  // Fails the decode: `where: "key" problem`.
  [[noreturn]] void fail(const QString& key, const QString& problem) const;

private:
  // The value under `key`, or nothing when it is missing or null.
  std::optional<QJsonValue> present(const QString& key) const;

  RowReader(const QJsonObject& row, QString where, int) : row_(row), where_(std::move(where)) {}

  const QJsonObject& row_;
  // How errors name the row: "sales row", "sales row (sale_id \"S-1\") lines[2]".
  QString where_;
};
