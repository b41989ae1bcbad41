#pragma once

// The stored body of a declared record, seen from the declaration: each field writes its value
// into a StoredSink and reads it back from a StoredSource, by its C++ type. The declaration only
// names typed values; the store (store/stored_body_codec.h) puts them into the bytes of a row's
// body and takes them out.

#include "base/compact_id.h"
#include "base/date_time.h"
#include "base/optional_text.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <optional>

// The value types a declared field may have (enumerations are stored as their index, a
// std::int64_t), named once for the sink, the source and the store's forms of them.
#define MEROVANE_FOR_EACH_STORED_TYPE(X)                                                                           \
  X(QString)                                                                                                       \
  X(std::optional<QString>)                                                                                        \
  X(CompactId) X(OptionalText) X(bool) X(int) X(std::int64_t) X(std::optional<std::int64_t>) X(double) X(std::optional<double>) \
      X(DateTime) X(std::optional<DateTime>) X(QStringList)

// Writes one stored body, value by value.
class StoredSink {
public:
  virtual ~StoredSink() = default;
#define MEROVANE_STORED_SINK_WRITE(T) virtual void write(const T& value) = 0;
  MEROVANE_FOR_EACH_STORED_TYPE(MEROVANE_STORED_SINK_WRITE)
#undef MEROVANE_STORED_SINK_WRITE
  // A list of `count` embedded records, each written between startRecord and endRecord.
  virtual void startList(std::size_t count) = 0;
  virtual void endList() = 0;
  // A record of `fieldCount` fields, each a name followed by its value.
  virtual void startRecord(std::size_t fieldCount) = 0;
  virtual void fieldName(const QString& name) = 0;
  virtual void endRecord() = 0;
};

class StoredSource;

// The fields of one record as a stored body is read into it.
class StoredFields {
public:
  virtual ~StoredFields() = default;
  virtual std::size_t size() const = 0;
  virtual const QString& name(std::size_t index) const = 0;
  // The index of the field called `name`; size() when there is none.
  virtual std::size_t indexOf(QStringView name) const = 0;
  // Reads field `index` from the value the source stands on (moving past it).
  virtual void read(std::size_t index, StoredSource& in) = 0;
  // Gives field `index` the value of a body that lacks it (stored computed values: nothing).
  virtual void readMissing(std::size_t index) = 0;
  // Whether a body as written now holds field `index` (a field its row's columns alone keep is
  // left out): a reader's guess of the key that comes next passes over the others.
  virtual bool inBody(std::size_t) const { return true; }
};

// Reads one stored body, value by value. Each read takes the value the source stands on and
// moves past it; it answers false (the value passed over) when the value is of another kind or
// out of the type's range: the field's read default then applies.
class StoredSource {
public:
  virtual ~StoredSource() = default;
#define MEROVANE_STORED_SOURCE_READ(T) virtual bool read(T& out) = 0;
  MEROVANE_FOR_EACH_STORED_TYPE(MEROVANE_STORED_SOURCE_READ)
#undef MEROVANE_STORED_SOURCE_READ
  // A text that differs in every row (an id): the same read, without sharing the text.
  virtual bool readUnique(QString& out) { return read(out); }
  virtual void skip() = 0;
  // Steps into the list the source stands on; false, passing the value over, when it is
  // something else. hasNext() then tells whether an element follows, leave() steps out.
  virtual bool enterList() = 0;
  // The number of elements of the list just entered, when it is known (else 0).
  virtual std::size_t knownLength() const = 0;
  virtual bool hasNext() = 0;
  virtual void leave() = 0;
  // Reads the record the source stands on into `fields`: each field it holds, then the missing
  // ones. A value that is not a record reads as one without fields.
  virtual void readRecord(StoredFields& fields) = 0;
};
