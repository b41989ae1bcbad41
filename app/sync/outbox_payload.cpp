/*
 * Adds members by editing the JSON text itself, because a round trip through QJsonObject would
 * reorder the keys.
 */
#include "sync/outbox_payload.h"

#include "sync/ordered_json.h"

#include <QJsonDocument>

QString payloadForSending(const QString& storedPayloadJson, const std::optional<QString>& staffToken) {
  if (!staffToken || staffToken->isEmpty()) return storedPayloadJson;
  return withPayloadMember(storedPayloadJson, QStringLiteral("qr_token"), *staffToken);
}

QString withPayloadMember(const QString& payloadJson, const QString& key, const QJsonValue& value) {
  const QString text = payloadJson.trimmed();
  // Passing this test also ensures that the trimmed text ends in the brace cut off below.
  if (!QJsonDocument::fromJson(text.toUtf8()).isObject()) return payloadJson;
  OrderedJsonObject member;
  member.insert(key, value);
  const QString entry = member.toJson().mid(1).chopped(1);  // "key":value
  QString body = text.chopped(1).trimmed();                 // without the closing brace
  // No comma after a bare brace: {} becomes {"k":1}, but {"a":2} becomes {"a":2,"k":1}.
  const bool empty = body == QStringLiteral("{");
  return body + (empty ? QString() : QStringLiteral(",")) + entry + QLatin1Char('}');
}
