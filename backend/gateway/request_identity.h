#pragma once

#include "http_message.h"

#include <QByteArray>
#include <QString>

// Who a request speaks for, from its bearer token: the database role to act as and the
// claims that row-level security reads through request.jwt.claims.
struct RequestIdentity {
  QByteArray role;        // "anon", "authenticated" or "service_role"
  QByteArray claimsJson;  // the token's claims as compact JSON
  QString subject;        // "sub", empty for keys without a user
  QString email;
  QString sessionId;  // "session_id" of a user's access token: the sign-in it belongs to
  // The address the request came from (empty when not over HTTP); the database's guess limits
  // count failures per source through request.headers.
  QString sourceAddress;

  bool isAnonymous() const { return role == "anon"; }
};

// Reads "Authorization: Bearer <jwt>" (or, without it, the "apikey" header) and verifies it.
// Throws ApiError 401 for a missing, invalid or expired token or an unknown role.
RequestIdentity identityFromRequest(const HttpRequest& request, const QByteArray& jwtSecret);

// The same check for a bare token (realtime joins, storage); throws ApiError 401.
RequestIdentity identityFromToken(const QByteArray& token, const QByteArray& jwtSecret);

// Every route but public object reads needs the project's key ("apikey" header, or the
// "apikey" query parameter as WebSocket clients send it): a valid token of role anon or
// service_role. Throws ApiError 401 otherwise.
void requireApiKey(const HttpRequest& request, const QByteArray& jwtSecret);
