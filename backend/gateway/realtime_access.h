#pragma once

#include "pg_connection.h"

#include <QString>
#include <optional>

// Whose rows a realtime join may see.
struct RealtimePrincipal {
  enum class Scope { Nothing, Everything, Rows };
  Scope scope = Scope::Nothing;
  QString ownerUid;  // rows whose owner_uid is this ...
  QString userId;    // ... or whose user_id is this

  bool mayRead(const QString& rowOwnerUid, const QString& rowUserId) const;
};

// Resolves a join's access token: a valid owner JWT sees its own rows, the service role every
// row, the anonymous key nothing; any other text is a staff session token checked by
// public.realtime_principal. Answers the refusal reason when the token is not valid.
struct RealtimeAccess {
  std::optional<RealtimePrincipal> principal;
  QString refusal;
};

RealtimeAccess resolveRealtimeAccess(const QByteArray& accessToken, const QByteArray& jwtSecret, PgConnection& db);
