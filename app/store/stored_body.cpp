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

void throwUndecodableRow(const QString& collection, const CapturedRows& rows, qsizetype row, const QString& why,
                         SqliteDatabase* damaged) {
  QString which;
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
  if (damaged) damaged->failDamaged(message);
  throw StoreError(message, SQLITE_CORRUPT);
}
