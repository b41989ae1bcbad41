#pragma once

#include "auth_handler.h"
#include "catalogue.h"
#include "pg_connection.h"
#include "realtime_hub.h"
#include "rest_handler.h"
#include "storage_handler.h"

#include <QAbstractHttpServer>

struct GatewaySettings;

// The HTTP front: routes /rest/v1, /auth/v1 and /storage/v1 to their handlers and hands
// WebSocket upgrades of /realtime/v1/websocket to the realtime hub. Requests are served one at
// a time on one database connection; the change feed has a connection of its own.
class GatewayServer : public QAbstractHttpServer {
  Q_OBJECT
 public:
  explicit GatewayServer(const GatewaySettings& settings, QObject* parent = nullptr);
  // Connects to the database and starts the change feed.
  bool start(QString* error);

  HttpReply dispatch(const HttpRequest& request);

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  void acceptWebSockets();

  PgConnection db_;
  Catalogue catalogue_;
  RestHandler rest_;
  AuthHandler auth_;
  StorageHandler storage_;
  RealtimeHub realtime_;
};
