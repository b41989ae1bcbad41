#pragma once

#include "async/task.h"
#include "remote/phoenix_socket.h"
#include "remote/realtime_channel.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <functional>

// The realtime service: one Phoenix socket shared by every channel, opened when the first
// channel subscribes and closed when the last one is removed.
class RealtimeClient : public QObject {
public:
  // `accessToken` gives the bearer sent with every join (a session's token or the anonymous key).
  RealtimeClient(const QUrl& backendUrl, const QString& anonKey, std::function<QString()> accessToken,
                 std::chrono::milliseconds heartbeatInterval, QObject* parent = nullptr);

  // A new channel named `name` (its topic is "realtime:" + name).
  RealtimeChannel* channel(const QString& name);
  // Leaves the channel and forgets it; the channel object is deleted later.
  Task<void> removeChannel(RealtimeChannel* channel);
  const QList<RealtimeChannel*>& channels() const { return channels_; }

  // Hands a renewed token to every joined channel.
  void updateAccessToken();

  // The socket's address: ws(s)://host/realtime/v1/websocket?apikey=…&vsn=1.0.0
  static QUrl socketUrl(const QUrl& backendUrl, const QString& anonKey);

private:
  friend class RealtimeChannel;

  PhoenixSocket& socket() { return socket_; }
  QString accessToken() const { return accessToken_(); }
  void channelWantsConnection();

  PhoenixSocket socket_;
  std::function<QString()> accessToken_;
  QList<RealtimeChannel*> channels_;
};
