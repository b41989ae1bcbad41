/*
 * Turns a request's token into the identity that its database work runs under, and separately
 * checks the project key that admits a request. Failures are thrown as ApiError 401.
 */
#include "request_identity.h"

#include "api_error.h"
#include "jwt.h"

#include <QJsonDocument>

RequestIdentity identityFromToken(const QByteArray& token, const QByteArray& jwtSecret) {
  const jwt::Verified verified = jwt::verify(token, jwtSecret);
  if (!verified.claims)
    throw ApiError(401, verified.failure == jwt::Failure::Expired ? "PGRST303" : "PGRST301",
                   jwt::failureText(verified.failure));
  const QJsonObject& claims = *verified.claims;
  RequestIdentity identity;
  identity.role = claims.value("role").toString().toUtf8();
  static const QList<QByteArray> roles = {"anon", "authenticated", "service_role"};
  // The role is later set as the database role, so only these exact names pass; a missing claim
  // reads as empty and is refused.
  if (!roles.contains(identity.role))
    throw ApiError(401, "PGRST301", "JWT role is not allowed",
                   QString("role \"%1\"").arg(QString::fromUtf8(identity.role)));
  identity.subject = claims.value("sub").toString();
  identity.email = claims.value("email").toString();
  identity.sessionId = claims.value("session_id").toString();
  // Only this role needs a subject; the key roles may come without one.
  if (identity.role == "authenticated" && identity.subject.isEmpty())
    throw ApiError(401, "PGRST301", "JWT of an authenticated user carries no \"sub\"");
  identity.claimsJson = QJsonDocument(claims).toJson(QJsonDocument::Compact);
  return identity;
}

RequestIdentity identityFromRequest(const HttpRequest& request, const QByteArray& jwtSecret) {
  QByteArray token;
  const QByteArray authorization = request.header("authorization").trimmed();
  // A non-empty Authorization header decides alone: if its token fails, the apikey header is not
  // tried.
  if (!authorization.isEmpty()) {
    // Only these two spellings pass. Trimming has removed a trailing space, so a bare "Bearer" is
    // refused here too.
    if (!authorization.startsWith("Bearer ") && !authorization.startsWith("bearer "))
      throw ApiError(401, "PGRST301", "Authorization header is not a bearer token");
    token = authorization.mid(7).trimmed();
  } else {
    token = request.header("apikey").trimmed();
  }
  if (token.isEmpty())
    throw ApiError(401, "PGRST301", "No API key found in request", {},
                   "No `apikey` request header or url param was found.");
  RequestIdentity identity = identityFromToken(token, jwtSecret);
  // A bare token has no origin, so the address is added only on this path.
  identity.sourceAddress = request.peerAddress;
  return identity;
}

void requireApiKey(const HttpRequest& request, const QByteArray& jwtSecret) {
  QByteArray key = request.header("apikey").trimmed();
  if (key.isEmpty()) key = request.query.queryItemValue("apikey", QUrl::FullyDecoded).toUtf8();
  if (key.isEmpty())
    throw ApiError(401, "PGRST301", "No API key found in request", {},
                   "No `apikey` request header or url param was found.");
  // A failed verification leaves the role empty and so gets the same refusal as a wrong role. A
  // user's access token, with role "authenticated", is no project key.
  const jwt::Verified verified = jwt::verify(key, jwtSecret);
  const QString role = verified.claims ? verified.claims->value("role").toString() : QString();
  if (role != "anon" && role != "service_role") throw ApiError(401, "PGRST301", "Invalid API key");
}
