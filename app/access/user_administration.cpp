/*
 * Lists the account's users and applies changes to their role, active flag and overrides. Each
 * change checks the right to manage users, then reads the user afresh from the store, so a stale
 * row on a page is not written back. Role and flag changes also pass the access lock and share one
 * path that stores the row and sends it. Overrides have their own path, which swaps the whole set
 * in a transaction before the backend is called. Refusals are thrown before the first write.
 */
#include "access/user_administration.h"

#include "access/access_functions.h"
#include "access/auth_service.h"
#include "access/permission_keys.h"
#include "access/permission_service.h"
#include "access/user_access_rules.h"
#include "store/local_storage_service.h"

UserAdministration::Listing UserAdministration::load() const {
  Listing listing;
  listing.users = UserAccessRules::sortedByDisplayName(s_.store.loadAppUsers());
  listing.roles = s_.store.loadRoles();
  listing.assignableRoles = UserAccessRules::assignableRoles(listing.roles);
  return listing;
}

void UserAdministration::ensureCanManageUsers() const {
  if (!s_.permissions.hasPermission(PermissionKeys::kAdminManageUsers)) throw UserAccessRefusal(kNoPermission);
}

QString UserAdministration::accessLockOf(const AppUser& user) const {
  // The signed-in user may be null, and the permission service may hold another id than the
  // sign-in; a match with either makes this the session's own user. This test runs first, so an
  // owner changing their own row gets kOwnAccess and not kOwnerAccess.
  const AuthUserPtr& signedIn = s_.auth.currentUser();
  const bool acting = user.userId == s_.permissions.userId() || (signedIn && user.userId == signedIn->uid);
  if (acting) return kOwnAccess;
  const bool owner = user.userId == user.ownerUid || user.userId == s_.auth.syncOwnerUid() ||
                     user.userId == s_.store.currentOwnerUid();
  return owner ? kOwnerAccess : QString();
}

void UserAdministration::ensureMayChangeAccess(const AppUser& user) const {
  const QString lock = accessLockOf(user);
  if (!lock.isEmpty()) throw UserAccessRefusal(lock);
}

AppUser UserAdministration::liveUser(const QString& userId) const {
  std::optional<AppUser> user = s_.store.getAppUserById(userId);
  if (!user || user->deleted) throw UserAccessRefusal(kUserGone);
  return *user;
}

Task<bool> UserAdministration::setActive(QString userId, bool active) {
  ensureCanManageUsers();
  const AppUser user = liveUser(userId);
  ensureMayChangeAccess(user);
  co_return co_await storeAndSend(user, std::nullopt, active);
}

Task<bool> UserAdministration::assignRole(QString userId, QString roleId) {
  ensureCanManageUsers();
  const AppUser user = liveUser(userId);
  ensureMayChangeAccess(user);
  // The same role ends here, before the role is looked up, so the version stays as it is and
  // nothing is sent.
  if (user.roleId == roleId) co_return true;
  const std::optional<Role> role = s_.store.getRoleById(roleId);
  if (!role || role->deleted) throw UserAccessRefusal(kRoleGone);
  co_return co_await storeAndSend(user, roleId, std::nullopt);
}

// An empty optional leaves that field of the row alone and is passed on to the backend as empty,
// so one call can change either field without touching the other.
Task<bool> UserAdministration::storeAndSend(AppUser user, std::optional<QString> roleId, std::optional<bool> active) {
  if (roleId) user.roleId = *roleId;
  if (active) user.isActive = *active;
  user.permissionVersion += 1;
  user.updatedAt = DateTime::now();
  s_.store.upsertAppUser(user);

  const std::optional<QString> ownerUid = s_.auth.syncOwnerUid();
  if (!ownerUid) co_return true;  // no account to send it to: the local change is the change
  const bool accepted = co_await s_.functions.updateAppUserAccessAtomic(*ownerUid, user.userId, roleId, active);
  // Started after a refusal too, unlike in saveOverrides(), where only an accepted change starts
  // one.
  s_.startSync(*ownerUid);
  co_return accepted;
}

QList<UserPermissionOverride> UserAdministration::loadOverrides(const QString& userId) const {
  return s_.store.loadUserOverrides(userId);
}

Task<bool> UserAdministration::saveOverrides(QString userId, OverrideChoices choices) {
  ensureCanManageUsers();
  AppUser user = liveUser(userId);
  // The user's own owner uid is used only when the session has none to sync for; a blank one from
  // the session does not fall back and is refused below.
  const QString ownerUid = s_.auth.syncOwnerUid().value_or(user.ownerUid).trimmed();
  if (ownerUid.isEmpty()) throw UserAccessRefusal(kMissingOwner);

  const DateTime now = DateTime::now();
  // Every live row of the user, duplicates of one key included: a row left live would still
  // grant or deny after the save.
  QList<UserPermissionOverride> stored = s_.store.loadUserOverrides(userId);
  // Worked out before the loop below marks the stored rows deleted, because it needs them as they
  // are in force now.
  const QList<UserPermissionOverride> replacement =
      OverrideRules::replacementRows(choices, stored, userId, ownerUid, now);
  s_.store.transaction([&] {
    for (UserPermissionOverride& row : stored) {
      row.deleted = true;
      row.deletedAt = now;
      row.updatedAt = now;
      s_.store.upsertUserOverride(row);
    }
    // Must follow the deletions: a kept key reuses its row, so in the other order the row just
    // stored live would be deleted again.
    for (UserPermissionOverride row : replacement) s_.store.upsertUserOverride(row);
    user.permissionVersion += 1;
    user.updatedAt = now;
    s_.store.upsertAppUser(user);
  });

  const bool accepted = co_await s_.functions.replaceUserPermissionOverridesAtomic(replacement, ownerUid, userId);
  if (accepted) s_.startSync(ownerUid);
  co_return accepted;
}
