#pragma once

// Where an owner's sync cursors and baseline mark are kept on this device (app-wide settings,
// each key ending with the owner uid).
//
// Pulls follow the backend's commit order: the change cursor is the commit horizon the last pull
// read (the oldest backend transaction then still running), and the next pull asks for every row
// written by a transaction at or after it, whatever the clocks of the devices that wrote them.
// A device without one (new, or upgraded from pulls by time) pulls once from the start.
//
// Two time cursors: the pull cursor ("sync_last_at_") marks the last sync's start; the push
// cursor ("sync_push_at_") is where its upload sets start. They are the same after an ordinary
// sync. The push cursor stays behind when rows were held back (refused by the backend, or their
// table's push failed), so that those rows are sent again; a staff device keeps its push cursor
// on its own clock while its pull cursor is the server's time, under keys of its own. A missing
// owner push cursor reads as the pull cursor, and it is never later than the pull cursor.

#include "base/date_time.h"
#include "sync/sync_keys.h"

#include <QList>
#include <QString>
#include <QStringList>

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
  // Stores the three together, the times as UTC ISO-8601 text.
  void save(const QString& ownerUid, const DateTime& pull, const DateTime& push, const QString& change);

  // A staff device's cursors: the pull cursor is the server time of its last snapshot, the push
  // cursor a time of this device's clock. The two clocks are never compared. Missing or
  // unreadable: the epoch.
  DateTime staffPullCursor(const QString& ownerUid);
  DateTime staffPushCursor(const QString& ownerUid);
  void saveStaff(const QString& ownerUid, const DateTime& pull, const DateTime& push, const QString& change);

  // The change cursor of the owner's own pulls, or a staff session's; empty: from the start.
  QString changeCursor(const QString& ownerUid);
  QString staffChangeCursor(const QString& ownerUid);

  bool baselineDone(const QString& ownerUid);
  void setBaselineDone(const QString& ownerUid);

private:
  std::optional<DateTime> read(const QString& key);
  void saveAll(const QStringList& keys, const QStringList& values);

  LocalStorageService& store_;
};
