#pragma once

#include "auth_handler.h"
#include "catalogue.h"
#include "http_message.h"
#include "pg_connection.h"
#include "rest_handler.h"
#include "storage_handler.h"

#include <QString>

struct AuthLimits;

// The handlers that serve requests once their bodies are in: /rest/v1, /auth/v1 and
// /storage/v1, on a database connection of their own. Each request worker owns one set, so
// that one request's database work never waits on another's connection.
class RequestHandlers {
public:
  struct Shared {
    QByteArray jwtSecret;
    QString dataDirectory;
    AuthLimits* authLimits = nullptr;  // shared by every worker
    // Told of every sign-in session that ends here; called on the worker's thread.
    std::function<void(const QString& sessionId)> sessionEnded;
  };

  explicit RequestHandlers(const Shared& shared);
  RequestHandlers(const RequestHandlers&) = delete;
  RequestHandlers& operator=(const RequestHandlers&) = delete;

  // Connects and prepares what sign-ins need; false with the reason when the database is out
  // of reach.
  bool open(QString* error);

  // Answers the request; never throws.
  HttpReply dispatch(const HttpRequest& request);

private:
  QByteArray jwtSecret_;
  PgConnection db_;
  Catalogue catalogue_;
  RestHandler rest_;
  AuthHandler auth_;
  StorageHandler storage_;
};
