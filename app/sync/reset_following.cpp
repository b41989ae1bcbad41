/*
 * Decides whether a reset made elsewhere wipes the owner's local rows, by comparing the backend's
 * marker with the settings kept per owner.
 */
#include "sync/reset_following.h"

#include "store/local_storage_service.h"
#include "sync/sync_keys.h"

bool ResetFollowing::mustFollow(bool resetDone, const std::optional<ResetMarker>& marker,
                                const std::optional<QString>& seen, const std::optional<DateTime>& legacyFollowedAt) {
  if (resetDone || !marker) return false;
  // Any difference counts, not just a higher order: seen 17 and marker 42 means follow, 42 and 42
  // does not.
  if (seen) return *seen != marker->order;
  return legacyFollowedAt && marker->at && *legacyFollowedAt < *marker->at;
}

void ResetFollowing::forgetSeen(const QString& ownerUid) {
  // Both settings go together; if the older one stayed, mustFollow could still follow a reset by
  // time.
  store_.transaction([&] {
    store_.removeAppSetting(sync_keys::resetSeen(ownerUid));
    store_.removeAppSetting(sync_keys::resetFollowed(ownerUid));
  });
}

bool ResetFollowing::followRemoteReset(const QString& ownerUid, bool resetDone,
                                       const std::optional<ResetMarker>& marker) {
  const std::optional<QString> seen = store_.loadAppSetting(sync_keys::resetSeen(ownerUid));
  const std::optional<QString> legacy = store_.loadAppSetting(sync_keys::resetFollowed(ownerUid));
  const bool follow =
      mustFollow(resetDone, marker, seen, legacy ? DateTime::tryParse(*legacy) : std::optional<DateTime>());
  const QString nowSeen = marker ? marker->order : QString();
  // Nothing written when nothing changed: a write would have the sync reload the books.
  if (!follow && seen == nowSeen && !legacy) return false;
  store_.transaction([&] {
    if (follow) store_.clearOwnerData(ownerUid, sync_keys::progressKeys(ownerUid));
    // Saved after the wipe and in the same transaction, so a wipe never stands without its marker,
    // which would repeat it.
    store_.saveAppSetting(sync_keys::resetSeen(ownerUid), nowSeen);
    store_.removeAppSetting(sync_keys::resetFollowed(ownerUid));
  });
  return follow;
}
