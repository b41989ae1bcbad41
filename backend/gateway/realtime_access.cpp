#include "realtime_access.h"

#include "jwt.h"

#include <QJsonDocument>
#include <QJsonObject>

bool RealtimePrincipal::mayRead(const QString& rowOwnerUid) const {
  switch (scope) {
    case Scope::Everything:
      return true;
    case Scope::Nothing:
      return false;
    case Scope::Rows:
      break;
  }
  // A row is the subscriber's only within its own tenant: another tenant's row that happens to
  // carry the subscriber's user id is not.
  return !ownerUid.isEmpty() && rowOwnerUid == ownerUid;
}

RealtimeAccess resolveRealtimeAccess(const QByteArray& accessToken, const QByteArray& jwtSecret, PgConnection& db) {
  if (accessToken.isEmpty()) return {RealtimePrincipal{}, {}};
  try {
    if (jwt::looksLikeJwt(accessToken)) {
      const jwt::Verified verified = jwt::verify(accessToken, jwtSecret);
      if (!verified.claims) return {std::nullopt, "Invalid token: " + jwt::failureText(verified.failure)};
      const QString role = verified.claims->value("role").toString();
      const QString sub = verified.claims->value("sub").toString();
      RealtimePrincipal p;
      p.expiresAt = qint64(verified.claims->value("exp").toDouble());
      p.sessionId = verified.claims->value("session_id").toString();
      if (role == "service_role") p.scope = RealtimePrincipal::Scope::Everything;
      else if (role == "authenticated" && !sub.isEmpty())
        p = {RealtimePrincipal::Scope::Rows, sub, sub, p.expiresAt, p.sessionId, {}};
      else if (role != "anon") return {std::nullopt, "Invalid token: unknown role"};
      // A token of a session that has signed out no longer opens channels.
      if (!p.sessionId.isEmpty()) {
        if (!db.ensureOpen()) return {std::nullopt, "database unavailable"};
        if (db.exec("SELECT 1 FROM auth.sessions WHERE id::text = $1", {p.sessionId.toUtf8()}).rowCount() != 1)
          return {std::nullopt, "Invalid token: the session has ended"};
      }
      return {p, {}};
    }
    if (!db.ensureOpen()) return {std::nullopt, "database unavailable"};
    const PgResult result = db.exec("SELECT public.realtime_principal($1)::text", {accessToken});
    const QJsonObject answer = QJsonDocument::fromJson(result.value(0, 0)).object();
    if (answer.value("ok").toBool() != true)
      return {std::nullopt, "Invalid token: " + answer.value("reason").toString("not authorised")};
    RealtimePrincipal p{RealtimePrincipal::Scope::Rows,
                        answer.value("owner_uid").toString(),
                        answer.value("user_id").toString(),
                        0,
                        {},
                        accessToken};
    if (p.ownerUid.isEmpty() && p.userId.isEmpty()) return {std::nullopt, "Invalid token: no principal"};
    return {p, {}};
  } catch (const PgException& e) {
    return {std::nullopt, "Invalid token: " + QString::fromUtf8(e.error().message)};
  }
}
