#pragma once

#include "async/task.h"
#include "base/date_time.h"
#include "sync/settings_row.h"

#include <QJsonObject>
#include <QString>
#include <optional>

class AuthService;
class BackendClient;

// The owner's settings row in the backend: written and read by an owner session on the table
// "user_settings" (one row per owner, keyed by "owner_uid"), by a staff session through the
// database functions "upsert_owner_settings" and "pull_owner_settings", which check its token.
//
// Which side wins is decided by times, never by content: a device sends its row when its local
// change stamp ("settings_local_updated_at") is newer than the sync's cursor, and takes a
// received row when the row is newer than the cursor and not older than its own last change.
class SettingsExchange {
public:
  // Both must outlive this object.
  SettingsExchange(BackendClient& client, const AuthService& auth) : client_(client), auth_(auth) {}
  SettingsExchange(const SettingsExchange&) = delete;
  SettingsExchange& operator=(const SettingsExchange&) = delete;

  // Sends the owner's row stamped now. An owner's refused upsert or a network failure is thrown
  // unchanged; a staff refusal throws StateError "upsert_owner_settings rejected: " with the
  // reason ("unknown" without one, "invalid_payload" when the answer is not an object).
  Task<> pushSettings(QString ownerUid, UserSettingsValues values);
  // The owner's row, or none when there is none. A staff refusal throws StateError
  // "pull_owner_settings rejected: " with the reason; a staff answer that is not an object, or
  // carries no settings object, gives none.
  Task<std::optional<QJsonObject>> pullSettings(QString ownerUid);

  // Whether the local settings changed after `since` and so must be sent.
  static bool pushDue(const std::optional<DateTime>& localChangedAt, const DateTime& since);
  // Whether a received row stamped `rowUpdatedAt` is to be applied: it is newer than `since` and
  // the local settings did not change after it.
  static bool applyDue(const std::optional<DateTime>& rowUpdatedAt, const std::optional<DateTime>& localChangedAt,
                       const DateTime& since);

private:
  BackendClient& client_;
  const AuthService& auth_;
};
