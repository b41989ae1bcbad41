#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

// One message of the Phoenix channel protocol (version 1.0.0: a JSON object per text frame).
struct PhoenixMessage {
  QString topic;
  QString event;
  QJsonValue payload = QJsonObject();
  QString ref;      // empty: none (null on the wire)
  QString joinRef;  // empty: none

  QByteArray encode() const;
  // Nothing for a frame that is not such an object (a topic and an event as text are required).
  static std::optional<PhoenixMessage> decode(const QByteArray& frame);

  // A reply ("phx_reply") carries {"status": …, "response": …}.
  bool isReply() const { return event == QLatin1String("phx_reply"); }
  QString replyStatus() const { return payload.toObject().value(QLatin1String("status")).toString(); }
  QJsonObject replyResponse() const { return payload.toObject().value(QLatin1String("response")).toObject(); }
};

// One change of a table row, as a realtime event reports it.
struct RealtimeChange {
  QString eventType;  // "INSERT", "UPDATE" or "DELETE"
  QString schema;
  QString table;
  QJsonObject newRecord;  // empty for a delete
  QJsonObject oldRecord;  // what the backend keeps of the old row (empty for an insert)

  // Reads the payload of a "postgres_changes" event: {"data": {type, schema, table, record,
  // old_record}}. Nothing when the type, schema or table is missing.
  static std::optional<RealtimeChange> fromEventPayload(const QJsonValue& payload);
};
