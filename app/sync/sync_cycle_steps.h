#pragma once

// What a sync cycle asks of the services around it: the reset steps (a reset of all data still
// owed to the backend, a reset made on another device), the exchange of the owner's settings
// row, and the business state that shows the stored rows. The composition root hands the real
// services in; the offline forms below do nothing.

#include "async/task.h"
#include "base/date_time.h"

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
  // When the owner's data was last reset on the backend (by any device); none when never.
  virtual Task<std::optional<DateTime>> lastRemoteResetAt(QString ownerUid) = 0;
  // Follows a reset made on another device once: when it is newer than `since` and this device
  // has not followed it yet, the owner's local data and sync progress go. Answers whether they went.
  virtual bool followRemoteReset(const QString& ownerUid, bool resetDone, const std::optional<DateTime>& remoteResetAt,
                                 const DateTime& since) = 0;
};

class SyncSettingsSteps {
public:
  virtual ~SyncSettingsSteps() = default;
  // Sends the owner's settings when they changed locally after `since`; fails as the backend
  // answers.
  virtual Task<> pushSettingsIfChangedSince(QString ownerUid, DateTime since) = 0;
  // Pulls the owner's settings row and applies it when it is newer than `since` and than the
  // local change.
  virtual Task<> pullAndApplySettings(QString ownerUid, DateTime since) = 0;
};

class SyncStateHooks {
public:
  virtual ~SyncStateHooks() = default;
  // Reloads what the business state holds from the local store.
  virtual Task<> refreshLocalState() = 0;
  // On an owner's device that may write: takes the stock of the staff sales no device applied yet
  // (the pulled ones, and any an earlier sync left waiting), so each staff sale's stock moves
  // once, here; then the items' quantities follow the batches again.
  virtual Task<> applyStaffSaleStock() = 0;
  // Drops what the business state holds, settings included (after a local clear).
  virtual void clearAllCaches() = 0;
};

// No reset is owed and none was made elsewhere.
class OfflineSyncResetSteps final : public SyncResetSteps {
public:
  std::optional<DateTime> pendingCloudResetAt(const QString&) override { return std::nullopt; }
  Task<> wipeBackendAndMarkReset(QString) override { co_return; }
  Task<std::optional<DateTime>> lastRemoteResetAt(QString) override { co_return std::nullopt; }
  bool followRemoteReset(const QString&, bool, const std::optional<DateTime>&, const DateTime&) override {
    return false;
  }
};

// Settings stay on the device.
class OfflineSyncSettingsSteps final : public SyncSettingsSteps {
public:
  Task<> pushSettingsIfChangedSince(QString, DateTime) override { co_return; }
  Task<> pullAndApplySettings(QString, DateTime) override { co_return; }
};
