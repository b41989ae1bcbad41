#include "realtime_access.h"

#include "jwt.h"

#include <QJsonDocument>
#include <QJsonObject>

bool RealtimePrincipal::mayRead(const QString& rowOwnerUid, const QString& rowUserId) const {
  switch (scope) {
    case Scope::Everything: return true;
    case Scope::Nothing: return false;
    case Scope::Rows: break;
  }
  return (!ownerUid.isEmpty() && rowOwnerUid == ownerUid) || (!userId.isEmpty() && rowUserId == userId);
}

RealtimeAccess resolveRealtimeAccess(const QByteArray& accessToken, const QByteArray& jwtSecret, PgConnection& db) {
  if (accessToken.isEmpty()) return {RealtimePrincipal{}, {}};
  if (jwt::looksLikeJwt(accessToken)) {
    const jwt::Verified verified = jwt::verify(accessToken, jwtSecret);
    if (!verified.claims) return {std::nullopt, "Invalid token: " + jwt::failureText(verified.failure)};
    const QString role = verified.claims->value("role").toString();
    const QString sub = verified.claims->value("sub").toString();
    if (role == "service_role") return {RealtimePrincipal{RealtimePrincipal::Scope::Everything, {}, {}}, {}};
    if (role == "authenticated" && !sub.isEmpty()) return {RealtimePrincipal{RealtimePrincipal::Scope::Rows, sub, sub}, {}};
    if (role == "anon") return {RealtimePrincipal{}, {}};
    return {std::nullopt, "Invalid token: unknown role"};
  }
  try {
    if (!db.ensureOpen()) return {std::nullopt, "database unavailable"};
    const PgResult result = db.exec("SELECT public.realtime_principal($1)::text", {accessToken});
    const QJsonObject answer = QJsonDocument::fromJson(result.value(0, 0)).object();
    if (answer.value("ok").toBool() != true) return {std::nullopt, "Invalid token: " + answer.value("reason").toString("not authorised")};
    const RealtimePrincipal p{RealtimePrincipal::Scope::Rows, answer.value("owner_uid").toString(), answer.value("user_id").toString()};
    if (p.ownerUid.isEmpty() && p.userId.isEmpty()) return {std::nullopt, "Invalid token: no principal"};
    return {p, {}};
  } catch (const PgException& e) {
    return {std::nullopt, "Invalid token: " + QString::fromUtf8(e.error().message)};
  }
}
