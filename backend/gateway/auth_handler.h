#pragma once

#include "http_message.h"
#include "pg_connection.h"

#include <QJsonObject>

// /auth/v1: sign-up, password and refresh-token grants, the current user and logout, over
// auth.users and auth.refresh_tokens. Answers and errors take the hosted auth service's shapes.
class AuthHandler {
 public:
  AuthHandler(PgConnection& db, QByteArray jwtSecret) : db_(db), jwtSecret_(std::move(jwtSecret)) {}

  // path: what follows "/auth/v1/".
  HttpReply handle(const HttpRequest& request, const QString& path);

 private:
  HttpReply signUp(const QJsonObject& body);
  HttpReply passwordGrant(const QJsonObject& body);
  HttpReply refreshGrant(const QJsonObject& body);
  HttpReply currentUser(const HttpRequest& request);
  HttpReply logout(const HttpRequest& request);

  // A new access token and a new refresh token for the user row (id, email, role, meta, created, updated).
  HttpReply session(const PgResult& userRow);
  QString subjectOf(const HttpRequest& request);

  PgConnection& db_;
  QByteArray jwtSecret_;
};
