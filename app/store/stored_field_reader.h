#pragma once

#include "base/date_time.h"
#include "base/text_pool.h"
#include "store/field_codec.h"

#include <QByteArray>
#include <QCborStreamReader>
#include <QCborValue>
#include <QString>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

// Reads a record's stored CBOR body straight from its bytes, field by field, without building a
// decoded value first; the texts it reads are shared through a TextPool. Each read takes what
// FieldCodec's read would take from the decoded value, and answers false (the value passed over)
// where that read would: a missing or unusable value then reads as the field's default.
//
// A body in a form the store never writes (a tagged value where a field is read) or that is
// damaged marks the reader failed: the caller then reads the row through the decoded value,
// which gives the same record or the same error.
class StoredFieldReader {
public:
  // `scratch` holds each text's bytes while it is read; a load passes the same buffer for every
  // row, so that its rows do not each make one of their own.
  StoredFieldReader(QByteArrayView bytes, TextPool& pool, QByteArray& scratch);

  bool failed() { return unsupported_ || reader_.lastError() != QCborError::NoError; }

  bool atMap() const { return reader_.isMap(); }
  // Steps into the map or array the reader stands on; false, passing the value over, when it
  // is something else.
  bool enterMap() { return enterIf(reader_.isMap()); }
  bool enterArray() { return enterIf(reader_.isArray()); }
  bool hasNext() { return !failed() && reader_.hasNext(); }
  // The number of elements of the array just entered, when its length is written.
  qsizetype knownLength() const { return length_; }
  void leave();

  // Reads a map key; false, passing it over, when it is not a text.
  bool readKey();
  // Whether the key just read spells `name` (compared without converting it).
  bool keyIs(const QString& name) const;
  QString key() const { return QString::fromUtf8(utf8_); }

  void skip();
  // The value the reader stands on, decoded (for fields with a form of their own).
  QCborValue readValue();

  template <class T>
  bool read(T& out);
  // A text as read(QString&) reads it, made afresh instead of shared: a text no other row holds.
  bool readUniqueText(QString& out);

private:
  template <class T>
  struct IsOptional : std::false_type {};
  template <class T>
  struct IsOptional<std::optional<T>> : std::true_type {};

  bool enterIf(bool kind);
  // The bytes of the text the reader stands on, checked to be well-formed UTF-8.
  bool readUtf8();
  bool readText(QString& out);
  // A text or null; a recurring text comes back as the pool's shared node.
  bool readOptionalText(OptionalText& out);
  // An id text, kept in the id itself (never shared: each row has its own).
  bool readCompactId(CompactId& out);
  bool readBool(bool& out);
  // An integer within 64 bits (a larger one decodes as a floating-point number).
  bool readInteger(qint64& out);
  // A floating-point number or an integer.
  bool readNumber(double& out);
  template <class List>
  bool readList(List& out);

  QCborStreamReader reader_;
  TextPool& pool_;
  QByteArray& utf8_;
  qsizetype length_ = 0;
  bool unsupported_ = false;
};

template <class T>
bool StoredFieldReader::read(T& out) {
  if constexpr (std::is_same_v<T, QString>) {
    return readText(out);
  } else if constexpr (std::is_same_v<T, OptionalText>) {
    return readOptionalText(out);
  } else if constexpr (std::is_same_v<T, CompactId>) {
    return readCompactId(out);
  } else if constexpr (std::is_same_v<T, bool>) {
    return readBool(out);
  } else if constexpr (std::is_integral_v<T>) {
    qint64 value = 0;
    if (!readInteger(value)) return false;
    if (value < qint64(std::numeric_limits<T>::min()) || value > qint64(std::numeric_limits<T>::max())) return false;
    out = T(value);
    return true;
  } else if constexpr (std::is_same_v<T, double>) {
    double value = 0;
    if (!readNumber(value) || std::isnan(value)) return false;
    out = value;
    return true;
  } else if constexpr (std::is_same_v<T, DateTime>) {
    qint64 micros = 0;
    if (!readInteger(micros)) return false;
    out = DateTime::fromMicrosecondsSinceEpoch(micros, false);
    return true;
  } else if constexpr (IsOptional<T>::value) {
    if (reader_.isNull()) {
      reader_.next();
      out.reset();
      return true;
    }
    typename T::value_type value = FieldCodec<typename T::value_type>::fallback();
    if (!read(value)) return false;
    out = std::move(value);
    return true;
  } else {
    return readList(out);
  }
}

template <class List>
bool StoredFieldReader::readList(List& out) {
  using Element = typename List::value_type;
  if (!enterArray()) return false;
  List result;
  result.reserve(knownLength());
  while (hasNext()) {
    Element element = FieldCodec<Element>::fallback();
    read(element);
    result.push_back(std::move(element));
  }
  leave();
  out = std::move(result);
  return true;
}
