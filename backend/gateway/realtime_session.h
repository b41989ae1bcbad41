#pragma once

#include "change_feed.h"
#include "channel_tally.h"
#include "realtime_access.h"
#include "realtime_binding.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QWebSocket>
#include <memory>

class PgConnection;

// One WebSocket client speaking the Phoenix protocol, in either serializer the client asks for
// with "vsn": 1.0.0 (JSON objects) or 2.0.0 (JSON arrays [join_ref, ref, topic, event, payload]).
// Heartbeats on "phoenix"; phx_join / phx_leave / access_token on "realtime:<name>" topics;
// postgres_changes events for the rows each channel's credential may read.
//
// A socket holds at most kChannelsPerSocket channels, and a credential at most
// ChannelTally::kPerCredential over all sockets (anonymous joins count against their address);
// a join beyond either is refused.
//
// A channel lives as long as its credential: when the JWT expires, its sign-in ends, or a staff
// session is refused on a later check, the channel gets a system error and phx_close and
// receives nothing more, until the client joins again with a fresh token.
class RealtimeSession : public QObject {
  Q_OBJECT
public:
  static constexpr int kChannelsPerSocket = 100;

  // `tally` must outlive the session's channels (they are released when the socket closes).
  RealtimeSession(std::unique_ptr<QWebSocket> socket, QByteArray jwtSecret, PgConnection& db, ChannelTally& tally,
                  QObject* parent = nullptr);
  ~RealtimeSession() override;

  // The staff users of this session's channels that would receive the change if their read
  // rights cover it (a change of a table staff sessions hear by the database's read rule).
  QSet<QString> staffUsersAwaiting(const FeedChange& change, const QJsonObject& record,
                                   const QJsonObject& oldRecord) const;
  // columns: [{"name","type"}] of the changed table; readingStaff: the staff users whose read
  // rights cover the change (RealtimePrincipal::mayHear).
  void deliver(const FeedChange& change, const QJsonObject& record, const QJsonObject& oldRecord,
               const QJsonArray& columns, const QSet<QString>& readingStaff);
  // The staff session tokens of the owner's channels (of every staff channel for an empty
  // owner), to be checked again.
  QSet<QByteArray> staffTokens(const QString& ownerUid) const;
  // Ends the channels of staff tokens that a later check refused (token -> reason).
  void endRefusedStaff(const QHash<QByteArray, QString>& refused);
  // Ends the channels joined with tokens of this sign-in session.
  void endSignInSession(const QString& sessionId);

signals:
  void closed(RealtimeSession* session);

private:
  struct Channel {
    QJsonValue joinRef;
    RealtimePrincipal principal;
    QByteArray tallyKey;  // what the channel is counted against; empty: nothing
    QList<RealtimeBinding> bindings;
  };

  void onMessage(const QString& text);
  void join(const QString& topic, const QJsonObject& payload, const QJsonValue& ref, const QJsonValue& joinRef);
  void updateToken(const QString& topic, const QJsonObject& payload, const QJsonValue& ref);
  void leave(const QString& topic, const QJsonValue& ref);
  void endChannel(const QString& topic, const QString& reason);
  // Forgets a channel and its count against its credential.
  void dropChannel(const QString& topic);
  void releaseChannels();
  void scheduleExpiry();
  void expireChannels();
  void reply(const QString& topic, const QJsonValue& ref, const QString& status, const QJsonObject& response,
             const QJsonValue& joinRef = QJsonValue());
  void send(const QString& topic, const QString& event, const QJsonObject& payload, const QJsonValue& ref,
            const QJsonValue& joinRef = QJsonValue());

  std::unique_ptr<QWebSocket> socket_;
  QByteArray jwtSecret_;
  PgConnection& db_;
  ChannelTally& tally_;
  QString source_;       // the peer's address
  bool arrays_ = false;  // the 2.0.0 serializer
  QHash<QString, Channel> channels_;
  QTimer expiry_;
  qint64 nextBindingId_ = 1;
};
