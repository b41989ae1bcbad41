#include "store/stored_body.h"

#include <sqlite3.h>

QCborValue storedBody(const SqlStatement& row, const QString& collection, SqliteDatabase& database,
                      bool marksDamaged) {
  int size = 0;
  const char* blob = row.columnBlob(1, &size);
  QCborParserError error;
  QCborValue body = QCborValue::fromCbor(QByteArray::fromRawData(blob ? blob : "", size), &error);
  if (error.error == QCborError::NoError && body.isMap()) return body;
  const QString reason =
      error.error != QCborError::NoError ? error.errorString() : QStringLiteral("not a map of fields");
  const QString which = row.columnCount() > 2 ? QStringLiteral("key \"%1\"").arg(row.columnText(2))
                                              : QStringLiteral("local id %1").arg(row.columnInt(0));
  const QString message = QStringLiteral(
                              "Local database error (read): the stored %1 with %2 does not decode (%3); the row is "
                              "damaged and needs repair")
                              .arg(collection, which, reason);
  if (marksDamaged) database.failDamaged(message);
  throw StoreError(message, SQLITE_CORRUPT);
}
