/*
 * Answers sign-up, sign-in, token renewal, user lookup and sign-out from the users, sessions and
 * refresh_tokens tables of the auth schema. handle parses the body and picks the method. Sign-up
 * and password sign-in end in startSession, which adds a session row and passes it to
 * sessionReply, while a renewal goes to sessionReply with the session it already has. Queries that
 * fetch a user put kUserColumns first, because userJson reads by position. The counters in limits_
 * are asked before the costly work and told of the result afterwards.
 */
#include "auth_handler.h"

#include "api_error.h"
#include "email_address.h"
#include "jwt.h"
#include "request_identity.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace {

// As on the hosted service: an hour, renewed by the refresh token.
constexpr qint64 kAccessTokenSeconds = 3600;
// bcrypt reads 72 bytes; a longer password would be checked by its first 72 bytes only.
constexpr qsizetype kMaxPasswordBytes = 72;
// Compared with the compact JSON that would be stored, so spaces between the caller's tokens do
// not count.
constexpr qsizetype kMaxUserMetadataBytes = 16 * 1024;

// The order is a contract: userJson reads columns 0 to 5, and a query's own extra column comes
// after them as column 6. The query must name auth.users as u. An empty or null role becomes
// authenticated, and to_json turns the times into ISO 8601 text.
const char* kUserColumns =
    "u.id::text, u.email, coalesce(nullif(u.role, ''), 'authenticated'), coalesce(u.raw_user_meta_data, '{}')::text,"
    " to_json(u.created_at)#>>'{}', to_json(u.updated_at)#>>'{}'";

// The shape for refused grants, with the error as a name. apiError below repeats the HTTP status
// in the body and is used for other refusals, including the rate limits of the password grant.
HttpReply authError(int status, const QString& error, const QString& description) {
  return jsonReply(status, QJsonObject{{"error", error}, {"error_description", description}});
}

HttpReply apiError(int status, const QString& errorCode, const QString& message) {
  return jsonReply(status, QJsonObject{{"code", status}, {"error_code", errorCode}, {"msg", message}});
}

// One answer for an empty, unknown or already used token, so the reply does not tell which it was.
HttpReply invalidRefreshToken() {
  return authError(400, "invalid_grant", "Invalid Refresh Token: Refresh Token Not Found");
}

// Reads row 0, so the caller must have made sure there is one. Metadata that is not a JSON object
// comes out as an empty object.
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

// 32 bytes are filled as 8 words of 4 from the system's random source, and become 43 characters of
// URL-safe Base64 without the padding. The buffer starts uninitialized, so its size must stay a
// multiple of 4 for the fill to cover it.
QByteArray newRefreshToken() {
  QByteArray bytes(32, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
  return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Refresh tokens are kept only as hashes: a copy of the table grants no sessions.
QByteArray storedForm(const QByteArray& refreshToken) {
  return QCryptographicHash::hash(refreshToken, QCryptographicHash::Sha256).toHex();
}

// A body that is empty, malformed or not an object counts as one without fields. Each method then
// refuses what it misses, and logout, which needs no body, still works.
QJsonObject parseBody(const QByteArray& body) {
  const QJsonDocument doc = QJsonDocument::fromJson(body);
  return doc.isObject() ? doc.object() : QJsonObject();
}

QStringList column(const PgResult& rows, int c) {
  QStringList out;
  for (int r = 0; r < rows.rowCount(); ++r) out.append(rows.text(r, c));
  return out;
}

}  // namespace

// A known path with the wrong method falls through to the same 404 as an unknown path.
HttpReply AuthHandler::handle(const HttpRequest& request, const QString& path) {
  const QJsonObject body = parseBody(request.body);
  if (path == "signup" && request.method == "POST") return signUp(request, body);
  if (path == "token" && request.method == "POST") {
    const QString grant = request.query.queryItemValue("grant_type");
    if (grant == "password") return passwordGrant(request, body);
    if (grant == "refresh_token") return refreshGrant(body);
    return authError(400, "unsupported_grant_type", "Unsupported grant type: " + grant);
  }
  if (path == "user" && request.method == "GET") return currentUser(request);
  if (path == "logout" && request.method == "POST") return logout(request);
  return jsonReply(404, QJsonObject{{"code", 404}, {"msg", "Not found"}});
}

// Made once and then kept. passwordGrant asks for it on every attempt that reaches the query, so
// the extra hash of the first call does not depend on whether the address is known.
const QByteArray& AuthHandler::decoyHash() {
  // A bcrypt hash of the same cost as real ones, checked when the e-mail is unknown so that
  // an unknown address costs as much as a wrong password.
  if (decoyHash_.isEmpty()) decoyHash_ = db_.exec("SELECT crypt(gen_random_uuid()::text, gen_salt('bf'))").value(0, 0);
  return decoyHash_;
}

// The checks run before the insert, so a request refused by them costs no bcrypt hash and writes
// nothing.
HttpReply AuthHandler::signUp(const HttpRequest& request, const QJsonObject& body) {
  const EmailCheck email = checkEmail(body.value("email").toString());
  // A sign-up refused for a taken address tells that the account exists: a source gets few
  // such answers before all its sign-ups wait, so that addresses cannot be tried in bulk.
  if (!limits_.signUpRefusals.allows(email.address, request.peerAddress))
    return apiError(429, "over_request_rate_limit", "Too many sign-up attempts. Try again later.");
  if (!email.problem.isEmpty())
    return apiError(400, "validation_failed", "Unable to validate email address: " + email.problem);
  if (isStaffDomain(email.address))
    return apiError(422, "email_address_not_authorized", "E-mail addresses on the staff domain cannot sign up");
  const QByteArray password = body.value("password").toString().toUtf8();
  if (password.size() < 6) return apiError(422, "weak_password", "Password should be at least 6 characters");
  if (password.size() > kMaxPasswordBytes)
    return apiError(422, "validation_failed",
                    QString("Password cannot be longer than %1 bytes").arg(kMaxPasswordBytes));
  const QJsonValue data = body.value("data");
  if (!data.isUndefined() && !data.isNull() && !data.isObject())
    return apiError(422, "validation_failed", "user metadata must be a JSON object");
  // Absent or null data turns into an empty object here, so the column gets {} and not null.
  const QByteArray meta = QJsonDocument(data.toObject()).toJson(QJsonDocument::Compact);
  if (meta.size() > kMaxUserMetadataBytes)
    return apiError(422, "validation_failed",
                    QString("user metadata may hold at most %1 bytes").arg(kMaxUserMetadataBytes));
  // Each account made counts against its source, so that one source cannot make accounts in bulk.
  if (!limits_.signUps.allows(request.peerAddress))
    return apiError(429, "over_request_rate_limit", "Too many sign-ups from this address. Try again later.");
  try {
    // There is no lookup beforehand: a taken address shows as a unique violation of the insert
    // itself, which leaves no gap between check and write for a second sign-up. The database salts
    // and hashes the password.
    const PgResult row = db_.exec(
        QByteArray(
            "INSERT INTO auth.users AS u (id, email, encrypted_password, raw_user_meta_data, role, created_at, "
            "updated_at)"
            " VALUES (gen_random_uuid(), $1, crypt($2, gen_salt('bf')), $3::jsonb, 'authenticated', now(), now())"
            " RETURNING ") +
            kUserColumns,
        {email.address.toUtf8(), password, meta});
    // Counted only once the row exists, so refused sign-ups do not use up the source's allowance
    // for new accounts.
    limits_.signUps.record(request.peerAddress);
    return startSession(row);
  } catch (const PgException& e) {
    // 23505 is the unique violation. Only this case feeds signUpRefusals, the counter asked at the
    // top of the method.
    if (e.error().sqlState == "23505") {
      limits_.signUpRefusals.recordFailure(email.address, request.peerAddress);
      return apiError(422, "user_already_exists", "User already registered");
    }
    // Class 22 covers values the database cannot take, such as a NUL character in the metadata,
    // which jsonb refuses. The caller can correct these, so they are answered as validation
    // errors.
    if (e.error().sqlState.startsWith("22"))
      return apiError(422, "validation_failed", QString::fromUtf8(e.error().message));
    // The caller has no session yet and counts as anonymous, so a lack of privilege (42501)
    // becomes 401 and not 403.
    throw ApiError::fromDatabase(e.error(), true);
  }
}

HttpReply AuthHandler::passwordGrant(const HttpRequest& request, const QJsonObject& body) {
  const EmailCheck email = checkEmail(body.value("email").toString());
  const QByteArray password = body.value("password").toString().toUtf8();
  // An address that fails the check is counted under the text as sent, so malformed attempts are
  // limited too.
  const QString account = email.problem.isEmpty() ? email.address : body.value("email").toString();
  if (!limits_.passwordGuesses.allows(account, request.peerAddress))
    return apiError(429, "over_request_rate_limit", "Too many sign-in attempts. Try again later.");
  // A password over 72 bytes cannot belong to an account made by signUp. It gets the same words as
  // a wrong password and counts as a guess.
  if (!email.problem.isEmpty() || password.isEmpty() || password.size() > kMaxPasswordBytes) {
    limits_.passwordGuesses.recordFailure(account, request.peerAddress);
    return authError(400, "invalid_grant", "Invalid login credentials");
  }
  // One statement for known and unknown addresses alike: the password is always hashed once.
  const PgResult row = db_.exec(QByteArray("SELECT ") + kUserColumns +
                                    ", crypt($2, coalesce(u.encrypted_password, $3)) = u.encrypted_password"
                                    " FROM (SELECT 1) AS one LEFT JOIN auth.users u ON u.email = $1",
                                {email.address.toUtf8(), password, decoyHash()});
  // The one-row subselect makes the left join return a row even for an unknown address. There
  // encrypted_password is null, so the password is hashed against the decoy, the comparison with
  // null gives null, and column 6 is not "t". A user without a stored password fails the same way.
  if (row.rowCount() != 1 || row.value(0, 6) != "t") {
    limits_.passwordGuesses.recordFailure(account, request.peerAddress);
    return authError(400, "invalid_grant", "Invalid login credentials");
  }
  return startSession(row);
}

// Trades a refresh token for a new pair within the same session, or revokes the session's tokens
// when a used one comes back.
HttpReply AuthHandler::refreshGrant(const QJsonObject& body) {
  const QByteArray token = body.value("refresh_token").toString().toUtf8();
  if (token.isEmpty()) return invalidRefreshToken();
  const QByteArray stored = storedForm(token);
  // Rotation: the used token is revoked in the same statement that finds its user, so a token
  // works once even when two refreshes race.
  const PgResult row =
      db_.exec(QByteArray("WITH used AS (UPDATE auth.refresh_tokens SET revoked = true, updated_at = now()"
                          " WHERE token = $1 AND NOT revoked RETURNING user_id, session_id)"
                          " SELECT ") +
                   kUserColumns +
                   ", (SELECT session_id::text FROM used)"
                   " FROM auth.users u JOIN auth.sessions s ON s.id = (SELECT session_id FROM used)"
                   " WHERE u.id::text = (SELECT user_id FROM used)",
               {stored});
  // No row means the token was unknown or already revoked, or its session no longer exists.
  if (row.rowCount() == 1) {
    db_.exec("UPDATE auth.sessions SET updated_at = now() WHERE id = $1::uuid", {row.value(0, 6)});
    // The hash of the token just used goes along as the parent of the new one, linking the tokens
    // of a session in a chain.
    return sessionReply(row, row.text(0, 6), stored);
  }
  // A revoked token presented again: a copy is in other hands, so every refresh token of its
  // family (the session) is revoked, and whoever holds the rotated copy can no longer renew.
  db_.exec(
      "UPDATE auth.refresh_tokens SET revoked = true, updated_at = now() WHERE NOT revoked AND session_id ="
      " (SELECT session_id FROM auth.refresh_tokens WHERE token = $1 AND revoked)",
      {stored});
  // For an unknown token the subquery above yields null, which equals no session_id, so nothing
  // was revoked.
  return invalidRefreshToken();
}

HttpReply AuthHandler::currentUser(const HttpRequest& request) {
  const RequestIdentity identity = identityFromRequest(request, jwtSecret_);
  if (identity.subject.isEmpty()) throw ApiError(401, "PGRST301", "This endpoint requires a user's access token");
  // An access token stays valid by its signature until it expires, up to an hour. Looking up its
  // session makes a sign-out take effect here at once. Tokens without a session id skip the
  // lookup.
  if (!identity.sessionId.isEmpty() &&
      db_.exec("SELECT 1 FROM auth.sessions WHERE id::text = $1", {identity.sessionId.toUtf8()}).rowCount() != 1)
    return apiError(403, "session_not_found", "Session from session_id claim in JWT does not exist");
  const PgResult row = db_.exec(QByteArray("SELECT ") + kUserColumns + " FROM auth.users u WHERE u.id::text = $1",
                                {identity.subject.toUtf8()});
  if (row.rowCount() != 1) return apiError(404, "user_not_found", "User not found");
  return jsonReply(200, userJson(row));
}

// Ends sessions of the token's user according to scope; a missing or empty scope means global.
HttpReply AuthHandler::logout(const HttpRequest& request) {
  const RequestIdentity identity = identityFromRequest(request, jwtSecret_);
  if (identity.subject.isEmpty()) throw ApiError(401, "PGRST301", "This endpoint requires a user's access token");
  const QString scope =
      request.query.queryItemValue("scope").isEmpty() ? "global" : request.query.queryItemValue("scope");
  if (scope != "global" && scope != "local" && scope != "others")
    return apiError(400, "validation_failed", "scope must be global, local or others");
  // The candidates come from the user's own rows, so the session id in the token is only compared
  // and never ended unless it belongs to this user.
  const PgResult sessions =
      db_.exec("SELECT id::text FROM auth.sessions WHERE user_id::text = $1", {identity.subject.toUtf8()});
  QStringList ended;
  for (const QString& id : column(sessions, 0)) {
    const bool own = id == identity.sessionId;
    // With sessions A, B and C and a token from A, global ends all three, local ends A, and others
    // ends B and C.
    if (scope == "global" || (scope == "local" && own) || (scope == "others" && !own)) ended.append(id);
  }
  // Tokens issued before sessions were kept belong to no session and end with a global sign-out.
  if (scope == "global")
    db_.exec("UPDATE auth.refresh_tokens SET revoked = true, updated_at = now() WHERE user_id = $1 AND NOT revoked",
             {identity.subject.toUtf8()});
  endSessions(ended);
  return HttpReply::empty(204);
}

// Revokes the sessions' refresh tokens, then deletes the sessions, and only then tells the
// listener. The ids travel as one JSON array in a single parameter, so the SQL stays the same for
// any number of them.
void AuthHandler::endSessions(const QStringList& sessionIds) {
  if (sessionIds.isEmpty()) return;
  const QByteArray ids = QJsonDocument(QJsonArray::fromStringList(sessionIds)).toJson(QJsonDocument::Compact);
  db_.exec(
      "UPDATE auth.refresh_tokens SET revoked = true, updated_at = now()"
      " WHERE session_id::text IN (SELECT jsonb_array_elements_text($1::jsonb)) AND NOT revoked",
      {ids});
  db_.exec("DELETE FROM auth.sessions WHERE id::text IN (SELECT jsonb_array_elements_text($1::jsonb))", {ids});
  // The listener is optional and is called once per session id, after the rows are gone.
  if (sessionEnded_)
    for (const QString& id : sessionIds) sessionEnded_(id);
}

// Each sign-in gets a session of its own, so two devices hold separate token families and one can
// be signed out alone. userRow must hold the user's id in column 0.
HttpReply AuthHandler::startSession(const PgResult& userRow) {
  const QString sessionId =
      db_.exec("INSERT INTO auth.sessions (id, user_id) VALUES (gen_random_uuid(), $1::uuid) RETURNING id::text",
               {userRow.value(0, 0)})
          .text(0, 0);
  // The empty parent marks the first refresh token of the session.
  return sessionReply(userRow, sessionId, {});
}

// Issues the token pair for a session that already exists. The access token is signed and not
// stored, while the refresh token is stored as a hash, so this reply is the only place its plain
// form appears.
HttpReply AuthHandler::sessionReply(const PgResult& userRow, const QString& sessionId, const QByteArray& parentToken) {
  // Read once so that the claims and the reply agree: with now at 1000, iat is 1000 and both exp
  // and expires_at are 4600.
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  const QJsonObject user = userJson(userRow);
  const QJsonObject claims{{"aud", jwt::kUserAudience},  {"iss", jwt::kIssuer},
                           {"sub", user.value("id")},    {"email", user.value("email")},
                           {"role", user.value("role")}, {"session_id", sessionId},
                           {"iat", double(now)},         {"exp", double(now + kAccessTokenSeconds)}};
  const QByteArray refresh = newRefreshToken();
  // A default PgParam stands for the missing parent of a first token. The row must be stored
  // before the reply goes out, or the client would hold a token that cannot be renewed.
  db_.exec(
      "INSERT INTO auth.refresh_tokens (token, user_id, revoked, created_at, updated_at, session_id, parent)"
      " VALUES ($1, $2, false, now(), now(), $3::uuid, $4)",
      {storedForm(refresh), user.value("id").toString().toUtf8(), sessionId.toUtf8(),
       parentToken.isEmpty() ? PgParam() : PgParam(parentToken)});
  return jsonReply(200, QJsonObject{{"access_token", QString::fromUtf8(jwt::sign(claims, jwtSecret_))},
                                    {"token_type", "bearer"},
                                    {"expires_in", double(kAccessTokenSeconds)},
                                    {"expires_at", double(now + kAccessTokenSeconds)},
                                    {"refresh_token", QString::fromUtf8(refresh)},
                                    {"user", user}});
}
