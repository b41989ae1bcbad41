#include "sync/sync_cursor.h"

#include "store/local_storage_service.h"

std::optional<DateTime> SyncCursorStore::read(const QString& key) {
  const std::optional<QString> text = store_.loadAppSetting(key);
  if (!text) return std::nullopt;
  return DateTime::tryParse(*text);
}

DateTime SyncCursorStore::pullCursor(const QString& ownerUid) { return read(lastSyncKey(ownerUid)).value_or(epoch()); }

DateTime SyncCursorStore::pushCursor(const QString& ownerUid) {
  // Never past the pull cursor: whoever moves the pull cursor back (a reset, a guest merge that
  // wants every row sent) moves the pushes back with it.
  const DateTime pull = pullCursor(ownerUid);
  const std::optional<DateTime> push = read(pushCursorKey(ownerUid));
  return push && *push < pull ? *push : pull;
}

void SyncCursorStore::save(const QString& ownerUid, const DateTime& pull, const DateTime& push) {
  store_.transaction([&] {
    store_.saveAppSetting(lastSyncKey(ownerUid), pull.toUtcIso8601String());
    store_.saveAppSetting(pushCursorKey(ownerUid), push.toUtcIso8601String());
  });
}

bool SyncCursorStore::baselineDone(const QString& ownerUid) {
  return store_.loadAppSetting(baselineDoneKey(ownerUid)) == QStringLiteral("true");
}

void SyncCursorStore::setBaselineDone(const QString& ownerUid) {
  store_.saveAppSetting(baselineDoneKey(ownerUid), QStringLiteral("true"));
}
