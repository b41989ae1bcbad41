#pragma once

#include "auth_limits.h"
#include "http_message.h"
#include "pg_connection.h"

#include <QJsonObject>
#include <functional>

// /auth/v1: sign-up, password and refresh-token grants, the current user and logout, over
// auth.users, auth.sessions and auth.refresh_tokens. Answers and errors take the hosted auth
// service's shapes.
//
// Each sign-in starts a session, named by the access token's "session_id". Refresh tokens
// rotate within their session; presenting a rotated one again revokes every refresh token of
// the session. Sign-out ends the caller's sessions (all of the user's by default, scope=local
// for this one only): their refresh tokens and realtime channels end at once.
class AuthHandler {
public:
  // `limits` may be shared with other handlers.
  AuthHandler(PgConnection& db, QByteArray jwtSecret, AuthLimits& limits)
      : db_(db), jwtSecret_(std::move(jwtSecret)), limits_(limits) {}

  // Prepares what sign-ins need from the database, once it is open.
  void prepare() { decoyHash(); }

  // path: what follows "/auth/v1/".
  HttpReply handle(const HttpRequest& request, const QString& path);

  // Told of every session that ends here (sign-out), on the thread that served it.
  void onSessionEnded(std::function<void(const QString& sessionId)> listener) { sessionEnded_ = std::move(listener); }

private:
  HttpReply signUp(const HttpRequest& request, const QJsonObject& body);
  HttpReply passwordGrant(const HttpRequest& request, const QJsonObject& body);
  HttpReply refreshGrant(const QJsonObject& body);
  HttpReply currentUser(const HttpRequest& request);
  HttpReply logout(const HttpRequest& request);

  // A new session for the user row (id, email, role, meta, created, updated).
  HttpReply startSession(const PgResult& userRow);
  // A new access token and refresh token (child of parentToken, "" for none) in the session.
  HttpReply sessionReply(const PgResult& userRow, const QString& sessionId, const QByteArray& parentToken);
  void endSessions(const QStringList& sessionIds);
  const QByteArray& decoyHash();

  PgConnection& db_;
  QByteArray jwtSecret_;
  AuthLimits& limits_;
  QByteArray decoyHash_;
  std::function<void(const QString&)> sessionEnded_;
};
