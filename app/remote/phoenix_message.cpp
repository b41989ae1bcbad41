/*
 * Turns channel messages into JSON text frames and back, and reads a table-row change out of a
 * decoded payload. decode() insists only on a text topic and event; a missing or odd ref just
 * becomes empty. The payload is kept as it came, and fromEventPayload() checks its shape later,
 * once the event is known to be a change.
 */
#include "remote/phoenix_message.h"

#include <QJsonDocument>

namespace {

QJsonValue textOrNull(const QString& text) { return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text); }

// Refs are texts in this client; other clients and servers may send numbers.
QString refText(const QJsonValue& value) {
  if (value.isString()) return value.toString();
  // A numeric ref is turned into whole-number text, so 7 becomes "7" and compares equal to a ref
  // kept as text.
  if (value.isDouble()) return QString::number(qint64(value.toDouble()));
  return {};
}

}  // namespace

QByteArray PhoenixMessage::encode() const {
  const QJsonObject object{
      {QStringLiteral("topic"), topic},
      {QStringLiteral("event"), event},
      {QStringLiteral("payload"), payload},
      {QStringLiteral("ref"), textOrNull(ref)},
      {QStringLiteral("join_ref"), textOrNull(joinRef)},
  };
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<PhoenixMessage> PhoenixMessage::decode(const QByteArray& frame) {
  const QJsonDocument document = QJsonDocument::fromJson(frame);
  if (!document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();
  const QJsonValue topic = object.value(QLatin1String("topic"));
  const QJsonValue event = object.value(QLatin1String("event"));
  if (!topic.isString() || !event.isString()) return std::nullopt;
  PhoenixMessage message;
  message.topic = topic.toString();
  message.event = event.toString();
  // A missing payload gives an undefined value here, not the empty object of the member's default;
  // the readers call toObject(), which makes both an empty object.
  message.payload = object.value(QLatin1String("payload"));
  message.ref = refText(object.value(QLatin1String("ref")));
  message.joinRef = refText(object.value(QLatin1String("join_ref")));
  return message;
}

std::optional<RealtimeChange> RealtimeChange::fromEventPayload(const QJsonValue& payload) {
  // toObject() gives an empty object for a missing or wrongly typed value, so a malformed payload
  // ends at the empty-text check below.
  const QJsonObject data = payload.toObject().value(QLatin1String("data")).toObject();
  RealtimeChange change;
  change.eventType = data.value(QLatin1String("type")).toString();
  change.schema = data.value(QLatin1String("schema")).toString();
  change.table = data.value(QLatin1String("table")).toString();
  if (change.eventType.isEmpty() || change.schema.isEmpty() || change.table.isEmpty()) return std::nullopt;
  change.newRecord = data.value(QLatin1String("record")).toObject();
  change.oldRecord = data.value(QLatin1String("old_record")).toObject();
  return change;
}
