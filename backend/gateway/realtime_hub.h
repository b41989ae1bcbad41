#pragma once

#include "catalogue.h"
#include "change_feed.h"
#include "realtime_session.h"

#include <QObject>
#include <QSet>
#include <QWebSocket>
#include <memory>

// The realtime endpoint: owns the WebSocket sessions and fans each change of the feed out to them.
class RealtimeHub : public QObject {
  Q_OBJECT
 public:
  RealtimeHub(PgConnection& db, Catalogue& catalogue, QByteArray jwtSecret, QObject* parent = nullptr);
  bool start(QString* error);
  void accept(std::unique_ptr<QWebSocket> socket);

 private:
  void onChange(const FeedChange& change);

  PgConnection& db_;
  Catalogue& catalogue_;
  QByteArray jwtSecret_;
  ChangeFeed feed_;
  QSet<RealtimeSession*> sessions_;
};
