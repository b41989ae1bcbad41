#pragma once

#include "auth_handler.h"
#include "catalogue.h"
#include "http_server.h"
#include "pg_connection.h"
#include "realtime_hub.h"
#include "rest_handler.h"
#include "storage_handler.h"

#include <QObject>

struct GatewaySettings;

// The HTTP front: routes /rest/v1, /auth/v1 and /storage/v1 to their handlers and hands
// WebSocket upgrades of /realtime/v1/websocket to the realtime hub. Requests are served one at
// a time on one database connection (the change feed has a connection of its own); request
// bodies arrive piecewise between them, and each route bounds its body before it is read.
class GatewayServer : public QObject {
  Q_OBJECT
public:
  explicit GatewayServer(const GatewaySettings& settings, QObject* parent = nullptr);
  // Connects to the database and starts the change feed.
  bool start(QString* error);
  // Answers the port listened on, 0 on failure.
  quint16 listen(const QHostAddress& address, quint16 port) { return http_.listen(address, port); }

  HttpReply dispatch(const HttpRequest& request);

private:
  BodyAdmission admit(const HttpRequest& head);
  std::optional<HttpReply> admitWebSocket(const HttpRequest& head);
  void acceptWebSockets();

  QByteArray jwtSecret_;
  PgConnection db_;
  Catalogue catalogue_;
  RestHandler rest_;
  AuthHandler auth_;
  StorageHandler storage_;
  RealtimeHub realtime_;
  HttpServer http_;
};
