#pragma once

#include "base/text_pool.h"
#include "store/stored_body_codec.h"
#include "store/stored_field_reader.h"
#include "store/sqlite_database.h"

#include <QCborValue>
#include <QString>

// The body of the row `row` stands on (a row of "id", "data" and, for a collection with a
// business key, the key): its CBOR map. A body that does not decode as a map is a StoreError
// naming the collection and the row's key (or local id), never a blank record. With
// `marksDamaged` it also marks `database` damaged, so that nothing more is written to it (a load
// that cannot read every row must not go on as if the row were not there); a cache that is
// rewritten whole passes false, as the next write of the row mends it.
QCborValue storedBody(const SqlStatement& row, const QString& collection, SqliteDatabase& database,
                      bool marksDamaged);

// Reads the record of that row straight from its body's bytes, its texts shared through `pool`.
// False when the body is not a map or not in the form the store
// writes: the row must then be read through storedBody, which reads it the same way or names the
// damage.
template <class R>
bool readStoredRecord(const SqlStatement& row, R& record, TextPool& pool) {
  int size = 0;
  const char* blob = row.columnBlob(1, &size);
  StoredFieldReader in(QByteArrayView(blob ? blob : "", size), pool);
  if (!in.atMap()) return false;
  decodeStoredFrom(R::schema(), record, in);
  return !in.failed();
}
