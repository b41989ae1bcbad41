#pragma once

// The composition root's answers to what the business state and the mutation engine ask of the
// signed-in session: read from the auth and permission services.

#include "access/app_lock_controller.h"
#include "access/auth_service.h"
#include "access/device_slot_service.h"
#include "access/permission_service.h"
#include "access/session_peers.h"
#include "state/state_session.h"
#include "sync/cloud_reset.h"
#include "sync/mutation_session.h"
#include "sync/slot_heartbeat.h"
#include "sync/sync_cycle_steps.h"
#include "sync/sync_service.h"

class AppState;
class DeviceSlotRealtimeService;
class PermissionRealtimeService;
class SignInService;
class UserOnboardingService;

class SessionBridge final : public StateSession, public MutationSession {
public:
  // The services must outlive the bridge.
  SessionBridge(AuthService& auth, PermissionService& permissions, const DeviceSlotService& slotService)
      : auth_(auth), permissions_(permissions), slotService_(slotService) {}

  std::optional<QString> syncOwnerUid() const override { return auth_.syncOwnerUid(); }
  bool isStaffSession() const override { return auth_.isQrSession(); }
  std::optional<QString> staffUserId() const override;
  std::optional<QString> signedInUserId() const override;
  bool isAuthenticated() const override { return permissions_.state()->isAuthenticated; }
  bool hasPermission(const QString& key) const override { return permissions_.hasPermission(key); }
  void enterGuestSession(const QString& guestOwnerUid) override {
    permissions_.initializeGuestOfflineSession(guestOwnerUid);
  }
  void clearPermissions() override { permissions_.clear(); }
  std::optional<QString> revokedDeviceSlot() const override;

private:
  AuthService& auth_;
  PermissionService& permissions_;
  const DeviceSlotService& slotService_;
};

// Starts the device slot's heartbeat without waiting for it.
class DeviceSlotHeartbeat final : public SlotHeartbeat {
public:
  // `slotService` must outlive this object.
  explicit DeviceSlotHeartbeat(DeviceSlotService& slotService) : slotService_(slotService) {}
  void startHeartbeat() override;

private:
  DeviceSlotService& slotService_;
};

// The app lock's recovery by the account password: a fresh owner sign-in.
class SignInOwnerReauthentication final : public OwnerReauthentication {
public:
  // The service must outlive this object.
  explicit SignInOwnerReauthentication(SignInService& signIn) : signIn_(signIn) {}
  Task<> signInAgain(QString email, QString password) override;

private:
  SignInService& signIn_;
};

// What signing in and out start and stop around the session: onboarding, the permission and
// device-slot listeners and the device slot. Each service must outlive this object; they may be
// built after it (they are used only once a session starts).
class ConnectedSessionPeers final : public SessionPeers {
public:
  struct Services {
    UserOnboardingService& onboarding;
    PermissionRealtimeService& permissionRealtime;
    DeviceSlotService& deviceSlots;
    DeviceSlotRealtimeService& deviceSlotRealtime;
  };
  explicit ConnectedSessionPeers(Services services) : services_(services) {}

  Task<> onboardUser(QString email, QString userId) override;
  void startPermissionRealtime(const QString& ownerUid) override;
  Task<> stopPermissionRealtime() override;
  void claimDeviceSlot(const QString& ownerUid, const QString& userId) override;
  void startDeviceSlotRealtime(const QString& userId) override;
  Task<> stopDeviceSlotRealtime() override;
  Task<> releaseDeviceSlot() override;

private:
  Services services_;
};

// What the reset of all data asks of the sync: whether one runs, and whether the backend can be
// reached (a name lookup of its host, 5 seconds at most).
class SyncServiceActivity final : public SyncActivity {
public:
  // The sync service must outlive this object.
  SyncServiceActivity(const SyncService& sync, QString backendHost)
      : sync_(sync), backendHost_(std::move(backendHost)) {}
  bool isSyncing() const override { return sync_.isSyncing(); }
  Task<bool> isOnline() override;

private:
  const SyncService& sync_;
  QString backendHost_;
};

// Whether an account holds business data, asked of the backend. Without a signed-in account the
// backend refuses the question, and the answer is unknown (thrown), never "no data".
class CloudOwnedDataProbe final : public OwnedDataProbe {
public:
  // `cloud` must outlive the probe.
  explicit CloudOwnedDataProbe(CloudReset& cloud) : cloud_(cloud) {}
  Task<bool> hasAnyOwnedData(QString ownerUid) override { return cloud_.hasAnyOwnedData(std::move(ownerUid)); }

private:
  CloudReset& cloud_;
};

// What a sync asks of the business state, answered by the one AppState.
class AppStateSyncHooks final : public SyncStateHooks {
public:
  // The state must outlive the hooks; it may be built after them (it is only used once a sync runs).
  explicit AppStateSyncHooks(AppState& state) : state_(state) {}
  Task<> refreshLocalState() override;
  Task<> applyStaffSaleStock() override;
  void clearAllCaches() override;

private:
  AppState& state_;
};
