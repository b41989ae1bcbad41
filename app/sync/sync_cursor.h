#pragma once

// Where an owner's sync cursors and baseline mark are kept on this device (app-wide settings,
// each key ending with the owner uid).
//
// Two cursors: the pull cursor ("sync_last_at_") is where the next sync pulls from; the push
// cursor ("sync_push_at_") is where its upload sets start. They are the same after an ordinary
// sync. The push cursor stays behind when rows were held back (refused by the backend, or their
// table's push failed), so that those rows are sent again; a staff device keeps its push cursor
// on its own clock while its pull cursor is the server's time. A missing push cursor reads as
// the pull cursor, and it is never later than the pull cursor.

#include "base/date_time.h"
#include "sync/sync_keys.h"

#include <QString>

class LocalStorageService;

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

  bool baselineDone(const QString& ownerUid);
  void setBaselineDone(const QString& ownerUid);

private:
  std::optional<DateTime> read(const QString& key);

  LocalStorageService& store_;
};
