/*
 * Shares one socket among the channels and passes its signals on to them: connected starts joins,
 * disconnected resets the channels, and a message goes to the channels with its topic. The channel
 * list decides who is served, so a removed channel gets nothing more even before its object is
 * deleted. The socket opens on a subscription and closes once the list is empty.
 */
#include "remote/realtime_client.h"

#include <QUrlQuery>

RealtimeClient::RealtimeClient(const QUrl& backendUrl, const QString& anonKey, std::function<QString()> accessToken,
                               std::chrono::milliseconds heartbeatInterval, QObject* parent)
    : QObject(parent),
      socket_(socketUrl(backendUrl, anonKey), heartbeatInterval),
      accessToken_(std::move(accessToken)) {
  connect(&socket_, &PhoenixSocket::connected, this, [this] {
    for (RealtimeChannel* channel : channels_) channel->join();
  });
  connect(&socket_, &PhoenixSocket::disconnected, this, [this] {
    for (RealtimeChannel* channel : channels_) channel->connectionLost();
  });
  connect(&socket_, &PhoenixSocket::messageReceived, this, [this](const PhoenixMessage& message) {
    // A copy: a change callback may remove channels.
    const QList<RealtimeChannel*> channels = channels_;
    for (RealtimeChannel* channel : channels) {
      // The list is asked first, so a channel that an earlier callback removed is never
      // dereferenced.
      if (channels_.contains(channel) && channel->topic() == message.topic) channel->handle(message);
    }
  });
}

QUrl RealtimeClient::socketUrl(const QUrl& backendUrl, const QString& anonKey) {
  QUrl url = backendUrl;
  // Only https maps to wss; any other scheme becomes ws.
  url.setScheme(backendUrl.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
  QString path = url.path();
  while (path.endsWith(QLatin1Char('/'))) path.chop(1);
  // With the trailing slashes gone, "/base/" gives "/base/realtime/v1/websocket" without a double
  // slash.
  url.setPath(path + QStringLiteral("/realtime/v1/websocket"));
  QUrlQuery query;
  // Encoded by hand because QUrlQuery leaves a plus sign as it is, and servers commonly read that
  // as a space.
  query.addQueryItem(QStringLiteral("apikey"), QString::fromLatin1(QUrl::toPercentEncoding(anonKey)));
  query.addQueryItem(QStringLiteral("vsn"), QStringLiteral("1.0.0"));
  url.setQuery(query);
  return url;
}

// Makes a new channel on each call, even for a name already in use.
RealtimeChannel* RealtimeClient::channel(const QString& name) {
  auto* channel = new RealtimeChannel(*this, name, this);
  channels_.append(channel);
  return channel;
}

Task<void> RealtimeClient::removeChannel(RealtimeChannel* channel) {
  // Null, an unknown channel and a second removal do nothing.
  if (!channel || !channels_.removeOne(channel)) co_return;
  // Leaving comes before closing, so that phx_leave still finds an open socket. Deletion is
  // deferred because the call may come from one of the channel's own callbacks.
  channel->leave();
  channel->deleteLater();
  if (channels_.isEmpty()) socket_.close();
  co_return;
}

void RealtimeClient::updateAccessToken() {
  const QString token = accessToken();
  for (RealtimeChannel* channel : channels_) channel->updateAccessToken(token);
}

void RealtimeClient::channelWantsConnection() { socket_.open(); }
