#include "session_bridge.h"

#include "async/spawn.h"
#include "remote/online_check.h"
#include "state/app_state.h"

std::optional<QString> SessionBridge::staffUserId() const {
  if (!auth_.isQrSession()) return std::nullopt;
  if (auth_.tokenUserId()) return auth_.tokenUserId();
  const AuthUserPtr& user = auth_.currentUser();
  return user ? std::optional<QString>(user->uid) : std::nullopt;
}

std::optional<QString> SessionBridge::signedInUserId() const {
  const AuthUserPtr& user = auth_.currentUser();
  return user ? std::optional<QString>(user->uid) : std::nullopt;
}

Task<bool> SyncServiceActivity::isOnline() { return lookupSucceeds(backendHost_, std::chrono::seconds(5)); }

Task<> AppStateSyncHooks::refreshLocalState() { return state_.refreshLocalState(); }

void AppStateSyncHooks::clearAllCaches() { state_.clearAllCaches(true); }

std::optional<QString> SessionBridge::revokedDeviceSlot() const {
  const DeviceSlotState& state = slotService_.state();
  return isReadOnlySlot(state) ? std::optional<QString>(slotStateName(state)) : std::nullopt;
}

void DeviceSlotHeartbeat::startHeartbeat() { spawn(slotService_.heartbeat()); }
