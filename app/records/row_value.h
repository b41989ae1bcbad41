#pragma once

// How one declared field's value travels through a backend row, by its C++ type.

#include "base/ids.h"
#include "records/row_form.h"

#include <type_traits>

namespace row_value {

// Whether a field of type T has a backend row form (other types must be declared local-only).
template <class T>
inline constexpr bool hasRowForm =
    std::is_same_v<T, QString> || std::is_same_v<T, CompactId> || std::is_same_v<T, std::optional<QString>> ||
    std::is_same_v<T, OptionalText> ||
    std::is_same_v<T, double> || std::is_same_v<T, std::optional<double>> || std::is_integral_v<T> ||
    std::is_same_v<T, std::optional<std::int64_t>> || std::is_same_v<T, DateTime> ||
    std::is_same_v<T, std::optional<DateTime>> || std::is_same_v<T, QStringList>;

// What a row without the value reads as when the declaration names no default.
template <class T>
T zero() {
  if constexpr (std::is_same_v<T, QString>) return QString("");
  else if constexpr (std::is_arithmetic_v<T>) return T(0);
  else return T();
}

template <class T>
void write(RowSink& sink, const QString& column, const T& v) {
  if constexpr (std::is_same_v<T, QString>) sink.text(column, v);
  else if constexpr (std::is_same_v<T, CompactId>) sink.text(column, v.toString());
  else if constexpr (std::is_same_v<T, std::optional<QString>>) sink.optionalText(column, v);
  else if constexpr (std::is_same_v<T, OptionalText>) sink.optionalText(column, v.toOptional());
  else if constexpr (std::is_same_v<T, double>) sink.number(column, v);
  else if constexpr (std::is_same_v<T, std::optional<double>>) sink.optionalNumber(column, v);
  else if constexpr (std::is_same_v<T, bool>) sink.flag(column, v);
  else if constexpr (std::is_integral_v<T>) sink.integer(column, std::int64_t(v));
  else if constexpr (std::is_same_v<T, std::optional<std::int64_t>>) sink.optionalInteger(column, v);
  else if constexpr (std::is_same_v<T, DateTime>) sink.instant(column, v);
  else if constexpr (std::is_same_v<T, std::optional<DateTime>>) sink.optionalInstant(column, v);
  else if constexpr (std::is_same_v<T, QStringList>) sink.texts(column, v);
}

// How a field reads from a row.
template <class T>
struct ReadRule {
  QString column;
  // A row without the value (or with null) fails.
  bool required = false;
  // What a row without the value reads as (instants: the row's default instant instead).
  T fallback{};
  // Text: a row without the value reads a new id, a different one at every decode.
  bool newIdWhenMissing = false;
  // Optional instant: unreadable text reads as none, in business rows too.
  bool unparseableIsNone = false;
};

template <class T>
T read(const RowSource& row, const ReadRule<T>& rule, RowDates dates) {
  const QString& column = rule.column;
  auto orFallback = [&](auto value) -> T {
    if (value) return T(*value);
    if (rule.required) row.fail(column, QStringLiteral("is required"));
    return rule.fallback;
  };
  if constexpr (std::is_same_v<T, QString>) {
    std::optional<QString> text = row.text(column);
    if (!text && !rule.required && rule.newIdWhenMissing) return newId();
    return orFallback(std::move(text));
  } else if constexpr (std::is_same_v<T, CompactId>) {
    return orFallback(row.text(column));
  } else if constexpr (std::is_same_v<T, std::optional<QString>> || std::is_same_v<T, OptionalText>) {
    return T(row.text(column));
  } else if constexpr (std::is_same_v<T, double>) {
    return orFallback(row.number(column));
  } else if constexpr (std::is_same_v<T, std::optional<double>>) {
    return row.number(column);
  } else if constexpr (std::is_same_v<T, bool>) {
    return orFallback(row.flag(column));
  } else if constexpr (std::is_integral_v<T>) {
    return orFallback(row.integer(column));
  } else if constexpr (std::is_same_v<T, std::optional<std::int64_t>>) {
    const std::optional<std::int64_t> value = row.integer(column);
    return value ? value : rule.fallback;
  } else if constexpr (std::is_same_v<T, DateTime>) {
    const std::optional<QString> text = row.text(column);
    if (!text && rule.required) row.fail(column, QStringLiteral("is required"));
    std::optional<DateTime> parsed = text ? DateTime::tryParse(*text) : std::nullopt;
    return parsed ? *parsed : defaultRowInstant(dates);
  } else if constexpr (std::is_same_v<T, std::optional<DateTime>>) {
    const std::optional<QString> text = row.text(column);
    if (!text) return std::nullopt;
    if (std::optional<DateTime> parsed = DateTime::tryParse(*text)) return parsed;
    if (rule.unparseableIsNone || dates != RowDates::business) return std::nullopt;
    return defaultRowInstant(dates);
  } else if constexpr (std::is_same_v<T, QStringList>) {
    return row.texts(column);
  } else {
    return rule.fallback;
  }
}

}  // namespace row_value
