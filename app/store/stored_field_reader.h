#pragma once

#include "base/date_time.h"
#include "base/text_pool.h"
#include "store/field_codec.h"

#include <QByteArray>
#include <QCborValue>
#include <QString>
#include <QVarLengthArray>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

// Reads a record's stored CBOR body straight from its bytes, field by field, without building a
// decoded value first; the texts it reads are shared through a TextPool. Each read takes what
// FieldCodec's read would take from the decoded value, and answers false (the value passed over)
// where that read would: a missing or unusable value then reads as the field's default.
//
// It walks the bytes itself (a general CBOR reader costs several calls and a copy per key) and
// knows only the forms the store writes: maps and arrays, definite texts, integers, floating-point
// numbers, true, false and null, with lengths written or not. Anything else (a tagged value, a
// text in chunks, an unusual simple value) or damaged bytes mark the reader failed: the caller
// then reads the row through the decoded value, which gives the same record or the same error.
class StoredFieldReader {
public:
  StoredFieldReader(QByteArrayView bytes, TextPool& pool);

  bool failed() const { return failed_; }

  bool atMap() const { return atMajor(kMap); }
  // Whether the reader stands on a map with no entries (of written length or not); a damaged
  // head marks the reader failed.
  bool atEmptyMap();
  // Whether every byte has been read.
  bool atEnd() const;
  // Steps into the map or array the reader stands on; false, passing the value over, when it
  // is something else.
  bool enterMap() { return enterIf(kMap); }
  bool enterArray() { return enterIf(kArray); }
  bool hasNext();
  // The number of elements of the array just entered, when its length is written.
  qsizetype knownLength() const { return length_; }
  // Steps out of the map or array whose elements have all been read.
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

  // CBOR's major types, and the simple values read here.
  enum Major : unsigned { kUnsigned = 0, kNegative = 1, kBytes = 2, kText = 3, kArray = 4, kMap = 5, kTag = 6,
                          kSimple = 7 };
  static constexpr unsigned kFalse = 20, kTrue = 21, kNull = 22, kHalf = 25, kSingle = 26, kDouble = 27;
  static constexpr unsigned kIndefinite = 31;
  static constexpr unsigned char kBreak = 0xFF;

  // The head of one item: its major type, the low five bits, and the number they give.
  struct Head {
    unsigned major = 0;
    unsigned info = 0;
    quint64 argument = 0;
  };
  // The elements left in a container entered (a map counts keys and values), or none counted
  // when its length is unwritten.
  struct Level {
    quint64 left = 0;
    bool counted = true;
  };

  bool atMajor(unsigned major) const { return !failed_ && at_ < end_ && (*at_ >> 5) == major; }
  bool atSimple(unsigned info) const { return !failed_ && at_ < end_ && *at_ == ((kSimple << 5) | info); }
  // Reads the head at `p` and moves `p` past it; false (and failed) when it is damaged.
  bool readHead(const unsigned char*& p, Head& head);
  // Moves `p` past one whole item; false (and failed) when it is damaged or of a form not read here.
  bool skipItem(const unsigned char*& p, int depth);
  // One element of the container being read is done.
  void took();
  bool fail();

  bool enterIf(unsigned major);
  // The bytes of the text the reader stands on, checked to be well-formed UTF-8.
  bool readUtf8();
  bool readText(QString& out);
  // A text or null; a recurring text comes back as the pool's shared node.
  bool readOptionalText(OptionalText& out);
  // An id text, kept in the id itself (never shared: each row has its own).
  bool readCompactId(CompactId& out);
  bool readBool(bool& out);
  // Null, passed over.
  bool readNull();
  // An integer within 64 bits (a larger one decodes as a floating-point number).
  bool readInteger(qint64& out);
  // A floating-point number or an integer.
  bool readNumber(double& out);
  template <class List>
  bool readList(List& out);

  const unsigned char* at_;
  const unsigned char* end_;
  QVarLengthArray<Level, 8> levels_;
  TextPool& pool_;
  QByteArrayView utf8_;
  qsizetype length_ = 0;
  bool failed_ = false;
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
    if (readNull()) {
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
