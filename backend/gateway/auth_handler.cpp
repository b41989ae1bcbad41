#include "auth_handler.h"

#include "api_error.h"
#include "jwt.h"
#include "request_identity.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace {

constexpr qint64 kAccessTokenSeconds = 3600;

const char* kUserColumns =
    "id::text, email, coalesce(nullif(role, ''), 'authenticated'), coalesce(raw_user_meta_data, '{}')::text,"
    " to_json(created_at)#>>'{}', to_json(updated_at)#>>'{}'";

HttpReply authError(int status, const QString& error, const QString& description) {
  return jsonReply(status, QJsonObject{{"error", error}, {"error_description", description}});
}

HttpReply signUpError(int status, const QString& errorCode, const QString& message) {
  return jsonReply(status, QJsonObject{{"code", status}, {"error_code", errorCode}, {"msg", message}});
}

QJsonObject userJson(const PgResult& row) {
  return QJsonObject{{"id", row.text(0, 0)},
                     {"aud", "authenticated"},
                     {"role", row.text(0, 2)},
                     {"email", row.text(0, 1)},
                     {"app_metadata", QJsonObject{{"provider", "email"}, {"providers", QJsonArray{"email"}}}},
                     {"user_metadata", QJsonDocument::fromJson(row.value(0, 3)).object()},
                     {"created_at", row.text(0, 4)},
                     {"updated_at", row.text(0, 5)}};
}

QByteArray newRefreshToken() {
  QByteArray bytes(32, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
  return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Refresh tokens are kept only as hashes: a copy of the table grants no sessions.
QByteArray storedForm(const QByteArray& refreshToken) {
  return QCryptographicHash::hash(refreshToken, QCryptographicHash::Sha256).toHex();
}

QJsonObject parseBody(const QByteArray& body) {
  const QJsonDocument doc = QJsonDocument::fromJson(body);
  return doc.isObject() ? doc.object() : QJsonObject();
}

}  // namespace

HttpReply AuthHandler::handle(const HttpRequest& request, const QString& path) {
  const QJsonObject body = parseBody(request.body);
  if (path == "signup" && request.method == "POST") return signUp(body);
  if (path == "token" && request.method == "POST") {
    const QString grant = request.query.queryItemValue("grant_type");
    if (grant == "password") return passwordGrant(body);
    if (grant == "refresh_token") return refreshGrant(body);
    return authError(400, "unsupported_grant_type", "Unsupported grant type: " + grant);
  }
  if (path == "user" && request.method == "GET") return currentUser(request);
  if (path == "logout" && request.method == "POST") return logout(request);
  return jsonReply(404, QJsonObject{{"code", 404}, {"msg", "Not found"}});
}

HttpReply AuthHandler::signUp(const QJsonObject& body) {
  const QString email = body.value("email").toString().trimmed().toLower();
  const QString password = body.value("password").toString();
  if (email.isEmpty() || !email.contains('@')) return signUpError(400, "validation_failed", "Unable to validate email address: invalid format");
  if (password.size() < 6) return signUpError(422, "weak_password", "Password should be at least 6 characters");
  const QByteArray meta = QJsonDocument(body.value("data").toObject()).toJson(QJsonDocument::Compact);
  try {
    const PgResult row = db_.exec(
        QByteArray("INSERT INTO auth.users (id, email, encrypted_password, raw_user_meta_data, role, created_at, updated_at)"
                   " VALUES (gen_random_uuid(), $1, crypt($2, gen_salt('bf')), $3::jsonb, 'authenticated', now(), now())"
                   " RETURNING ") + kUserColumns,
        {email.toUtf8(), password.toUtf8(), meta});
    return session(row);
  } catch (const PgException& e) {
    if (e.error().sqlState == "23505") return signUpError(422, "user_already_exists", "User already registered");
    if (e.error().sqlState.startsWith("22")) return signUpError(422, "validation_failed", QString::fromUtf8(e.error().message));
    throw ApiError::fromDatabase(e.error(), true);
  }
}

HttpReply AuthHandler::passwordGrant(const QJsonObject& body) {
  const QString email = body.value("email").toString().trimmed().toLower();
  const QString password = body.value("password").toString();
  if (email.isEmpty() || password.isEmpty()) return authError(400, "invalid_grant", "Invalid login credentials");
  const PgResult row = db_.exec(QByteArray("SELECT ") + kUserColumns +
                                    " FROM auth.users WHERE email = $1 AND encrypted_password = crypt($2, encrypted_password)",
                                {email.toUtf8(), password.toUtf8()});
  if (row.rowCount() != 1) return authError(400, "invalid_grant", "Invalid login credentials");
  return session(row);
}

HttpReply AuthHandler::refreshGrant(const QJsonObject& body) {
  const QByteArray token = body.value("refresh_token").toString().toUtf8();
  if (token.isEmpty()) return authError(400, "invalid_grant", "Invalid Refresh Token: Refresh Token Not Found");
  // Rotation: the used token is revoked in the same statement that finds its user, so a token
  // works once even when two refreshes race.
  const PgResult row = db_.exec(
      QByteArray("WITH used AS (UPDATE auth.refresh_tokens SET revoked = true, updated_at = now()"
                 " WHERE token = $1 AND NOT revoked RETURNING user_id)"
                 " SELECT ") + kUserColumns + " FROM auth.users WHERE id::text = (SELECT user_id FROM used)",
      {storedForm(token)});
  if (row.rowCount() != 1) return authError(400, "invalid_grant", "Invalid Refresh Token: Refresh Token Not Found");
  return session(row);
}

QString AuthHandler::subjectOf(const HttpRequest& request) {
  const RequestIdentity identity = identityFromRequest(request, jwtSecret_);
  if (identity.subject.isEmpty()) throw ApiError(401, "PGRST301", "This endpoint requires a user's access token");
  return identity.subject;
}

HttpReply AuthHandler::currentUser(const HttpRequest& request) {
  const QString subject = subjectOf(request);
  const PgResult row = db_.exec(QByteArray("SELECT ") + kUserColumns + " FROM auth.users WHERE id::text = $1", {subject.toUtf8()});
  if (row.rowCount() != 1) return jsonReply(404, QJsonObject{{"code", 404}, {"error_code", "user_not_found"}, {"msg", "User not found"}});
  return jsonReply(200, userJson(row));
}

HttpReply AuthHandler::logout(const HttpRequest& request) {
  const QString subject = subjectOf(request);
  db_.exec("UPDATE auth.refresh_tokens SET revoked = true, updated_at = now() WHERE user_id = $1 AND NOT revoked",
           {subject.toUtf8()});
  return HttpReply::empty(204);
}

HttpReply AuthHandler::session(const PgResult& userRow) {
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  const QJsonObject user = userJson(userRow);
  const QJsonObject claims{{"aud", "authenticated"},
                           {"iss", "merovane-local"},
                           {"sub", user.value("id")},
                           {"email", user.value("email")},
                           {"role", user.value("role")},
                           {"iat", double(now)},
                           {"exp", double(now + kAccessTokenSeconds)}};
  const QByteArray refresh = newRefreshToken();
  db_.exec("INSERT INTO auth.refresh_tokens (token, user_id, revoked, created_at, updated_at) VALUES ($1, $2, false, now(), now())",
           {storedForm(refresh), user.value("id").toString().toUtf8()});
  return jsonReply(200, QJsonObject{{"access_token", QString::fromUtf8(jwt::sign(claims, jwtSecret_))},
                                    {"token_type", "bearer"},
                                    {"expires_in", double(kAccessTokenSeconds)},
                                    {"expires_at", double(now + kAccessTokenSeconds)},
                                    {"refresh_token", QString::fromUtf8(refresh)},
                                    {"user", user}});
}
