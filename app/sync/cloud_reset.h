#pragma once

#include "async/task.h"
#include "base/date_time.h"
#include "sync/reset_marker.h"

#include <QString>
#include <QStringList>
#include <optional>

class AuthService;
class BackendClient;

// The backend side of a reset of all data: the wipe of an owner's backend rows and stamp images,
// the reset marker that tells the owner's other devices to follow, and the probe of whether an
// account holds business data at all.
//
// Only an owner session wipes and marks (row-level security lets it reach nothing but its own
// rows); a staff session reads the marker through its token. Nothing here logs or retries.
class CloudReset {
public:
  // The tables the wipe empties, in its three steps: two together, then sixteen together
  // (remembered customer prices among them, so a full pull cannot bring them back), then the
  // access tables one after another, links before what they link. "user_meta" (the marker) and
  // the device slots are never touched.
  static const QStringList& payrollTables();
  static const QStringList& businessTables();
  static const QStringList& accessTables();
  // The tables whose rows count as business data for the probe.
  static const QStringList& probedTables();

  // Both must outlive this object.
  CloudReset(BackendClient& client, const AuthService& auth) : client_(client), auth_(auth) {}
  CloudReset(const CloudReset&) = delete;
  CloudReset& operator=(const CloudReset&) = delete;

  // Removes the owner's stamp images (failures ignored), then every row of the owner in the
  // wiped tables. Within each of the first two steps every delete runs even when one fails; the
  // first failure is then thrown and the later steps do not run. A failure in the access step
  // stops the rest of it.
  Task<> deleteAllUserData(QString ownerUid);
  // Records now as the owner's reset time through "mark_owner_reset"; returns the recorded time,
  // or none when the answer carries no parseable time. A refusal throws StateError
  // "mark_owner_reset rejected: <reason>", an answer that is not an object "mark_owner_reset
  // returned invalid payload".
  Task<std::optional<DateTime>> markResetAt(QString ownerUid);
  // The owner's last reset time: the owner reads "user_meta", a staff session asks
  // "get_owner_reset_marker" with its token (none without token or token user). Missing rows,
  // unparseable times and refusals give none; only a failed request throws.
  Task<std::optional<DateTime>> getLastResetAt(QString ownerUid);
  // The owner's reset marker: the owner reads "user_meta", a staff session asks
  // "owner_reset_marker" with its token (none without token or token user). None when the owner
  // never reset, and for a refusal; only a failed request throws.
  Task<std::optional<ResetMarker>> getResetMarker(QString ownerUid);
  // Whether any probed table holds a row of the owner (trimmed; blank: false, no request). A
  // table found holding a row answers true; otherwise a table that could not be read makes the
  // answer unknown and its error is thrown: "no data" is never a guess.
  Task<bool> hasAnyOwnedData(QString ownerUid);

private:
  Task<> deleteStampObjects(QString ownerUid);
  // Deletes the owner's rows of every table; all run, then the first failure is thrown.
  Task<> deleteFromEach(QStringList tables, QString ownerUid);
  Task<> deleteOwnerRows(QString table, QString ownerUid);
  Task<bool> tableHoldsOwnerRow(QString table, QString ownerUid);

  BackendClient& client_;
  const AuthService& auth_;
};
