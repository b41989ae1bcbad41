#include "sync/sync_cursor.h"

#include "store/local_storage_service.h"
#include "sync/push_refusal.h"

DateTime pushCursorAfter(const DateTime& start, const QList<SyncRowIssue>& heldBack) {
  DateTime cursor = start;
  for (const SyncRowIssue& issue : heldBack)
    if (issue.holdsCursor && issue.changedAt <= cursor) cursor = issue.changedAt.addMicroseconds(-1).toUtc();
  return cursor;
}

std::optional<DateTime> SyncCursorStore::read(const QString& key) {
  const std::optional<QString> text = store_.loadAppSetting(key);
  if (!text) return std::nullopt;
  return DateTime::tryParse(*text);
}

DateTime SyncCursorStore::pullCursor(const QString& ownerUid) {
  return read(sync_keys::cursor(ownerUid)).value_or(epoch());
}

DateTime SyncCursorStore::pushCursor(const QString& ownerUid) {
  // Never past the pull cursor: whoever moves the pull cursor back (a reset, a guest merge that
  // wants every row sent) moves the pushes back with it.
  const DateTime pull = pullCursor(ownerUid);
  const std::optional<DateTime> push = read(sync_keys::pushCursor(ownerUid));
  return push && *push < pull ? *push : pull;
}

void SyncCursorStore::save(const QString& ownerUid, const DateTime& pull, const DateTime& push) {
  saveBoth(sync_keys::cursor(ownerUid), pull, sync_keys::pushCursor(ownerUid), push);
}

DateTime SyncCursorStore::staffPullCursor(const QString& ownerUid) {
  return read(sync_keys::staffPullCursor(ownerUid)).value_or(epoch());
}

DateTime SyncCursorStore::staffPushCursor(const QString& ownerUid) {
  return read(sync_keys::staffPushCursor(ownerUid)).value_or(epoch());
}

void SyncCursorStore::saveStaff(const QString& ownerUid, const DateTime& pull, const DateTime& push) {
  saveBoth(sync_keys::staffPullCursor(ownerUid), pull, sync_keys::staffPushCursor(ownerUid), push);
}

void SyncCursorStore::saveBoth(const QString& pullKey, const DateTime& pull, const QString& pushKey,
                               const DateTime& push) {
  store_.transaction([&] {
    store_.saveAppSetting(pullKey, pull.toUtcIso8601String());
    store_.saveAppSetting(pushKey, push.toUtcIso8601String());
  });
}

bool SyncCursorStore::baselineDone(const QString& ownerUid) {
  return store_.loadAppSetting(sync_keys::baselineDone(ownerUid)) == QStringLiteral("true");
}

void SyncCursorStore::setBaselineDone(const QString& ownerUid) {
  store_.saveAppSetting(sync_keys::baselineDone(ownerUid), QStringLiteral("true"));
}
