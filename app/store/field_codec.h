#pragma once

#include "base/date_time.h"
#include "records/field_column.h"

#include <QCborStreamWriter>
#include <QCborValue>
#include <QFloat16>
#include <QList>
#include <QString>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

// How one field type travels through a stored row's body. `write` puts the value into the row's
// CBOR blob; `read` takes it back and answers false when the stored value is missing or unusable
// (the field's read default then applies). The column form and the general read default come
// from the declaration's FieldColumn.
template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<QString> : FieldColumn<QString> {
  static void write(QCborStreamWriter& out, const QString& v) { out.append(v); }
  static bool read(const QCborValue& v, QString& out) {
    if (!v.isString()) return false;
    out = v.toString();
    return true;
  }
};

// Stored exactly as the text it stands for.
template <>
struct FieldCodec<CompactId> : FieldColumn<CompactId> {
  static void write(QCborStreamWriter& out, const CompactId& v) { out.append(v.toString()); }
  static bool read(const QCborValue& v, CompactId& out) {
    if (!v.isString()) return false;
    out = CompactId(v.toString());
    return true;
  }
};

template <>
struct FieldCodec<bool> : FieldColumn<bool> {
  static void write(QCborStreamWriter& out, bool v) { out.append(v); }
  static bool read(const QCborValue& v, bool& out) {
    if (!v.isBool()) return false;
    out = v.toBool();
    return true;
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> : FieldColumn<T> {
  static void write(QCborStreamWriter& out, T v) { out.append(qint64(v)); }
  static bool read(const QCborValue& v, T& out) {
    if (!v.isInteger()) return false;
    const qint64 value = v.toInteger();
    if (value < qint64(std::numeric_limits<T>::min()) || value > qint64(std::numeric_limits<T>::max())) return false;
    out = T(value);
    return true;
  }
};

// Not-a-number is the store's "no value" of a double: it reads back as the field's default.
// A number is written in the shortest CBOR float that holds it exactly: quantities, rates and
// percentages are mostly whole or a few binary places, which half precision keeps in 3 bytes
// (single precision in 5) instead of 9. Every reader takes the three forms alike; NaN, which
// equals nothing, and numbers beyond a float's range stay doubles.
template <>
struct FieldCodec<double> : FieldColumn<double> {
  static void write(QCborStreamWriter& out, double v) {
    if (!(std::fabs(v) <= double(std::numeric_limits<float>::max()))) return out.append(v);
    const float single = float(v);
    if (double(single) != v) return out.append(v);
    if (const qfloat16 half(single); double(float(half)) == v) return out.append(half);
    out.append(single);
  }
  static bool read(const QCborValue& v, double& out) {
    if (!v.isDouble() && !v.isInteger()) return false;
    const double value = v.toDouble();
    if (std::isnan(value)) return false;
    out = value;
    return true;
  }
};

// Stored as the UTC instant in microseconds; read back in local form.
template <>
struct FieldCodec<DateTime> : FieldColumn<DateTime> {
  static void write(QCborStreamWriter& out, const DateTime& v) { out.append(qint64(v.microsecondsSinceEpoch())); }
  static bool read(const QCborValue& v, DateTime& out) {
    if (!v.isInteger()) return false;
    out = DateTime::fromMicrosecondsSinceEpoch(v.toInteger(), false);
    return true;
  }
};

// A nullable value: stored as CBOR null when empty (kept apart from a missing value).
template <class T>
struct FieldCodec<std::optional<T>> : FieldColumn<std::optional<T>> {
  static void write(QCborStreamWriter& out, const std::optional<T>& v) {
    if (v) FieldCodec<T>::write(out, *v);
    else out.append(nullptr);
  }
  static bool read(const QCborValue& v, std::optional<T>& out) {
    if (v.isNull()) {
      out.reset();
      return true;
    }
    T value = FieldCodec<T>::fallback();
    if (!FieldCodec<T>::read(v, value)) return false;
    out = std::move(value);
    return true;
  }
};

// Stored exactly as std::optional<QString> is.
template <>
struct FieldCodec<OptionalText> : FieldColumn<OptionalText> {
  static void write(QCborStreamWriter& out, const OptionalText& v) {
    if (v) out.append(*v);
    else out.append(nullptr);
  }
  static bool read(const QCborValue& v, OptionalText& out) {
    std::optional<QString> text;
    if (!FieldCodec<std::optional<QString>>::read(v, text)) return false;
    out = text;
    return true;
  }
};

// Lists of plain values (texts, numbers); lists of records use an embedded schema instead.
template <class List>
struct ScalarListCodec : FieldColumn<List> {
  using Element = typename List::value_type;
  static void write(QCborStreamWriter& out, const List& v) {
    out.startArray(quint64(v.size()));
    for (const auto& e : v) FieldCodec<Element>::write(out, e);
    out.endArray();
  }
  static bool read(const QCborValue& v, List& out) {
    if (!v.isArray()) return false;
    List result;
    for (const QCborValue& e : v.toArray()) {
      Element element = FieldCodec<Element>::fallback();
      FieldCodec<Element>::read(e, element);
      result.push_back(std::move(element));
    }
    out = std::move(result);
    return true;
  }
};

template <class T>
struct FieldCodec<QList<T>> : ScalarListCodec<QList<T>> {};
template <class T>
struct FieldCodec<std::vector<T>> : ScalarListCodec<std::vector<T>> {};
