#include "sync/outbox_payload.h"

#include "sync/ordered_json.h"

#include <QJsonDocument>

QString payloadForSending(const QString& storedPayloadJson, const std::optional<QString>& staffToken) {
  if (!staffToken || staffToken->isEmpty()) return storedPayloadJson;
  const QString text = storedPayloadJson.trimmed();
  if (!QJsonDocument::fromJson(text.toUtf8()).isObject()) return storedPayloadJson;
  OrderedJsonObject token;
  token.insert(QStringLiteral("qr_token"), *staffToken);
  const QString entry = token.toJson().mid(1).chopped(1);  // "qr_token":"…"
  QString body = text.chopped(1).trimmed();                // without the closing brace
  const bool empty = body == QStringLiteral("{");
  return body + (empty ? QString() : QStringLiteral(",")) + entry + QLatin1Char('}');
}
