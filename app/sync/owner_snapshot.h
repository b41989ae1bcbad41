#pragma once

// A pull of everything of the owner written by backend transactions at or after a change cursor
// (sync_cursor.h), in one answer of the database function "pull_owner_changes", decoded with the
// same row codecs as the owner's table pulls. A staff device pulls only this way; the owner's
// device does when it has a cursor.

#include "async/task.h"
#include "sync/pulled_rows.h"
#include "sync/staff_credentials.h"

#include <QJsonObject>
#include <optional>

class BackendClient;

struct OwnerSyncSnapshot {
  // The 21 lists, deleted rows included.
  TableRows rows{};
  // The owner's settings row, when the answer carried one.
  std::optional<QJsonObject> userSettings{};
  // The backend's time when it read the rows.
  std::optional<DateTime> serverTs{};
  // The commit horizon read before the rows: the next pull starts there.
  std::optional<QString> cursor{};

  // Whether any role, app user, role permission or override came: the access set is then pulled
  // whole, since a partial set could resolve permissions wrongly.
  bool holdsAccessRows() const;
};

// Decodes an answer of "pull_owner_changes". Throws StateError "pull_owner_changes returned
// invalid payload" for an answer that is not an object, "pull_owner_changes rejected: " and
// the reason for a refusal, and RowDecodeError for a member or row of the wrong form.
OwnerSyncSnapshot decodeOwnerSnapshot(const QJsonValue& answer);

// The owner's rows written at or after the change cursor `fromCursor` (empty: all). Fails as
// above, or with the backend client's error when the call fails.
Task<OwnerSyncSnapshot> pullOwnerChangesForQR(BackendClient* client, StaffCredentials staff, QString ownerUid,
                                              QString fromCursor);
// The same for the signed-in owner: the owner's account authorises the call.
Task<OwnerSyncSnapshot> pullOwnerChanges(BackendClient* client, QString ownerUid, QString fromCursor);
