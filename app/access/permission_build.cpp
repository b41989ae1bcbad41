/*
 * Works out which permission keys a session holds, with a version number for them. The owner's
 * path starts from the full catalogue and survives a store that cannot be read; the member's path
 * gathers grants and denials and has effectivePermissions() merge them. Both finish in
 * withResolvedAccesses(), except that a member without a usable user or role returns earlier with
 * no key.
 */
#include "access/permission_build.h"

#include "access/default_roles.h"
#include "access/permission_keys.h"
#include "access/permission_modules.h"
#include "store/access_store.h"

#include <exception>

namespace {

constexpr std::int64_t kVersionBase = 1'000'000;

// Turns a failed read into none. `read` must return an optional, since its return type is also
// this function's.
template <class F>
auto readOrNone(F&& read) -> decltype(read()) {
  try {
    return read();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Must run last: it derives the module accesses and the combined version from fields filled
// before.
BuiltPermissions withResolvedAccesses(BuiltPermissions built) {
  built.moduleAccesses = PermissionModules::resolveModuleAccesses(built.permissions);
  built.version = combinedPermissionVersion(built.rolePermissionVersion, built.userPermissionVersion);
  return built;
}

}  // namespace

std::int64_t combinedPermissionVersion(std::int64_t rolePermissionVersion, std::int64_t userPermissionVersion) {
  // In C++ the remainder of a negative number is negative, so the base is added and the remainder
  // taken again: -1 becomes 999,999. Role version 3 with user version 5 gives 3,000,005.
  const std::int64_t userPart = ((userPermissionVersion % kVersionBase) + kVersionBase) % kVersionBase;
  // Wraps instead of overflowing for a version no backend column can hold.
  return std::int64_t(std::uint64_t(rolePermissionVersion) * std::uint64_t(kVersionBase) + std::uint64_t(userPart));
}

PermissionSet effectivePermissions(const PermissionSet& granted, const PermissionSet& denied) {
  using namespace PermissionModules;
  PermissionSet effective = granted;
  effective.insertAll(expandCreateImplications(granted));
  effective.insertAll(resolveModuleAccesses(granted));
  effective.insertAll(expandModuleAccesses(explicitModuleAccesses(granted)));
  // Denials are taken out after all additions, so a denied key goes even when an implication or a
  // module brought it in.
  PermissionSet removed = denied;
  removed.insertAll(expandModuleAccesses(explicitModuleAccesses(denied)));
  effective.removeAll(removed);
  return effective;
}

BuiltPermissions buildOwnerPermissions(AccessStore& store, const QString& userId) {
  BuiltPermissions built;
  built.permissions = PermissionSet(PermissionKeys::fullPermissionKeys());
  const std::optional<AppUser> user = readOrNone([&] { return store.getAppUserById(userId); });
  const std::optional<Role> role =
      user ? readOrNone([&] { return store.getRoleById(user->roleId); }) : std::optional<Role>();
  // With neither record readable the versions are 1 and 0, which combine to 1,000,000.
  built.rolePermissionVersion = role ? role->permissionVersion : 1;
  built.userPermissionVersion = user ? user->permissionVersion : 0;
  if (user) built.roleId = user->roleId;
  return withResolvedAccesses(std::move(built));
}

BuiltPermissions buildMemberPermissions(AccessStore& store, const QString& userId) {
  BuiltPermissions built;
  const std::optional<AppUser> user = store.getAppUserById(userId);
  if (!user) return built;
  built.roleId = user->roleId;
  built.userPermissionVersion = user->permissionVersion;
  // For an inactive user the role is not read; the role id and user version set above stay in the
  // result.
  const std::optional<Role> role = user->isActive ? store.getRoleById(user->roleId) : std::nullopt;
  if (!role) return built;  // no key, version 0

  PermissionSet granted;
  for (const RolePermission& link : store.loadRolePermissions(role->roleId))
    if (!link.permissionName.isEmpty()) granted.insert(link.permissionName);
  // The standard lists stand in only for a role without any link of its own.
  const QString lowerName = role->name.toLower();
  // Decided before the overrides are read, so a grant made to the user alone does not suppress the
  // standard list.
  if (granted.isEmpty() && !lowerName.isEmpty())
    granted = PermissionSet(DefaultRoles::getPermissionsForRole(lowerName));

  PermissionSet denied;
  // A key with both an allowing and a denying row lands in both sets, and the denial wins in the
  // merge.
  for (const UserPermissionOverride& o : store.loadUserOverrides(userId)) {
    if (o.permissionName.isEmpty()) continue;
    (o.allowed ? granted : denied).insert(o.permissionName);
  }
  built.permissions = effectivePermissions(granted, denied);
  built.rolePermissionVersion = role->permissionVersion;
  return withResolvedAccesses(std::move(built));
}
