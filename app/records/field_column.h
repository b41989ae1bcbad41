#pragma once

#include "base/compact_id.h"
#include "base/date_time.h"
#include "base/optional_text.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

// The value of one real table column as it is bound to or read from SQLite.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, QString, QByteArray>;

// How one field type is kept in a real table column: `sqlType` is the column's type (none for a
// type that is never a column), `column` gives the column's value, and `fallback` is the general
// read default of the type. The stored body's form of each type is the store's
// (store/field_codec.h).
template <class T, class Enable = void>
struct FieldColumn;

template <>
struct FieldColumn<QString> {
  static constexpr const char* sqlType = "TEXT";
  static SqlValue column(const QString& v) { return v; }
  static QString fallback() { return QString(""); }
};

// Kept as the text it stands for.
template <>
struct FieldColumn<CompactId> {
  static constexpr const char* sqlType = "TEXT";
  static SqlValue column(const CompactId& v) { return v.toString(); }
  static CompactId fallback() { return CompactId(); }
};

template <>
struct FieldColumn<bool> {
  static constexpr const char* sqlType = "INTEGER";
  static SqlValue column(bool v) { return std::int64_t(v ? 1 : 0); }
  static bool fallback() { return false; }
};

template <class T>
struct FieldColumn<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr const char* sqlType = "INTEGER";
  static SqlValue column(T v) { return std::int64_t(v); }
  static T fallback() { return std::numeric_limits<T>::min(); }
};

// Not-a-number is the store's "no value" of a double: it reads back as the field's default.
template <>
struct FieldColumn<double> {
  static constexpr const char* sqlType = "REAL";
  // SQLite turns a bound NaN into NULL; NULL is the column's "no value" too.
  static SqlValue column(double v) { return std::isnan(v) ? SqlValue(nullptr) : SqlValue(v); }
  static double fallback() { return std::numeric_limits<double>::quiet_NaN(); }
};

// Kept as the UTC instant in microseconds.
template <>
struct FieldColumn<DateTime> {
  static constexpr const char* sqlType = "INTEGER";
  static SqlValue column(const DateTime& v) { return std::int64_t(v.microsecondsSinceEpoch()); }
  static DateTime fallback() { return DateTime::epoch(); }
};

// A nullable value: NULL when empty.
template <class T>
struct FieldColumn<std::optional<T>> {
  static constexpr const char* sqlType = FieldColumn<T>::sqlType;
  static SqlValue column(const std::optional<T>& v) { return v ? FieldColumn<T>::column(*v) : SqlValue(nullptr); }
  static std::optional<T> fallback() { return std::nullopt; }
};

// The compact form of an optional text: NULL when none.
template <>
struct FieldColumn<OptionalText> {
  static constexpr const char* sqlType = "TEXT";
  static SqlValue column(const OptionalText& v) { return v ? SqlValue(*v) : SqlValue(nullptr); }
  static OptionalText fallback() { return std::nullopt; }
};

// Lists of plain values (texts, numbers); lists of records use an embedded schema instead.
template <class List>
struct ScalarListColumn {
  static constexpr const char* sqlType = nullptr;  // never a column
  static SqlValue column(const List&) { return nullptr; }
  static List fallback() { return List(); }
};

template <class T>
struct FieldColumn<QList<T>> : ScalarListColumn<QList<T>> {};
template <class T>
struct FieldColumn<std::vector<T>> : ScalarListColumn<std::vector<T>> {};
