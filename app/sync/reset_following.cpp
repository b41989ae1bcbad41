#include "sync/reset_following.h"

#include "store/local_storage_service.h"
#include "sync/sync_keys.h"

bool ResetFollowing::resetRequiresLocalClear(bool resetDone, const std::optional<DateTime>& remoteResetAt,
                                             const DateTime& since) {
  if (resetDone || !remoteResetAt) return false;
  return since < *remoteResetAt;
}

bool ResetFollowing::mustFollow(bool resetDone, const std::optional<DateTime>& remoteResetAt, const DateTime& since,
                                const std::optional<DateTime>& followedAt) {
  if (!resetRequiresLocalClear(resetDone, remoteResetAt, since)) return false;
  return !followedAt || *followedAt < *remoteResetAt;
}

std::optional<DateTime> ResetFollowing::followedAt(const QString& ownerUid) {
  const std::optional<QString> stored = store_.loadAppSetting(sync_keys::resetFollowed(ownerUid));
  if (!stored) return std::nullopt;
  return DateTime::tryParse(*stored);
}

void ResetFollowing::noteFollowed(const QString& ownerUid, const DateTime& resetAt) {
  const std::optional<DateTime> earlier = followedAt(ownerUid);
  if (earlier && !(*earlier < resetAt)) return;
  store_.saveAppSetting(sync_keys::resetFollowed(ownerUid), resetAt.toUtcIso8601String());
}

bool ResetFollowing::followRemoteReset(const QString& ownerUid, bool resetDone,
                                       const std::optional<DateTime>& remoteResetAt, const DateTime& since) {
  const bool follow = mustFollow(resetDone, remoteResetAt, since, followedAt(ownerUid));
  store_.transaction([&] {
    if (follow) store_.clearOwnerData(ownerUid, sync_keys::progressKeys(ownerUid));
    if (remoteResetAt && !resetDone) noteFollowed(ownerUid, *remoteResetAt);
  });
  return follow;
}
