#pragma once

#include "base/text_pool.h"
#include "store/captured_rows.h"
#include "store/compact_body.h"
#include "store/stored_body_codec.h"
#include "store/stored_field_reader.h"
#include "store/sqlite_database.h"

#include <QCborValue>
#include <QString>
#include <optional>

// The stored body `stored` (in either form, store/compact_body.h) decoded: its CBOR map. Nothing
// when it is not one, when the map is empty, or when bytes follow it; `why` then says what it is
// instead. The store writes every field of a record into its body and nothing after it, so an
// empty map or bytes after the map are damage: read as a record, the first would be a blank one
// (a sale without lines), the second would hide what was written over the body.
std::optional<QCborValue> decodedBody(QByteArrayView stored, BodyInflater& inflater, QString& why);

// Throws the StoreError of row `row` of `rows` (a row of "id", "data" and the business key, NULL
// for a collection without one, then any other columns), whose body does not decode for the reason
// `why`: it names the collection and the row's key (or local id), so that a damaged row is never
// read as a blank record. Given `damaged`, it also marks that database damaged, so that nothing
// more is written to it (a load that cannot read every row must not go on as if the row were not
// there); a cache that is rewritten whole passes none, as the next write of the row mends it.
[[noreturn]] void throwUndecodableRow(const QString& collection, const CapturedRows& rows, qsizetype row,
                                      const QString& why, SqliteDatabase* damaged);

// The body bytes of row `row` of `rows`.
inline QByteArrayView storedBytes(const CapturedRows& rows, qsizetype row) {
  const QByteArrayView body = rows.bytes(row, 1);
  return body.data() ? body : QByteArrayView("", 0);
}

// The body bytes of the row `row` stands on.
inline QByteArrayView storedBytes(const SqlStatement& row) {
  int size = 0;
  const char* blob = row.columnBlob(1, &size);
  return QByteArrayView(blob ? blob : "", size);
}

// Reads the record straight from the stored body `stored` (in either form), its texts shared
// through `pool`. False when the body is not a map, is an empty one, has bytes after it or is not
// in the form the store writes: the row must then be read through decodedBody, which reads it the
// same way or names the damage.
template <class R>
bool readStoredBytes(QByteArrayView stored, R& record, TextPool& pool, BodyInflater& inflater) {
  const std::optional<QByteArrayView> cbor = inflater.cborOf(stored);
  if (!cbor) return false;
  StoredFieldReader in(*cbor, pool);
  if (!in.atMap() || in.atEmptyMap()) return false;
  decodeStoredFrom(R::schema(), record, in);
  return in.atEnd();
}
