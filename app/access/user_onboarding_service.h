#pragma once

// Makes sure, at every owner sign-in and session restore, that the owner's local access data can
// describe the owner: the three default roles under the ids every device derives alike, one role
// per name (roles of one name made apart are merged), and the owner's own user holding the admin
// role. Everything is written locally; only the merge calls the backend directly, and the next
// sync sends the rest. UI thread only.

#include "async/task.h"
#include "records/app_user.h"
#include "records/role.h"

#include <QString>
#include <functional>
#include <optional>

class AccessFunctions;
class AccessTables;
class LocalStorageService;

class UserOnboardingService {
public:
  struct Services {
    LocalStorageService& store;
    AccessTables& tables;
    AccessFunctions& functions;
    // Whether the guest offline mode is on: nothing is then asked of or sent to the backend.
    std::function<bool()> offlineMode{};
    // Starts a sync of the owner without waiting for it.
    std::function<void(const QString& ownerUid)> startSync{};
  };

  // Every member must outlive the service.
  explicit UserOnboardingService(Services services) : s_(std::move(services)) {}

  // Binds the store to `userId` (the owner is its own tenant), merges same-named roles, makes the
  // default roles and gives the owner's user with the admin role. Never fails: nothing on error.
  Task<std::optional<AppUser>> onboardUser(QString email, QString userId);
  // Merges the owner's live roles of one name (case aside) into the role of the name's
  // deterministic id; gives how many roles were merged away. Never fails: stops at an error.
  Task<int> dedupeDefaultRoles(QString ownerUid);

private:
  Task<std::optional<AppUser>> onboard(QString email, QString userId);
  Role ensureAdminRoleExists();
  Role ensureDefaultRolesExist();
  AppUser ensureUserHasAdminRole(const AppUser& user, const Role& adminRole, const QString& email);
  AppUser createAdminUser(const QString& email, const QString& userId);
  bool maySend() const { return !(s_.offlineMode && s_.offlineMode()); }

  Services s_;
};
