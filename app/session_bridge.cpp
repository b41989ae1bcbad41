/*
 * Connects the business state, the sync and the sign-in flow by forwarding each question or
 * command to a service held by reference. Work the caller may have to wait for comes back as a
 * task, while the realtime starts, the slot claim and the heartbeat go to spawn and run on after
 * the call returns. The user ids are read from the auth service on each call, so they follow a
 * change of session.
 */
#include "session_bridge.h"

#include "access/device_slot_realtime_service.h"
#include "access/permission_realtime_service.h"
#include "access/sign_in_service.h"
#include "access/user_onboarding_service.h"
#include "async/spawn.h"
#include "remote/online_check.h"
#include "state/app_state.h"

// Outside a QR session there is none. Within one, the token's user id wins and the current
// account's uid is only the fallback.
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

// The steps run strictly in turn: stockFollowsTakes starts only once the staff sales' stock has
// been applied.
Task<> AppStateSyncHooks::applyStaffSaleStock() {
  co_await state_.saleOperations.applyStaffSaleStock();
  co_await state_.stock.stockFollowsTakes();
}

// Passing true resets the in-memory settings values as well as the lists.
void AppStateSyncHooks::clearAllCaches() { state_.clearAllCaches(true); }

Task<> SignInOwnerReauthentication::signInAgain(QString email, QString password) {
  co_await signIn_.signInWithEmailAndPassword(std::move(email), std::move(password));
}

Task<> ConnectedSessionPeers::onboardUser(QString email, QString userId) {
  co_await services_.onboarding.onboardUser(std::move(email), std::move(userId));
}

void ConnectedSessionPeers::startPermissionRealtime(const QString& ownerUid) {
  spawn(services_.permissionRealtime.start(ownerUid));
}

void ConnectedSessionPeers::claimDeviceSlot(const QString& ownerUid, const QString& userId) {
  spawn(services_.deviceSlots.claimOnLogin(ownerUid, userId));
}

void ConnectedSessionPeers::startDeviceSlotRealtime(const QString& userId) {
  spawn(services_.deviceSlotRealtime.start(userId));
}

Task<> ConnectedSessionPeers::stopPermissionRealtime() { return services_.permissionRealtime.stop(); }

Task<> ConnectedSessionPeers::stopDeviceSlotRealtime() { return services_.deviceSlotRealtime.stop(); }

Task<> ConnectedSessionPeers::releaseDeviceSlot() { co_await services_.deviceSlots.releaseOnSignOut(); }

// A value is the name of a read-only slot state; any other state gives none.
std::optional<QString> SessionBridge::revokedDeviceSlot() const {
  const DeviceSlotState& state = slotService_.state();
  return isReadOnlySlot(state) ? std::optional<QString>(slotStateName(state)) : std::nullopt;
}

void DeviceSlotHeartbeat::startHeartbeat() { spawn(slotService_.heartbeat()); }
