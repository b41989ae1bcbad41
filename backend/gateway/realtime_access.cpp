/*
 * Decides what a realtime subscriber may hear. A join's token becomes a principal, either by
 * checking it as a JWT or by asking the database, and the principal's methods then judge owner,
 * table and row and strip hidden columns. Questions about staff go to the database in one
 * statement for many users or tokens. When the database cannot answer, the result is a refusal or
 * an empty set of readers, never a grant.
 */
#include "realtime_access.h"

#include "jwt.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Two empty uids do not match, so a principal holding only a user id reads no rows here, not even
// rows without an owner.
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

bool RealtimePrincipal::readsByRule(const QString& schema, const QString& table) {
  static const QStringList accessTables = {"roles", "role_permissions", "user_permission_overrides", "app_users",
                                           "user_settings"};
  return schema == "public" && accessTables.contains(table);
}

// Says nothing about row ownership: a principal that is not staff gets true at once, so mayRead
// has to be asked as well.
bool RealtimePrincipal::mayHear(const QString& schema, const QString& table, const QJsonObject& record,
                                const QJsonObject& oldRecord, const QSet<QString>& readingStaff) const {
  if (!isStaff()) return true;
  if (readsByRule(schema, table)) return readingStaff.contains(userId);
  if (schema != "public" || table != "user_devices") return false;
  // A delete carries no new row, so its user is taken from the old one.
  const QJsonValue rowUser = record.contains("user_id") ? record.value("user_id") : oldRecord.value("user_id");
  return rowUser.toString() == userId;
}

QJsonObject RealtimePrincipal::shown(const QString& table, const QJsonObject& row) const {
  if (!isStaff() || table != "user_settings") return row;
  QJsonObject visible = row;
  // Matching by prefix also hides a column added later under the same prefix.
  for (const QString& column : row.keys())
    if (column.startsWith("app_lock_")) visible.remove(column);
  return visible;
}

RealtimeAccess resolveRealtimeAccess(const QByteArray& accessToken, const QByteArray& jwtSecret, PgConnection& db) {
  // No token is not an error: the join is accepted with scope Nothing, as for the anonymous key.
  if (accessToken.isEmpty()) return {RealtimePrincipal{}, {}};
  try {
    // The form alone picks the path: a text with two dots that fails as a JWT is not tried as a
    // staff token.
    if (jwt::looksLikeJwt(accessToken)) {
      const jwt::Verified verified = jwt::verify(accessToken, jwtSecret);
      if (!verified.claims) return {std::nullopt, "Invalid token: " + jwt::failureText(verified.failure)};
      const QString role = verified.claims->value("role").toString();
      const QString sub = verified.claims->value("sub").toString();
      RealtimePrincipal p;
      p.expiresAt = qint64(verified.claims->value("exp").toDouble());
      p.sessionId = verified.claims->value("session_id").toString();
      // "anon" matches no assignment and keeps scope Nothing. An "authenticated" token without
      // "sub" falls through to the refusal, since it would name no owner.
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
    // A missing row or NULL parses to an empty object, which has no "ok" and is refused below.
    const QJsonObject answer = QJsonDocument::fromJson(result.value(0, 0)).object();
    if (answer.value("ok").toBool() != true)
      return {std::nullopt, "Invalid token: " + answer.value("reason").toString("not authorised")};
    // Filled in the order the fields are declared. Keeping the token is what makes isStaff() true,
    // and the 0 means no expiry of its own.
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

// The order matters: a staff principal also has scope Rows and a user id, so its token is tested
// first. The prefixes keep kinds apart, so session 7 and user 7 give "session:7" and "user:7".
QByteArray RealtimePrincipal::credentialKey(const QString& sourceAddress) const {
  if (!staffToken.isEmpty()) return "staff:" + staffToken;
  if (!sessionId.isEmpty()) return "session:" + sessionId.toUtf8();
  if (scope == Scope::Rows && !userId.isEmpty()) return "user:" + userId.toUtf8();
  if (scope == Scope::Everything) return {};
  return "address:" + sourceAddress.toUtf8();
}

QSet<QString> staffUsersReading(const FeedChange& change, const QJsonObject& record, const QJsonObject& oldRecord,
                                const QSet<QString>& userIds, PgConnection& db) {
  QSet<QString> reading;
  // With no one waiting, the change costs no database call.
  if (userIds.isEmpty() || !db.ensureOpen()) return reading;
  QJsonArray list;
  for (const QString& user : userIds) list.append(user);
  const auto rowJson = [](const QJsonObject& row) {
    // An absent row is sent as SQL NULL, not as an empty object.
    return row.isEmpty() ? PgParam() : PgParam(QJsonDocument(row).toJson(QJsonDocument::Compact));
  };
  try {
    // The list unfolds to one row per user and the rule filters them: for users a and b where only
    // b may read, the answer is the single row b.
    const PgResult result = db.exec(
        "SELECT u FROM jsonb_array_elements_text($1::jsonb) AS u"
        " WHERE public.realtime_staff_reads($2, u, $3, $4::jsonb, $5::jsonb)",
        {QJsonDocument(list).toJson(QJsonDocument::Compact), change.ownerUid.toUtf8(), change.table.toUtf8(),
         rowJson(record), rowJson(oldRecord)});
    for (int row = 0; row < result.rowCount(); ++row) reading.insert(result.text(row, 0));
  } catch (const PgException& e) {
    qWarning("realtime: asking who may read a change failed: %s", e.error().message.constData());
  }
  return reading;
}

QHash<QByteArray, QString> refusedStaffTokens(const QSet<QByteArray>& tokens, PgConnection& db) {
  QHash<QByteArray, QString> refused;
  if (tokens.isEmpty()) return refused;
  QJsonArray list;
  for (const QByteArray& token : tokens) list.append(QString::fromUtf8(token));
  if (!db.ensureOpen()) {
    // An unreachable database refuses every token asked about, including ones that were accepted
    // before.
    for (const QByteArray& token : tokens) refused.insert(token, "database unavailable");
    return refused;
  }
  try {
    // Each token comes back beside its answer, so refusals are keyed without relying on row order.
    const PgResult result =
        db.exec("SELECT t, public.realtime_principal(t)::text FROM jsonb_array_elements_text($1::jsonb) AS t",
                {QJsonDocument(list).toJson(QJsonDocument::Compact)});
    for (int row = 0; row < result.rowCount(); ++row) {
      const QJsonObject answer = QJsonDocument::fromJson(result.value(row, 1)).object();
      if (answer.value("ok").toBool() != true)
        refused.insert(result.value(row, 0), "Invalid token: " + answer.value("reason").toString("not authorised"));
    }
  } catch (const PgException& e) {
    // As a single check would: a token that cannot be checked opens nothing.
    for (const QByteArray& token : tokens)
      refused.insert(token, "Invalid token: " + QString::fromUtf8(e.error().message));
  }
  return refused;
}
