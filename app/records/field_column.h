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
// read default of the type. A type whose column keeps its value exactly (`exact`) also reads it
// back (`fromColumn`, false for a value of another kind): the stored body then leaves it out
// (records/record_schema.h). A double is not one: SQLite keeps an integral REAL as an integer and
// loses the sign of a zero. The stored body's form of each type is the store's
// (store/field_codec.h).
template <class T, class Enable = void>
struct FieldColumn;

template <>
struct FieldColumn<QString> {
  static constexpr const char* sqlType = "TEXT";
  static SqlValue column(const QString& v) { return v; }
  static QString fallback() { return QString(""); }
  static constexpr bool exact = true;
  static bool fromColumn(const SqlValue& v, QString& out) {
    const auto* text = std::get_if<QString>(&v);
    if (!text) return false;
    out = *text;
    return true;
  }
};

// Kept as the text it stands for.
template <>
struct FieldColumn<CompactId> {
  static constexpr const char* sqlType = "TEXT";
  static SqlValue column(const CompactId& v) { return v.toString(); }
  static CompactId fallback() { return CompactId(); }
  static constexpr bool exact = true;
  static bool fromColumn(const SqlValue& v, CompactId& out) {
    const auto* text = std::get_if<QString>(&v);
    if (!text) return false;
    out = CompactId(*text);
    return true;
  }
};

template <>
struct FieldColumn<bool> {
  static constexpr const char* sqlType = "INTEGER";
  static SqlValue column(bool v) { return std::int64_t(v ? 1 : 0); }
  static bool fallback() { return false; }
  static constexpr bool exact = true;
  static bool fromColumn(const SqlValue& v, bool& out) {
    const auto* number = std::get_if<std::int64_t>(&v);
    if (!number || (*number != 0 && *number != 1)) return false;
    out = *number == 1;
    return true;
  }
};

template <class T>
struct FieldColumn<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr const char* sqlType = "INTEGER";
  static SqlValue column(T v) { return std::int64_t(v); }
  static T fallback() { return std::numeric_limits<T>::min(); }
  static constexpr bool exact = true;
  static bool fromColumn(const SqlValue& v, T& out) {
    const auto* number = std::get_if<std::int64_t>(&v);
    if (!number || std::int64_t(T(*number)) != *number) return false;  // only what `column` gave
    out = T(*number);
    return true;
  }
};

// Not-a-number is the store's "no value" of a double: it reads back as the field's default.
template <>
struct FieldColumn<double> {
  static constexpr const char* sqlType = "REAL";
  // SQLite turns a bound NaN into NULL; NULL is the column's "no value" too.
  static SqlValue column(double v) { return std::isnan(v) ? SqlValue(nullptr) : SqlValue(v); }
  static double fallback() { return std::numeric_limits<double>::quiet_NaN(); }
  static constexpr bool exact = false;
  static bool fromColumn(const SqlValue&, double&) { return false; }
};

// Kept as the UTC instant in microseconds.
template <>
struct FieldColumn<DateTime> {
  static constexpr const char* sqlType = "INTEGER";
  static SqlValue column(const DateTime& v) { return std::int64_t(v.microsecondsSinceEpoch()); }
  static DateTime fallback() { return DateTime::epoch(); }
  static constexpr bool exact = true;
  // Read back in local form, as the body's instants are.
  static bool fromColumn(const SqlValue& v, DateTime& out) {
    const auto* micros = std::get_if<std::int64_t>(&v);
    if (!micros) return false;
    out = DateTime::fromMicrosecondsSinceEpoch(*micros, false);
    return true;
  }
};

// A nullable value: NULL when empty.
template <class T>
struct FieldColumn<std::optional<T>> {
  static constexpr const char* sqlType = FieldColumn<T>::sqlType;
  static SqlValue column(const std::optional<T>& v) { return v ? FieldColumn<T>::column(*v) : SqlValue(nullptr); }
  static std::optional<T> fallback() { return std::nullopt; }
  static constexpr bool exact = FieldColumn<T>::exact;
  static bool fromColumn(const SqlValue& v, std::optional<T>& out) {
    if (std::holds_alternative<std::nullptr_t>(v)) {
      out.reset();
      return true;
    }
    T value = FieldColumn<T>::fallback();
    if (!FieldColumn<T>::fromColumn(v, value)) return false;
    out = std::move(value);
    return true;
  }
};

// The compact form of an optional text: NULL when none.
template <>
struct FieldColumn<OptionalText> {
  static constexpr const char* sqlType = "TEXT";
  static SqlValue column(const OptionalText& v) { return v ? SqlValue(*v) : SqlValue(nullptr); }
  static OptionalText fallback() { return std::nullopt; }
  static constexpr bool exact = false;
  static bool fromColumn(const SqlValue&, OptionalText&) { return false; }
};

// Lists of plain values (texts, numbers); lists of records use an embedded schema instead.
template <class List>
struct ScalarListColumn {
  static constexpr const char* sqlType = nullptr;  // never a column
  static SqlValue column(const List&) { return nullptr; }
  static List fallback() { return List(); }
  static constexpr bool exact = false;
  static bool fromColumn(const SqlValue&, List&) { return false; }
};

template <class T>
struct FieldColumn<QList<T>> : ScalarListColumn<QList<T>> {};
template <class T>
struct FieldColumn<std::vector<T>> : ScalarListColumn<std::vector<T>> {};
