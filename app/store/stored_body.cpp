/*
 * Decodes a row's stored bytes into a checked CBOR map, and turns the reason left by a failed
 * decode into an error that names the row.
 */
#include "store/stored_body.h"

#include <QCborMap>
#include <QCborStreamReader>
#include <sqlite3.h>

std::optional<QCborValue> decodedBody(QByteArrayView stored, BodyInflater& inflater, QString& why) {
  const std::optional<QByteArrayView> cbor = inflater.cborOf(stored, &why);
  if (!cbor) return std::nullopt;
  // fromRawData copies nothing, so the bytes from cborOf must stay in place until the decode is
  // done.
  QCborStreamReader reader(QByteArray::fromRawData(cbor->data(), cbor->size()));
  QCborValue body = QCborValue::fromCbor(reader);
  const QCborError error = reader.lastError();
  // The decode error is tested first, because the later tests mean something only for a value that
  // was read whole.
  if (error != QCborError::NoError) why = error.toString();
  else if (!body.isMap()) why = QStringLiteral("not a map of fields");
  else if (body.toMap().isEmpty()) why = QStringLiteral("an empty map, without a field");
  else if (reader.currentOffset() != cbor->size()) why = QStringLiteral("bytes after the map of fields");
  else return body;
  return std::nullopt;
}

void throwUndecodableRow(const QString& collection, const CapturedRows& rows, qsizetype row, const QString& why,
                         SqliteDatabase* damaged) {
  QString which;
  // Without a third column, or with NULL in it, the local id in column 0 names the row.
  if (rows.columnCount() > 2 && !rows.isNull(row, 2)) {
    const SqlValue key = rows.value(row, 2, nullptr);
    const auto* text = std::get_if<QString>(&key);
    which = QStringLiteral("key \"%1\"").arg(text ? *text : QString::number(rows.integer(row, 2)));
  } else {
    which = QStringLiteral("local id %1").arg(rows.integer(row, 0));
  }
  const QString message = QStringLiteral(
                              "Local database error (read): the stored %1 with %2 does not decode (%3); the row is "
                              "damaged and needs repair")
                              .arg(collection, which, why);
  // Marked before the throw, since nothing after it would run.
  if (damaged) damaged->failDamaged(message);
  throw StoreError(message, SQLITE_CORRUPT);
}
