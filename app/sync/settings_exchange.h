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
// Which side wins follows the order of changes, never by content and never by comparing two
// devices' clocks: a device sends its row when its settings changed since it last sent them, and
// takes a received row that the backend committed at or after where its previous pull began
// (the row's "change_xid", the backend's order of commits), unless a change of its own is still
// unsent: that one is sent next, and is then the later commit.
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

  // Whether the local settings changed after `since` and so must be sent: the rule of a build
  // that sent them by time, applied once to what such a build left (CloudSettings).
  static bool pushDue(const std::optional<DateTime>& localChangedAt, const DateTime& since);
  // Whether a received row is to be applied: no local change is unsent, and the backend committed
  // the row at or after the change cursor `pulledFrom` (empty: a pull from the start, which takes
  // it). A row without its commit order is applied.
  static bool applyDue(const QJsonObject& row, const QString& pulledFrom, bool localChangeUnsent);

private:
  BackendClient& client_;
  const AuthService& auth_;
};
