#pragma once

#include "catalogue.h"
#include "change_feed.h"
#include "realtime_session.h"

#include <QObject>
#include <QSet>
#include <QTimer>
#include <QWebSocket>
#include <memory>

// The realtime endpoint: owns the WebSocket sessions and fans each change of the feed out to
// them. A change of an access table reaches a staff channel only when the database's read rule,
// the one its pulls follow, lets the staff user read it; the database is asked once per change
// for all staff users waiting for it, and not at all when none is.
//
// Staff channels are checked again after every change of their owner's access rows (after that
// change is delivered, so that a deactivation reaches the device before its channel ends),
// whenever a staff credential or session of the owner changes, and once a minute (idle ends);
// each check asks the database once for every staff token concerned, however many channels
// share a token.
class RealtimeHub : public QObject {
  Q_OBJECT
public:
  RealtimeHub(PgConnection& db, Catalogue& catalogue, QByteArray jwtSecret, QObject* parent = nullptr);
  ~RealtimeHub() override;
  bool start(QString* error);
  void accept(std::unique_ptr<QWebSocket> socket);
  // A sign-in session ended (sign-out): its channels end now.
  void endSession(const QString& sessionId);

private:
  void onChange(const FeedChange& change);
  void revalidateStaff(const QString& ownerUid);

  PgConnection& db_;
  Catalogue& catalogue_;
  QByteArray jwtSecret_;
  ChangeFeed feed_;
  ChannelTally channels_;  // open channels per credential, over every session
  QSet<RealtimeSession*> sessions_;
  QTimer staffSweep_;
};
