/*
 * Builds and holds the permissions of one session. initializeSession fixes the user and the owner
 * scope, binds the store, runs the owner or member build, adopts the result and publishes it.
 * isTenantOwner chooses both the build and the answer to a failed one, and it reads the user,
 * scope and guest fields, so these must be set first. adopt runs before an authenticated state is
 * published, so a listener that calls hasPermission finds the set it was told about.
 * reloadIfChanged compares what adopt remembered with the stored records and starts the session
 * anew on a difference.
 */
#include "access/permission_service.h"

#include "access/auth_service.h"
#include "access/permission_keys.h"
#include "access/permission_modules.h"
#include "base/errors.h"
#include "store/local_storage_service.h"

#include <QtGlobal>
#include <algorithm>
#include <exception>

PermissionService::PermissionService(LocalStorageService& store, const AuthService& auth)
    : store_(store), auth_(auth) {}

bool PermissionService::isTenantOwner() const {
  if (isGuestOffline_) return false;
  if (auth_.isQRUser()) return false;
  return userId_ && !userId_->isEmpty() && userId_ == scopeOwnerUid_;
}

void PermissionService::initializeSession(const QString& userId) {
  // Copied first, because clear() empties both sets and the loading state still has to show them.
  const PermissionSet previousPermissions = permissions_;
  const PermissionSet previousModuleAccesses = moduleAccesses_;
  clear();
  userId_ = userId;
  // Without a sync owner the user becomes its own scope, which makes isTenantOwner() true unless
  // this is a QR session. User "B" under owner "A" takes the member build.
  scopeOwnerUid_ = auth_.syncOwnerUid().value_or(userId);
  store_.setScope(scopeOwnerUid_);
  // The state carries the previous keys, but permissions_ is already empty, so hasPermission
  // answers false until the build is adopted.
  publish(PermissionState::loading(previousPermissions, previousModuleAccesses, userId));

  BuiltPermissions built;
  try {
    built = isTenantOwner() ? buildOwnerPermissions(store_, userId) : buildMemberPermissions(store_, userId);
  } catch (const std::exception& error) {
    const bool owner = isTenantOwner();
    BuiltPermissions fallback;
    if (owner) {
      fallback.permissions = PermissionSet(PermissionKeys::fullPermissionKeys());
      fallback.moduleAccesses = PermissionModules::resolveModuleAccesses(fallback.permissions);
    }
    // The fallback carries no role id, so for a member the next reloadIfChanged sees a different
    // role and tries the build again. An owner already holds the full set and is not rebuilt.
    adopt(fallback);
    publish(PermissionState::authenticated(
        permissions_, moduleAccesses_, userId, 0,
        owner ? std::nullopt
              : std::optional<QString>(QStringLiteral("Failed to load permissions: ") + errorText(error))));
    return;
  }
  adopt(built);
  publish(PermissionState::authenticated(permissions_, moduleAccesses_, userId, version_));
  // Nothing reads the cache back: a failed write must not take away a set that was built
  // correctly, so it is reported and the session keeps its keys.
  try {
    cacheResolvedPermissions(userId, built);
  } catch (const std::exception& error) {
    qWarning("PermissionService: could not cache the permissions: %s", qUtf8Printable(errorText(error)));
  }
}

bool PermissionService::reloadIfChanged() {
  if (isGuestOffline_ || !userId_) return false;
  std::optional<QString> scope = scopeOwnerUid_;
  if (!scope) scope = auth_.syncOwnerUid();
  if (!scope) scope = userId_;
  store_.setScope(scope);
  // A copy is needed: initializeSession takes a reference and its clear() resets userId_ before
  // the value is last used.
  const QString userId = *userId_;
  if (isTenantOwner()) {
    // An owner is not compared by role or version; one key missing from the full list is enough to
    // rebuild.
    if (std::ranges::all_of(PermissionKeys::fullPermissionKeys(),
                            [this](const QString& key) { return permissions_.contains(key); }))
      return false;
    initializeSession(userId);
    return true;
  }
  const std::optional<AppUser> user = store_.getAppUserById(userId);
  // A missing user, an inactive user and a missing role all end as an empty role, so one test
  // below ends the session for all three.
  const std::optional<Role> role = user && user->isActive ? store_.getRoleById(user->roleId) : std::nullopt;
  if (!role) {
    clear();
    return true;
  }
  // Any difference counts, not just a higher number: a role held at version 3 and stored at 4
  // rebuilds, and so would 2.
  if (std::optional<QString>(user->roleId) != roleId_ || role->permissionVersion != rolePermissionVersion_ ||
      user->permissionVersion != userPermissionVersion_) {
    initializeSession(userId);
    return true;
  }
  return false;
}

// Publishes last, so listeners already find no user and no keys.
void PermissionService::clear() {
  adopt(BuiltPermissions{});
  userId_.reset();
  scopeOwnerUid_.reset();
  isGuestOffline_ = false;
  publish(PermissionState::unauthenticated());
}

void PermissionService::initializeGuestOfflineSession(const QString& name) {
  const QString trimmed = name.trimmed();
  clear();
  if (trimmed.isEmpty()) return;
  // User and scope are equal below, so without this flag isTenantOwner() could take the guest for
  // an account owner.
  isGuestOffline_ = true;
  userId_ = trimmed;
  scopeOwnerUid_ = trimmed;
  store_.setScope(trimmed);
  BuiltPermissions offline;
  offline.permissions = PermissionModules::offlineBusinessPermissions();
  offline.moduleAccesses = PermissionModules::resolveModuleAccesses(offline.permissions);
  adopt(offline);
  publish(PermissionState::authenticated(permissions_, moduleAccesses_, trimmed, 0, std::nullopt, true));
}

void PermissionService::adopt(const BuiltPermissions& built) {
  permissions_ = built.permissions;
  moduleAccesses_ = built.moduleAccesses;
  version_ = built.version;
  roleId_ = built.roleId;
  rolePermissionVersion_ = built.rolePermissionVersion;
  userPermissionVersion_ = built.userPermissionVersion;
}

void PermissionService::cacheResolvedPermissions(const QString& userId, const BuiltPermissions& built) {
  const QString owner = scopeOwnerUid_.value_or(QString()).trimmed();
  if (owner.isEmpty()) return;
  // Sorts a copy: the set keeps its insertion order, and equal members give the same cached list
  // however they were added.
  QList<QString> sorted = built.permissions.keys();
  std::sort(sorted.begin(), sorted.end());  // by UTF-16 code unit
  CachedPermissions row = CachedPermissions::create(userId, owner, sorted, built.roleId, built.version, false);
  store_.cachePermissions(row);
}
