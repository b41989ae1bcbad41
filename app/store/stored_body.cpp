#include "store/stored_body.h"

#include <sqlite3.h>

std::optional<QCborValue> decodedBody(QByteArrayView stored, BodyInflater& inflater, QString& why) {
  const std::optional<QByteArrayView> cbor = inflater.cborOf(stored, &why);
  if (!cbor) return std::nullopt;
  QCborParserError error;
  QCborValue body = QCborValue::fromCbor(QByteArray::fromRawData(cbor->data(), cbor->size()), &error);
  if (error.error == QCborError::NoError && body.isMap()) return body;
  why = error.error != QCborError::NoError ? error.errorString() : QStringLiteral("not a map of fields");
  return std::nullopt;
}

QCborValue storedBody(const SqlStatement& row, const QString& collection, SqliteDatabase& database,
                      BodyInflater& inflater, bool marksDamaged) {
  QString reason;
  if (std::optional<QCborValue> body = decodedBody(storedBytes(row), inflater, reason)) return *std::move(body);
  const QString which = row.columnCount() > 2 && !row.columnIsNull(2)
                            ? QStringLiteral("key \"%1\"").arg(row.columnText(2))
                            : QStringLiteral("local id %1").arg(row.columnInt(0));
  const QString message = QStringLiteral(
                              "Local database error (read): the stored %1 with %2 does not decode (%3); the row is "
                              "damaged and needs repair")
                              .arg(collection, which, reason);
  if (marksDamaged) database.failDamaged(message);
  throw StoreError(message, SQLITE_CORRUPT);
}
