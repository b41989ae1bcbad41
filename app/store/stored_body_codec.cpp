/*
 * Writes typed field values as CBOR and reads them back, either from the raw bytes or from a
 * decoded value. Both sources match the keys of a map to the declared fields, drop unknown keys,
 * and call readMissing for every field without a key. The stream source reads fields in the order
 * of the bytes, while the value source gathers the values first and reads them in declaration
 * order. A change to the rules of one readRecord has to be made in the other too, or a row would
 * depend on the path that read it.
 */
#include "store/stored_body_codec.h"

#include "store/field_codec.h"

#include <QCborMap>
#include <QVarLengthArray>

// ---- CborStoredSink ----

#define MEROVANE_CBOR_SINK_WRITE(T) \
  void CborStoredSink::write(const T& value) { FieldCodec<T>::write(out_, value); }
MEROVANE_FOR_EACH_STORED_TYPE(MEROVANE_CBOR_SINK_WRITE)
#undef MEROVANE_CBOR_SINK_WRITE

void CborStoredSink::startList(std::size_t count) { out_.startArray(quint64(count)); }
void CborStoredSink::endList() { out_.endArray(); }
// The length is written ahead of the content and counts name and value pairs, so exactly that many
// must follow before endRecord.
void CborStoredSink::startRecord(std::size_t fieldCount) { out_.startMap(quint64(fieldCount)); }
void CborStoredSink::fieldName(const QString& name) { out_.append(name); }
void CborStoredSink::endRecord() { out_.endMap(); }

// ---- StreamStoredSource ----

#define MEROVANE_STREAM_SOURCE_READ(T) \
  bool StreamStoredSource::read(T& out) { return in_.read(out); }
MEROVANE_FOR_EACH_STORED_TYPE(MEROVANE_STREAM_SOURCE_READ)
#undef MEROVANE_STREAM_SOURCE_READ

bool StreamStoredSource::readUnique(QString& out) { return in_.readUniqueText(out); }
void StreamStoredSource::skip() { in_.skip(); }
bool StreamStoredSource::enterList() { return in_.enterArray(); }
std::size_t StreamStoredSource::knownLength() const { return std::size_t(in_.knownLength()); }
bool StreamStoredSource::hasNext() { return in_.hasNext(); }
void StreamStoredSource::leave() { in_.leave(); }

void StreamStoredSource::readRecord(StoredFields& fields) {
  StoredFieldReader& in = in_;
  const std::size_t count = fields.size();
  QVarLengthArray<char, 64> present(qsizetype(count), 0);
  if (in.enterMap()) {
    std::size_t expected = 0;  // rows are written in declaration order: try the next field first
    while (in.hasNext()) {
      // A key that is not text has been skipped by readKey, so its value must go too. After a
      // failure this skip does nothing and hasNext ends the loop.
      if (!in.readKey()) {
        in.skip();
        continue;
      }
      while (expected < count && !fields.inBody(expected)) ++expected;
      // With fields a, b, c and b not in the body, expected moves from 1 to 2 after a, so c
      // matches without a search.
      const bool next = expected < count && in.keyIs(fields.name(expected));
      const std::size_t index = next ? expected : fields.indexOf(in.key());
      if (index >= count) {
        in.skip();  // a field no longer declared
        continue;
      }
      fields.read(index, *this);
      // Set whatever the read made of the value: readMissing is for absent keys alone.
      present[qsizetype(index)] = 1;
      expected = index + 1;
    }
    in.leave();
  }
  for (std::size_t i = 0; i < count; ++i)
    if (!present[qsizetype(i)]) fields.readMissing(i);
}

// ---- ValueStoredSource ----

ValueStoredSource::ValueStoredSource(const QCborValue& value) { levels_.push_back({QCborArray{value}, 0}); }

// Steps on whatever the type is, so a value that cannot be read is still passed. Past the end,
// at() gives an undefined value.
QCborValue ValueStoredSource::take() {
  Level& level = levels_.back();
  return level.values.at(level.next++);
}

template <class T>
bool ValueStoredSource::readValue(T& out) {
  return FieldCodec<T>::read(take(), out);
}

#define MEROVANE_VALUE_SOURCE_READ(T) \
  bool ValueStoredSource::read(T& out) { return readValue(out); }
MEROVANE_FOR_EACH_STORED_TYPE(MEROVANE_VALUE_SOURCE_READ)
#undef MEROVANE_VALUE_SOURCE_READ

void ValueStoredSource::skip() { take(); }

bool ValueStoredSource::enterList() {
  const QCborValue value = take();
  if (!value.isArray()) return false;
  levels_.push_back({value.toArray(), 0});
  return true;
}

std::size_t ValueStoredSource::knownLength() const { return std::size_t(levels_.back().values.size()); }
bool ValueStoredSource::hasNext() { return levels_.back().next < levels_.back().values.size(); }
void ValueStoredSource::leave() { levels_.pop_back(); }

void ValueStoredSource::readRecord(StoredFields& fields) {
  // A value that is not a map gives an empty one here, so every field is read as missing.
  const QCborMap map = take().toMap();
  const std::size_t count = fields.size();
  std::vector<QCborValue> values(count);
  std::vector<char> present(count, 0);
  std::size_t expected = 0;  // rows are written in declaration order: try the next field first
  for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
    const QCborValue k = it.key();
    if (!k.isString()) continue;
    const QString name = k.toString();
    const std::size_t index = expected < count && name == fields.name(expected) ? expected : fields.indexOf(name);
    if (index >= count) continue;  // a field no longer declared
    // Of two equal keys the later value stays.
    values[index] = it.value();
    present[index] = 1;
    expected = index + 1;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!present[i]) {
      fields.readMissing(i);
      continue;
    }
    // Each field gets a source of its own holding just its value, so its read cannot move this
    // one.
    ValueStoredSource value(values[i]);
    fields.read(i, value);
  }
}
