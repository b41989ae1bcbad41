#pragma once

// The stored body of a record in the local database: a CBOR map of every stored field by name,
// in declaration order. CBOR keeps NaN, null and a missing value apart, which the read defaults
// depend on. The declaration (records/record_schema.h) names each field's typed value; the sink
// and sources here give those values their CBOR form.

#include "records/record_schema.h"
#include "records/stored_form.h"
#include "store/stored_field_reader.h"

#include <QByteArray>
#include <QCborArray>
#include <QCborStreamWriter>
#include <QCborValue>
#include <vector>

// What each source below overrides: every read of StoredSource.
#define MEROVANE_STORED_SOURCE_READ(T) bool read(T& out) override;
#define MEROVANE_STORED_SOURCE_OVERRIDES                     \
  MEROVANE_FOR_EACH_STORED_TYPE(MEROVANE_STORED_SOURCE_READ) \
  void skip() override;                                      \
  bool enterList() override;                                 \
  std::size_t knownLength() const override;                  \
  bool hasNext() override;                                   \
  void leave() override;                                     \
  void readRecord(StoredFields& fields) override;

// Writes a body with a CBOR stream writer.
class CborStoredSink final : public StoredSink {
public:
  explicit CborStoredSink(QCborStreamWriter& out) : out_(out) {}
#define MEROVANE_STORED_SINK_WRITE(T) void write(const T& value) override;
  MEROVANE_FOR_EACH_STORED_TYPE(MEROVANE_STORED_SINK_WRITE)
#undef MEROVANE_STORED_SINK_WRITE
  void startList(std::size_t count) override;
  void endList() override;
  void startRecord(std::size_t fieldCount) override;
  void fieldName(const QString& name) override;
  void endRecord() override;

private:
  QCborStreamWriter& out_;
};

// Reads a body straight from its bytes (StoredFieldReader).
class StreamStoredSource final : public StoredSource {
public:
  explicit StreamStoredSource(StoredFieldReader& in) : in_(in) {}
  MEROVANE_STORED_SOURCE_OVERRIDES
  bool readUnique(QString& out) override;

private:
  StoredFieldReader& in_;
};

// Reads a body from its decoded value: the way every body can be read, and the one that names
// what is damaged.
class ValueStoredSource final : public StoredSource {
public:
  explicit ValueStoredSource(const QCborValue& value);
  MEROVANE_STORED_SOURCE_OVERRIDES

private:
  // The value the source stands on, and a step past it.
  QCborValue take();
  template <class T>
  bool readValue(T& out);

  // The values being read: the one given, then each list entered, with the next one's index.
  struct Level {
    QCborArray values;
    qsizetype next = 0;
  };
  std::vector<Level> levels_;
};

// The body of `record` in its stored form.
template <class R>
void encodeStoredInto(QCborStreamWriter& out, const RecordSchema<R>& schema, const R& record) {
  CborStoredSink sink(out);
  schema.writeStored(sink, record);
}
// A row's body as the store writes it: without the fields its columns alone keep
// (RecordSchema::writeStoredBody).
template <class R>
void encodeStoredBodyInto(QCborStreamWriter& out, const RecordSchema<R>& schema, const R& record) {
  CborStoredSink sink(out);
  schema.writeStoredBody(sink, record);
}
template <class R>
QByteArray encodeStored(const RecordSchema<R>& schema, const R& record) {
  QByteArray bytes;
  QCborStreamWriter out(&bytes);
  encodeStoredInto(out, schema, record);
  return bytes;
}

// A record built by its default constructor with every declared field read back from the
// decoded body (or set to its read default).
template <class R>
R decodeStored(const RecordSchema<R>& schema, const QCborValue& body) {
  R record{};
  ValueStoredSource source(body);
  schema.readStored(record, source);
  return record;
}
// The same, straight from the stored bytes (the reader stands on the record's map and moves
// past it); a value that is not a map reads as an empty one.
template <class R>
void decodeStoredFrom(const RecordSchema<R>& schema, R& record, StoredFieldReader& in) {
  StreamStoredSource source(in);
  schema.readStored(record, source);
}
