#pragma once

#include "sync/reset_following.h"
#include "sync/sync_cycle_steps.h"

class CloudReset;
class LocalStorageService;

// The sync's reset steps against the backend: carrying out a reset of all data that could not
// reach the backend when it was made, and following once a reset made on another device.
class CloudSyncResetSteps final : public SyncResetSteps {
public:
  // Both must outlive this object.
  CloudSyncResetSteps(LocalStorageService& store, CloudReset& cloud)
      : store_(store), cloud_(cloud), following_(store) {}

  std::optional<DateTime> pendingCloudResetAt(const QString& ownerUid) override;
  Task<> wipeBackendAndMarkReset(QString ownerUid) override;
  Task<std::optional<ResetMarker>> lastRemoteReset(QString ownerUid) override;
  bool followRemoteReset(const QString& ownerUid, bool resetDone, const std::optional<ResetMarker>& marker) override;

private:
  LocalStorageService& store_;
  CloudReset& cloud_;
  ResetFollowing following_;
};
