#pragma once

// Where an owner's sync cursors and baseline mark are kept on this device (app-wide settings,
// each key ending with the owner uid).
//
// Two cursors: the pull cursor ("sync_last_at_") is where the next sync pulls from; the push
// cursor ("sync_push_at_") is where its upload sets start. They are the same after an ordinary
// sync. The push cursor stays behind when rows were held back (refused by the backend, or their
// table's push failed), so that those rows are sent again; a staff device keeps its push cursor
// on its own clock while its pull cursor is the server's time, under keys of its own. A missing
// owner push cursor reads as the pull cursor, and it is never later than the pull cursor.

#include "base/date_time.h"
#include "sync/sync_keys.h"

#include <QList>
#include <QString>

class LocalStorageService;
struct SyncRowIssue;

// Where the next upload sets start after a sync that began at `start`: there, or just before the
// earliest row held back (refused, or of a table whose push failed), so that it is sent again.
DateTime pushCursorAfter(const DateTime& start, const QList<SyncRowIssue>& heldBack);

class SyncCursorStore {
public:
  // The cursor of a full pull: 1 January 2020 00:00 UTC.
  static DateTime epoch() { return DateTime::utc(2020); }

  // The store must outlive this object.
  explicit SyncCursorStore(LocalStorageService& store) : store_(store) {}

  // Missing or unreadable: the epoch.
  DateTime pullCursor(const QString& ownerUid);
  DateTime pushCursor(const QString& ownerUid);
  // Stores both, as UTC ISO-8601 text.
  void save(const QString& ownerUid, const DateTime& pull, const DateTime& push);

  // A staff device's cursors: the pull cursor is the server time of its last snapshot, the push
  // cursor a time of this device's clock. The two clocks are never compared. Missing or
  // unreadable: the epoch.
  DateTime staffPullCursor(const QString& ownerUid);
  DateTime staffPushCursor(const QString& ownerUid);
  void saveStaff(const QString& ownerUid, const DateTime& pull, const DateTime& push);

  bool baselineDone(const QString& ownerUid);
  void setBaselineDone(const QString& ownerUid);

private:
  std::optional<DateTime> read(const QString& key);
  void saveBoth(const QString& pullKey, const DateTime& pull, const QString& pushKey, const DateTime& push);

  LocalStorageService& store_;
};
