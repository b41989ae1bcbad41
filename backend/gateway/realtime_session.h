#pragma once

#include "change_feed.h"
#include "realtime_access.h"
#include "realtime_binding.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QWebSocket>
#include <memory>

class PgConnection;

// One WebSocket client speaking the Phoenix v1 JSON protocol: heartbeats on "phoenix",
// phx_join / phx_leave / access_token on "realtime:<name>" topics, and postgres_changes
// events for the rows each channel's token may read.
class RealtimeSession : public QObject {
  Q_OBJECT
 public:
  RealtimeSession(std::unique_ptr<QWebSocket> socket, QByteArray jwtSecret, PgConnection& db, QObject* parent = nullptr);

  // columns: [{"name","type"}] of the changed table.
  void deliver(const FeedChange& change, const QJsonObject& record, const QJsonObject& oldRecord, const QJsonArray& columns);

 signals:
  void closed(RealtimeSession* session);

 private:
  struct Channel {
    QJsonValue joinRef;
    RealtimePrincipal principal;
    QList<RealtimeBinding> bindings;
  };

  void onMessage(const QString& text);
  void join(const QString& topic, const QJsonObject& payload, const QJsonValue& ref);
  void updateToken(const QString& topic, const QJsonObject& payload, const QJsonValue& ref);
  void leave(const QString& topic, const QJsonValue& ref);
  void reply(const QString& topic, const QJsonValue& ref, const QString& status, const QJsonObject& response,
             const QJsonValue& joinRef = QJsonValue());
  void send(const QString& topic, const QString& event, const QJsonObject& payload, const QJsonValue& ref,
            const QJsonValue& joinRef = QJsonValue());

  std::unique_ptr<QWebSocket> socket_;
  QByteArray jwtSecret_;
  PgConnection& db_;
  QHash<QString, Channel> channels_;
  qint64 nextBindingId_ = 1;
};
