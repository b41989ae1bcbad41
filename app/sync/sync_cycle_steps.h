#pragma once

// What a sync cycle asks of the services around it: the reset steps (a reset of all data still
// owed to the backend, a reset made on another device), the exchange of the owner's settings
// row, and the business state that shows the stored rows. The composition root hands the real
// services in; the offline forms below do nothing.

#include "async/task.h"
#include "base/date_time.h"
#include "sync/reset_marker.h"

#include <QString>
#include <optional>

class SyncResetSteps {
public:
  virtual ~SyncResetSteps() = default;
  // When a reset of all data could not reach the backend: the time of that reset; else none.
  virtual std::optional<DateTime> pendingCloudResetAt(const QString& ownerUid) = 0;
  // Deletes the owner's backend data, records the reset on the backend, forgets the pending reset
  // and remembers that this device is in step with it. Fails as the backend answers.
  virtual Task<> wipeBackendAndMarkReset(QString ownerUid) = 0;
  // The backend's marker of the owner's last reset (by any device); none when never.
  virtual Task<std::optional<ResetMarker>> lastRemoteReset(QString ownerUid) = 0;
  // Follows a reset made on another device once (sync/reset_following.h): when the marker is not
  // the one this device saw last, the owner's local data and sync progress go. Answers whether
  // they went.
  virtual bool followRemoteReset(const QString& ownerUid, bool resetDone, const std::optional<ResetMarker>& marker) = 0;
};

class SyncSettingsSteps {
public:
  virtual ~SyncSettingsSteps() = default;
  // Sends the owner's settings when they changed here since they were last sent; fails as the
  // backend answers.
  virtual Task<> pushSettingsIfChanged(QString ownerUid) = 0;
  // Pulls the owner's settings row and applies it when the backend committed it at or after the
  // change cursor `pulledFrom` (empty: a pull from the start) and no change made here is still
  // unsent.
  virtual Task<> pullAndApplySettings(QString ownerUid, QString pulledFrom) = 0;
};

class SyncStateHooks {
public:
  virtual ~SyncStateHooks() = default;
  // Reloads what the business state holds from the local store.
  virtual Task<> refreshLocalState() = 0;
  // On an owner's device that may write: takes the stock of the staff sales no device applied yet
  // (the pulled ones, and any an earlier sync left waiting), so each staff sale's stock moves
  // once, here; then the batches' remainders follow what the sales took, and the items' quantities
  // the batches.
  virtual Task<> applyStaffSaleStock() = 0;
  // Drops what the business state holds, settings included (after a local clear).
  virtual void clearAllCaches() = 0;
};

// No reset is owed and none was made elsewhere.
class OfflineSyncResetSteps final : public SyncResetSteps {
public:
  std::optional<DateTime> pendingCloudResetAt(const QString&) override { return std::nullopt; }
  Task<> wipeBackendAndMarkReset(QString) override { co_return; }
  Task<std::optional<ResetMarker>> lastRemoteReset(QString) override { co_return std::nullopt; }
  bool followRemoteReset(const QString&, bool, const std::optional<ResetMarker>&) override { return false; }
};

// Settings stay on the device.
class OfflineSyncSettingsSteps final : public SyncSettingsSteps {
public:
  Task<> pushSettingsIfChanged(QString) override { co_return; }
  Task<> pullAndApplySettings(QString, QString) override { co_return; }
};
