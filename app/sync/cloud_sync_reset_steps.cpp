#include "sync/cloud_sync_reset_steps.h"

#include "store/local_storage_service.h"
#include "sync/cloud_reset.h"
#include "sync/sync_keys.h"

std::optional<DateTime> CloudSyncResetSteps::pendingCloudResetAt(const QString& ownerUid) {
  const std::optional<QString> text = store_.loadAppSetting(sync_keys::pendingCloudReset(ownerUid));
  return text ? DateTime::tryParse(*text) : std::nullopt;
}

Task<> CloudSyncResetSteps::wipeBackendAndMarkReset(QString ownerUid) {
  co_await cloud_.deleteAllUserData(ownerUid);
  const std::optional<DateTime> marked = co_await cloud_.markResetAt(ownerUid);
  // This device made the reset, so it is in step with it: its own marker must not wipe it again.
  const DateTime followed = marked.value_or(DateTime::now().toUtc());
  store_.transaction([&] {
    store_.removeAppSetting(sync_keys::pendingCloudReset(ownerUid));
    following_.noteFollowed(ownerUid, followed);
  });
}

Task<std::optional<DateTime>> CloudSyncResetSteps::lastRemoteResetAt(QString ownerUid) {
  co_return co_await cloud_.getLastResetAt(ownerUid);
}

bool CloudSyncResetSteps::followRemoteReset(const QString& ownerUid, bool resetDone,
                                            const std::optional<DateTime>& remoteResetAt, const DateTime& since) {
  return following_.followRemoteReset(ownerUid, resetDone, remoteResetAt, since);
}
