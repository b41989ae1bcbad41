#include "realtime_session.h"

#include "pg_connection.h"

#include <QJsonDocument>

RealtimeSession::RealtimeSession(std::unique_ptr<QWebSocket> socket, QByteArray jwtSecret, PgConnection& db, QObject* parent)
    : QObject(parent), socket_(std::move(socket)), jwtSecret_(std::move(jwtSecret)), db_(db) {
  connect(socket_.get(), &QWebSocket::textMessageReceived, this, &RealtimeSession::onMessage);
  connect(socket_.get(), &QWebSocket::disconnected, this, [this] { emit closed(this); });
}

void RealtimeSession::send(const QString& topic, const QString& event, const QJsonObject& payload,
                           const QJsonValue& ref, const QJsonValue& joinRef) {
  QJsonObject message{{"topic", topic}, {"event", event}, {"payload", payload}, {"ref", ref}};
  if (!joinRef.isNull() && !joinRef.isUndefined()) message.insert("join_ref", joinRef);
  socket_->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void RealtimeSession::reply(const QString& topic, const QJsonValue& ref, const QString& status,
                            const QJsonObject& response, const QJsonValue& joinRef) {
  send(topic, "phx_reply", QJsonObject{{"status", status}, {"response", response}}, ref, joinRef);
}

void RealtimeSession::onMessage(const QString& text) {
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
  if (!doc.isObject()) return;  // not a Phoenix message; nothing to answer to
  const QJsonObject message = doc.object();
  const QString topic = message.value("topic").toString();
  const QString event = message.value("event").toString();
  const QJsonObject payload = message.value("payload").toObject();
  const QJsonValue ref = message.value("ref");
  if (topic.isEmpty() || event.isEmpty()) return;
  if (topic == "phoenix" && event == "heartbeat") return reply(topic, ref, "ok", {});
  if (event == "phx_join") return join(topic, payload, ref);
  if (event == "phx_leave") return leave(topic, ref);
  if (event == "access_token") return updateToken(topic, payload, ref);
  if (!ref.isNull() && !ref.isUndefined()) reply(topic, ref, "error", QJsonObject{{"reason", "unsupported event \"" + event + "\""}});
}

void RealtimeSession::join(const QString& topic, const QJsonObject& payload, const QJsonValue& ref) {
  if (!topic.startsWith("realtime:") || topic.size() == 9)
    return reply(topic, ref, "error", QJsonObject{{"reason", "topic must be realtime:<channel>"}}, ref);
  const RealtimeAccess access = resolveRealtimeAccess(payload.value("access_token").toString().toUtf8(), jwtSecret_, db_);
  if (!access.principal) return reply(topic, ref, "error", QJsonObject{{"reason", access.refusal}}, ref);

  Channel channel{ref, *access.principal, {}};
  QJsonArray described;
  for (const QJsonValue v : payload.value("config").toObject().value("postgres_changes").toArray()) {
    QString problem;
    const auto binding = RealtimeBinding::fromConfig(v.toObject(), nextBindingId_++, &problem);
    if (!binding) return reply(topic, ref, "error", QJsonObject{{"reason", problem}}, ref);
    channel.bindings.append(*binding);
    described.append(binding->describe());
  }
  channels_.insert(topic, channel);
  reply(topic, ref, "ok", QJsonObject{{"postgres_changes", described}}, ref);
}

void RealtimeSession::updateToken(const QString& topic, const QJsonObject& payload, const QJsonValue& ref) {
  auto it = channels_.find(topic);
  if (it == channels_.end()) return;
  const RealtimeAccess access = resolveRealtimeAccess(payload.value("access_token").toString().toUtf8(), jwtSecret_, db_);
  if (!access.principal) {
    // A channel whose token went bad stops receiving, as on the hosted service.
    const QJsonValue joinRef = it->joinRef;
    channels_.erase(it);
    send(topic, "system", QJsonObject{{"status", "error"}, {"message", access.refusal}, {"extension", "system"}}, QJsonValue(), joinRef);
    send(topic, "phx_close", {}, joinRef, joinRef);
    return;
  }
  it->principal = *access.principal;
  if (!ref.isNull() && !ref.isUndefined()) reply(topic, ref, "ok", {});
}

void RealtimeSession::leave(const QString& topic, const QJsonValue& ref) {
  const QJsonValue joinRef = channels_.value(topic).joinRef;
  channels_.remove(topic);
  reply(topic, ref, "ok", {}, joinRef);
  send(topic, "phx_close", {}, joinRef, joinRef);
}

void RealtimeSession::deliver(const FeedChange& change, const QJsonObject& record, const QJsonObject& oldRecord,
                              const QJsonArray& columns) {
  for (auto it = channels_.cbegin(); it != channels_.cend(); ++it) {
    const Channel& channel = it.value();
    if (!channel.principal.mayRead(change.ownerUid, change.userId)) continue;
    QJsonArray ids;
    for (const RealtimeBinding& b : channel.bindings)
      if (b.matches(change, record, oldRecord)) ids.append(double(b.id));
    if (ids.isEmpty()) continue;
    const QJsonObject data{{"schema", change.schema},
                           {"table", change.table},
                           {"commit_timestamp", change.commitTimestamp},
                           {"type", change.type},
                           {"record", record},
                           {"old_record", oldRecord},
                           {"columns", columns},
                           {"errors", QJsonValue()}};
    send(it.key(), "postgres_changes", QJsonObject{{"ids", ids}, {"data", data}}, QJsonValue());
  }
}
