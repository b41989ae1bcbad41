#pragma once

// The composition root's answers to what the business state and the mutation engine ask of the
// signed-in session: read from the auth and permission services.

#include "access/auth_service.h"
#include "access/permission_service.h"
#include "state/state_session.h"
#include "sync/cloud_reset.h"
#include "sync/mutation_session.h"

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

// Stand-ins for the services the sync service will offer. Until it exists, a requested sync does
// nothing, no sync ever runs, and the scope has no further settings to load. Whether the backend
// can be reached is a name lookup of its host (5 seconds at most).
class OfflineSyncServices final : public SyncRequests, public ScopeSettingsLoader, public SyncActivity {
public:
  explicit OfflineSyncServices(QString backendHost) : backendHost_(std::move(backendHost)) {}

  void requestSync(const QString&) override {}
  Task<> loadScopeSettings() override { co_return; }
  bool isSyncing() const override { return false; }
  Task<bool> isOnline() override;

private:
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
