#pragma once

// The composition root's answers to what the business state and the mutation engine ask of the
// signed-in session: read from the auth and permission services.

#include "access/auth_service.h"
#include "access/permission_service.h"
#include "state/state_session.h"
#include "sync/mutation_session.h"
#include "sync/sync_cycle_steps.h"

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

// Stand-ins for the services the backend side does not offer yet: a settings push does nothing,
// the scope has no further settings to load, and the owned-data probe answers "unknown", so
// guest books are never merged on a guess.
class OfflineSyncServices final : public OwnedDataProbe, public SettingsPush, public ScopeSettingsLoader {
public:
  Task<bool> hasAnyOwnedData(QString ownerUid) override;
  Task<> pushSettingsToCloud() override { co_return; }
  Task<> loadScopeSettings() override { co_return; }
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
