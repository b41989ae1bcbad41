#pragma once

// Where an owner's sync cursors and baseline mark are kept on this device (app-wide settings,
// each key ending with the owner uid).
//
// Pulls follow the backend's commit order: the change cursor is the commit horizon the last pull
// read (the oldest backend transaction then still running), and the next pull asks for every row
// written by a transaction at or after it, whatever the clocks of the devices that wrote them.
// A device without one (new, or upgraded from pulls by time) pulls once from the start.
//
// What to push follows this device's own change order (sync/unsent_rows.h), never a time. The
// time cursors kept here are the last sync's start (an owner's, this device's clock) and the
// server time of a staff device's last snapshot; the push cursors of a build that chose its upload
// sets by time are read once, to enter the rows such a sync had left unsent.

#include "base/date_time.h"
#include "sync/sync_keys.h"

#include <QList>
#include <QString>
#include <QStringList>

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
  // Stores the two together, the time as UTC ISO-8601 text.
  void save(const QString& ownerUid, const DateTime& pull, const QString& change);

  // A staff device's cursors: the pull cursor is the server time of its last snapshot; the push
  // cursor that of a build that pushed by time. Missing or unreadable: the epoch.
  DateTime staffPullCursor(const QString& ownerUid);
  DateTime staffPushCursor(const QString& ownerUid);
  void saveStaff(const QString& ownerUid, const DateTime& pull, const QString& change);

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
