#pragma once

#include "change_feed.h"
#include "pg_connection.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <optional>

// Whose rows a realtime join may see, and the credential that grants it.
struct RealtimePrincipal {
  enum class Scope { Nothing, Everything, Rows };
  Scope scope = Scope::Nothing;
  QString ownerUid;  // rows whose owner_uid is this, and no others
  QString userId;    // the signed-in user: the owner, or the staff user of a staff session

  // The credential's end: a JWT's "exp" (seconds since the epoch, 0: none), the sign-in session
  // it belongs to, or the staff session token that is checked again whenever access may change.
  qint64 expiresAt = 0;
  QString sessionId;
  QByteArray staffToken;

  bool mayRead(const QString& rowOwnerUid) const;
  bool isStaff() const { return !staffToken.isEmpty(); }
  // A staff session hears no more than its own pull would give it: of its owner's access tables
  // (roles, their links and overrides, the app users, the settings row) the rows the database's
  // read rule lets its user read (`readingStaff`: the staff users of the change's owner that the
  // database answered may read it, see staffUsersReading), and its own device-slot rows. Other
  // principals hear every row they may read.
  bool mayHear(const QString& schema, const QString& table, const QJsonObject& record, const QJsonObject& oldRecord,
               const QSet<QString>& readingStaff) const;
  // Whether staff sessions hear a table's changes by the database's read rule.
  static bool readsByRule(const QString& schema, const QString& table);
  // The row as this principal is shown it: a staff session never sees the app-lock columns of
  // the settings row (the verifier of the owner's lock).
  QJsonObject shown(const QString& table, const QJsonObject& row) const;
  // What the channel counts against: the staff session, else the sign-in session, else the
  // user; for the anonymous key (or no key) the address it joined from; empty for the service
  // role.
  QByteArray credentialKey(const QString& sourceAddress) const;
};

// Resolves a join's access token: a valid owner JWT of a live sign-in sees its own rows, the
// service role every row, the anonymous key nothing; any other text is a staff session token
// checked by public.realtime_principal. Answers the refusal reason when the token is not valid.
struct RealtimeAccess {
  std::optional<RealtimePrincipal> principal;
  QString refusal;
};

RealtimeAccess resolveRealtimeAccess(const QByteArray& accessToken, const QByteArray& jwtSecret, PgConnection& db);

// Of the staff users of the change's owner, those whose read rights cover the change (its new and
// its old row), asked of the database in one statement by the same rule its pulls follow. A
// database that cannot answer answers no one.
QSet<QString> staffUsersReading(const FeedChange& change, const QJsonObject& record, const QJsonObject& oldRecord,
                                const QSet<QString>& userIds, PgConnection& db);

// Checks staff session tokens again, all of them in one statement: answers the refusal of each
// token that no longer opens channels; valid tokens are absent.
QHash<QByteArray, QString> refusedStaffTokens(const QSet<QByteArray>& tokens, PgConnection& db);
