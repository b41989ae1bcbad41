#include "state/reset_all_data.h"

#include "async/awaiters.h"
#include "base/errors.h"
#include "state/app_state.h"
#include "state/state_session.h"
#include "store/local_storage_service.h"
#include "sync/business_write_queue.h"
#include "sync/cloud_reset.h"
#include "sync/sync_fence.h"
#include "sync/sync_keys.h"

Task<ResetAllDataResult> ResetAllData::resetAllData() {
  AppState& state = services_.state;
  if (!state.offlineMode && services_.session.isStaffSession())
    throw StateError(QStringLiteral("Reset All Data is restricted to the tenant owner"));
  const QString owner = state.scopeOwnerUid ? state.scopeOwnerUid->trimmed() : QString();
  const DateTime resetTime = DateTime::now().toUtc();
  const bool backendTakesPart = !state.offlineMode && !owner.isEmpty();

  services_.fence.raise();
  bool online = false;
  if (backendTakesPart) online = co_await services_.syncActivity.isOnline();
  co_await waitForRunningSync();

  ResetAllDataResult result;
  DateTime stamp = resetTime;
  if (backendTakesPart) {
    result.pendingCloudReset = true;
    if (online) {
      try {
        co_await services_.cloud.deleteAllUserData(owner);
        const std::optional<DateTime> recorded = co_await services_.cloud.markResetAt(owner);
        stamp = recorded.value_or(DateTime::now().toUtc());
        result = ResetAllDataResult{.cloudReset = true, .pendingCloudReset = false};
      } catch (const std::exception&) {
        // The next sync of the owner carries the backend part out.
      }
    }
  }

  const WriteTurn turn = co_await services_.writes.acquire();
  services_.fence.raise();
  wipeLocalData(owner, result, resetTime, stamp);
  co_return result;
}

Task<> ResetAllData::waitForRunningSync() {
  for (int poll = 0; poll < kSyncPolls && services_.syncActivity.isSyncing(); ++poll) co_await delay(kSyncPollInterval);
}

void ResetAllData::wipeLocalData(const QString& owner, const ResetAllDataResult& result, const DateTime& resetTime,
                                 const DateTime& stamp) {
  AppState& state = services_.state;
  LocalStorageService& store = state.storage();
  try {
    store.transaction([&] {
      QStringList keys = sync_keys::progressKeys(owner);
      keys << sync_keys::pendingCloudReset(owner) << sync_keys::resetFollowed(owner) << sync_keys::resetSeen(owner);
      store.clearOwnerData(owner, keys);
      // The guest's id settings and "offline_mode" are not the owner's data: they stay, so a
      // guest session goes on under the same id.
      if (owner.isEmpty()) return;
      if (result.pendingCloudReset)
        store.saveAppSetting(sync_keys::pendingCloudReset(owner), resetTime.toUtcIso8601String());
      store.saveAppSetting(sync_keys::cursor(owner), stamp.toUtcIso8601String());
      // This device has followed its own reset: with no reset marker seen, its next sync takes the
      // backend's marker (this reset's) as seen and does not wipe again.
    });
  } catch (const std::exception& error) {
    throw AppError(QStringLiteral("Failed to reset data: ") + errorText(error));
  }
  store.setScope(owner.isEmpty() ? std::nullopt : std::optional<QString>(owner));
  state.clearAllCaches(true);
}
