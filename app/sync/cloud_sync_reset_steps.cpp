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
  co_await cloud_.markResetAt(ownerUid);
  // This device made the reset, so it is in step with it: the next marker it reads, its own, is
  // taken as seen and never wipes it.
  store_.transaction([&] {
    store_.removeAppSetting(sync_keys::pendingCloudReset(ownerUid));
    following_.forgetSeen(ownerUid);
  });
}

Task<std::optional<ResetMarker>> CloudSyncResetSteps::lastRemoteReset(QString ownerUid) {
  co_return co_await cloud_.getResetMarker(ownerUid);
}

bool CloudSyncResetSteps::followRemoteReset(const QString& ownerUid, bool resetDone,
                                            const std::optional<ResetMarker>& marker) {
  return following_.followRemoteReset(ownerUid, resetDone, marker);
}
