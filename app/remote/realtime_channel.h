#pragma once

#include "remote/phoenix_message.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class RealtimeClient;

enum class RealtimeSubscribeStatus {
  Subscribed,    // joined (again after every reconnection)
  ChannelError,  // the server refused the join; it is tried again later
  TimedOut,      // no answer to the join; it is tried again later
  Closed,        // left
};

// One realtime channel ("realtime:" + name on the wire) with its table-change subscriptions.
// Made by RealtimeClient::channel and owned by the client. After subscribe() it stays joined:
// when the connection drops it joins again as soon as the connection is back.
class RealtimeChannel : public QObject {
public:
  using ChangeCallback = std::function<void(const RealtimeChange& change)>;
  using StatusCallback = std::function<void(RealtimeSubscribeStatus status, const QString& error)>;

  const QString& name() const { return name_; }
  QString topic() const { return QStringLiteral("realtime:") + name_; }
  bool isJoined() const { return joined_; }

  // Listens to changes of one table: event "*", "INSERT", "UPDATE" or "DELETE"; filter such as
  // "owner_uid=eq.abc" (empty: every row the caller may see). The callback runs as long as
  // `context` lives. Add every subscription before subscribe().
  RealtimeChannel& onPostgresChanges(const QString& event, const QString& schema, const QString& table,
                                     const QString& filter, QObject* context, ChangeCallback callback);
  // Joins the channel; `onStatus` hears every join outcome.
  void subscribe(StatusCallback onStatus = {});

private:
  friend class RealtimeClient;

  struct Binding {
    QString event;
    QString schema;
    QString table;
    QString filter;
    QPointer<QObject> context;
    ChangeCallback callback;
  };

  RealtimeChannel(RealtimeClient& client, QString name, QObject* parent);

  void join();
  void leave();
  void connectionLost();
  void handle(const PhoenixMessage& message);
  void dispatch(const RealtimeChange& change);
  void retryJoinLater();
  void report(RealtimeSubscribeStatus status, const QString& error = {});
  void updateAccessToken(const QString& token);
  QJsonObject joinPayload() const;

  RealtimeClient& client_;
  QString name_;
  QList<Binding> bindings_;
  StatusCallback onStatus_;
  QString joinRef_;
  QTimer joinTimeout_;
  QTimer rejoin_;
  int failedJoins_ = 0;
  bool wanted_ = false;
  bool joined_ = false;
};
