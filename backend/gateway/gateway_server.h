#pragma once

#include "catalogue.h"
#include "auth_limits.h"
#include "http_server.h"
#include "pg_connection.h"
#include "realtime_hub.h"
#include "request_workers.h"
#include "storage_handler.h"

#include <QObject>

struct GatewaySettings;

// The HTTP front: routes /rest/v1, /auth/v1 and /storage/v1 to their handlers and hands
// WebSocket upgrades of /realtime/v1/websocket to the realtime hub. Request heads are admitted
// and bodies read on the event loop, each route bounding its body before it is read; complete
// requests are served by a few workers on database connections of their own, so that no
// request's parsing or database work holds the others up. The event loop's own connection
// serves admissions and realtime (the change feed has one of its own).
class GatewayServer : public QObject {
  Q_OBJECT
public:
  explicit GatewayServer(const GatewaySettings& settings, QObject* parent = nullptr);
  // Connects to the database and starts the change feed.
  bool start(QString* error);
  // Answers the port listened on, 0 on failure.
  quint16 listen(const QHostAddress& address, quint16 port) { return http_.listen(address, port); }

private:
  BodyAdmission admit(const HttpRequest& head);
  std::optional<HttpReply> admitWebSocket(const HttpRequest& head);
  void acceptWebSockets();

  // Requests served at once; each worker holds a database connection.
  static constexpr int kRequestWorkers = 4;

  QByteArray jwtSecret_;
  QString dataDirectory_;
  PgConnection db_;
  Catalogue catalogue_;
  StorageHandler storage_;
  RealtimeHub realtime_;
  AuthLimits authLimits_;
  HttpServer http_;
  // Last, so that its threads are joined before anything they answer to goes.
  RequestWorkers workers_;
};
