#pragma once

// The composition root's answers to what the business state and the mutation engine ask of the
// signed-in session: read from the auth and permission services.

#include "access/app_lock_controller.h"
#include "access/auth_service.h"
#include "access/permission_service.h"
#include "state/state_session.h"
#include "sync/cloud_reset.h"
#include "sync/mutation_session.h"
#include "sync/sync_cycle_steps.h"
#include "sync/sync_service.h"

class AppState;

class SessionBridge final : public StateSession, public MutationSession {
public:
  // Both services must outlive the bridge.
  SessionBridge(AuthService& auth, PermissionService& permissions) : auth_(auth), permissions_(permissions) {}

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
  // Device slots are not claimed yet, so no other device can hold this one's slot.
  std::optional<QString> revokedDeviceSlot() const override { return std::nullopt; }

private:
  AuthService& auth_;
  PermissionService& permissions_;
};

// The owner sign-in is not wired into the services yet, so the lock screen's cloud reset cannot
// check a password: it is refused with a message, never taken as accepted.
class UnavailableOwnerReauthentication final : public OwnerReauthentication {
public:
  Task<> signInAgain(QString email, QString password) override;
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
  void clearAllCaches() override;

private:
  AppState& state_;
};
