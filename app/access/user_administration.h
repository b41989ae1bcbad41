#pragma once

// The owner's administration of the account's users: the list with their roles, a user's role and
// active flag, and the user's per-permission overrides. Every change is stored locally first, in
// one transaction, then sent to the backend; a backend that refuses or cannot be reached leaves
// the local change for the next synchronisation to push. Every change of a user's role, active
// flag or overrides raises that user's permission version by one, which is what the user's own
// session compares to rebuild its permissions.
//
// Each change checks "admin.manage_users" at the moment it runs (the right may have been withdrawn
// while a page was open) and fails with kNoPermission without writing. Refusals are
// UserAccessRefusal. The role and the active
// flag of the account owner's own user, and of the acting session's user, are never changed here:
// a session that demoted or deactivated itself would lose every right mid-session, and an owner
// whose own row is inactive would lock the account out. Such a change fails with kOwnAccess.
//
// UI thread only; the store must be bound to the owner.

#include "access/override_choices.h"
#include "async/task.h"
#include "base/errors.h"
#include "records/app_user.h"
#include "records/role.h"
#include "records/user_permission_override.h"

#include <QList>
#include <QString>
#include <functional>

class AccessFunctions;
class AuthService;
class LocalStorageService;
class PermissionService;

// A change the administration refuses before writing anything; its message is shown as it is.
class UserAccessRefusal : public StateError {
public:
  using StateError::StateError;
};

class UserAdministration {
public:
  static inline const QString kNoPermission = QStringLiteral("You no longer have permission to manage users.");
  static inline const QString kOwnAccess =
      QStringLiteral("Your own account keeps its role and stays active: ask another administrator.");
  static inline const QString kOwnerAccess = QStringLiteral("The account owner keeps every right and stays active.");
  static inline const QString kMissingOwner = QStringLiteral("Missing owner scope.");
  static inline const QString kUserGone = QStringLiteral("This user no longer exists.");
  static inline const QString kRoleGone = QStringLiteral("This role no longer exists.");

  // Every member must outlive the service; `startSync` starts a synchronisation of the owner
  // without waiting for it.
  struct Services {
    LocalStorageService& store;
    const PermissionService& permissions;
    const AuthService& auth;
    AccessFunctions& functions;
    std::function<void(const QString& ownerUid)> startSync;
  };

  explicit UserAdministration(Services services) : s_(std::move(services)) {}

  // The owner's live users ordered by display name, every live role, and the roles that may be
  // assigned. Read failures reach the caller.
  struct Listing {
    QList<AppUser> users;
    QList<Role> roles;
    QList<Role> assignableRoles;
  };
  Listing load() const;

  // Fails with kNoPermission unless the session holds "admin.manage_users".
  void ensureCanManageUsers() const;
  // Why the role and active flag of `user` may not be changed by this session, or empty.
  QString accessLockOf(const AppUser& user) const;

  // The answers of the changes: true when the backend took the change (or there is no account to
  // send it to), false when only the local store holds it.
  Task<bool> setActive(QString userId, bool active);
  // Nothing is written when the user already has the role (answers true).
  Task<bool> assignRole(QString userId, QString roleId);

  // The user's live overrides.
  QList<UserPermissionOverride> loadOverrides(const QString& userId) const;
  // Replaces the user's overrides with the rows `choices` make: every live override of the user is
  // soft-deleted, the granted and denied keys stored live again (a kept key keeps its row), and
  // the user's version raised, all in one transaction, so a failure leaves every earlier override
  // (denials too) in force.
  Task<bool> saveOverrides(QString userId, OverrideChoices choices);

private:
  AppUser liveUser(const QString& userId) const;
  void ensureMayChangeAccess(const AppUser& user) const;
  // Stores the user with its version raised, then sends the change; answers as above.
  Task<bool> storeAndSend(AppUser user, std::optional<QString> roleId, std::optional<bool> active);

  Services s_;
};
