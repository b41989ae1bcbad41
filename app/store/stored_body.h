#pragma once

#include "base/text_pool.h"
#include "store/compact_body.h"
#include "store/stored_body_codec.h"
#include "store/stored_field_reader.h"
#include "store/sqlite_database.h"

#include <QCborValue>
#include <QString>
#include <optional>

// The stored body `stored` (in either form, store/compact_body.h) decoded: its CBOR map. Nothing
// when it is not one; `why` then says what it is instead.
std::optional<QCborValue> decodedBody(QByteArrayView stored, BodyInflater& inflater, QString& why);

// The body of the row `row` stands on (a row of "id", "data" and the business key, NULL for a
// collection without one, then any other columns): its CBOR map. A body that does not decode as a map is a StoreError
// naming the collection and the row's key (or local id), never a blank record. With
// `marksDamaged` it also marks `database` damaged, so that nothing more is written to it (a load
// that cannot read every row must not go on as if the row were not there); a cache that is
// rewritten whole passes false, as the next write of the row mends it.
QCborValue storedBody(const SqlStatement& row, const QString& collection, SqliteDatabase& database,
                      BodyInflater& inflater, bool marksDamaged);

// The body bytes of the row `row` stands on.
inline QByteArrayView storedBytes(const SqlStatement& row) {
  int size = 0;
  const char* blob = row.columnBlob(1, &size);
  return QByteArrayView(blob ? blob : "", size);
}

// Reads the record straight from the stored body `stored` (in either form), its texts shared
// through `pool`. False when the body is not a map or not in the form the store writes: the row
// must then be read through storedBody, which reads it the same way or names the damage.
template <class R>
bool readStoredBytes(QByteArrayView stored, R& record, TextPool& pool, BodyInflater& inflater) {
  const std::optional<QByteArrayView> cbor = inflater.cborOf(stored);
  if (!cbor) return false;
  StoredFieldReader in(*cbor, pool);
  if (!in.atMap()) return false;
  decodeStoredFrom(R::schema(), record, in);
  return !in.failed();
}
