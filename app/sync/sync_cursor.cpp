/*
 * Keeps an owner's sync progress as text in the app settings, reading the store afresh on each
 * call. Time cursors go through read, where a missing and an unparseable value both become nullopt
 * and the getters supply a fallback. Change cursors are returned as stored, with empty text when
 * missing. Both save methods write through saveAll.
 */
#include "sync/sync_cursor.h"

#include "store/local_storage_service.h"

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
  // With pull at 10 March, a push of 5 March gives 5 March, while a push of 12 March or none gives
  // 10 March.
  return push && *push < pull ? *push : pull;
}

void SyncCursorStore::save(const QString& ownerUid, const DateTime& pull, const QString& change) {
  saveAll({sync_keys::cursor(ownerUid), sync_keys::changeCursor(ownerUid)}, {pull.toUtcIso8601String(), change});
}

QString SyncCursorStore::changeCursor(const QString& ownerUid) {
  return store_.loadAppSetting(sync_keys::changeCursor(ownerUid)).value_or(QString());
}

QString SyncCursorStore::staffChangeCursor(const QString& ownerUid) {
  return store_.loadAppSetting(sync_keys::staffChangeCursor(ownerUid)).value_or(QString());
}

DateTime SyncCursorStore::staffPullCursor(const QString& ownerUid) {
  return read(sync_keys::staffPullCursor(ownerUid)).value_or(epoch());
}

// Unlike pushCursor, this is not capped by the pull cursor.
DateTime SyncCursorStore::staffPushCursor(const QString& ownerUid) {
  return read(sync_keys::staffPushCursor(ownerUid)).value_or(epoch());
}

void SyncCursorStore::saveStaff(const QString& ownerUid, const DateTime& pull, const QString& change) {
  saveAll({sync_keys::staffPullCursor(ownerUid), sync_keys::staffChangeCursor(ownerUid)},
          {pull.toUtcIso8601String(), change});
}

// Pairs keys and values by index, so values needs at least as many entries as keys. One
// transaction keeps a pull's time and change cursor from being stored apart.
void SyncCursorStore::saveAll(const QStringList& keys, const QStringList& values) {
  store_.transaction([&] {
    for (qsizetype i = 0; i < keys.size(); ++i) store_.saveAppSetting(keys[i], values[i]);
  });
}

// Anything but the exact text "true", a missing setting included, counts as not done, and runCycle
// then pulls from the start.
bool SyncCursorStore::baselineDone(const QString& ownerUid) {
  return store_.loadAppSetting(sync_keys::baselineDone(ownerUid)) == QStringLiteral("true");
}

void SyncCursorStore::setBaselineDone(const QString& ownerUid) {
  store_.saveAppSetting(sync_keys::baselineDone(ownerUid), QStringLiteral("true"));
}
