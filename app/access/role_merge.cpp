// The merge of the owner's roles that share a name, part of onboarding.

#include "access/access_functions.h"
#include "access/access_tables.h"
#include "access/role_ids.h"
#include "access/user_onboarding_service.h"
#include "store/local_storage_service.h"

#include <QDebug>
#include <QSet>
#include <algorithm>

namespace {

// The lower-case name is the group's key; the roles inside keep their own spelling and the order
// they were loaded in.
struct RoleGroup {
  QString lowerName;
  QList<Role> roles;
};

// Live roles grouped by lower-case name, in the order the names first occur; nameless roles
// join no group.
QList<RoleGroup> groupByName(const QList<Role>& roles) {
  QList<RoleGroup> groups;
  for (const Role& role : roles) {
    const QString lower = role.name.toLower();
    if (lower.isEmpty()) continue;
    auto group = std::find_if(groups.begin(), groups.end(), [&](const RoleGroup& g) { return g.lowerName == lower; });
    if (group == groups.end()) {
      groups.append({lower, {role}});
    } else {
      group->roles.append(role);
    }
  }
  return groups;
}

// Copies one permission onto the keeper, saved locally and (when allowed) sent; a failed send is
// left to the next sync.
Task<> grantToKeeper(LocalStorageService* store, AccessTables* tables, bool send, RolePermission source,
                     QString keeperId, QString ownerUid) {
  // A new link is made instead of re-pointing the source, because the source still belongs to a
  // role whose links the caller deletes later.
  RolePermission copy = RolePermission::create(source.permissionId, source.permissionName, keeperId, ownerUid);
  store->upsertRolePermission(copy);
  if (!send) co_return;
  // Caught here because an exception leaving this coroutine would reach the outer catch of
  // dedupeDefaultRoles and end the merge for the remaining roles.
  try {
    const QList<RolePermission> links{copy};
    co_await tables->pushRolePermissions(links);
  } catch (const std::exception& error) {
    qWarning().noquote() << "role merge: sending a permission failed:" << error.what();
  }
}

}  // namespace

// For each name shared by two or more roles, finds or makes a keeper under the deterministic id,
// adds the permissions it lacks, moves the users over and soft-deletes the others. The result
// counts retired roles: three "viewer" roles give 2 when one already has the deterministic id, and
// 3 when the keeper has to be made. After an exception the count reached so far is returned, and
// the steps already done stay done.
Task<int> UserOnboardingService::dedupeDefaultRoles(QString ownerUid) {
  int merged = 0;
  try {
    if (ownerUid.isEmpty()) co_return 0;
    // The loads below take no owner, so the store must be bound to this one first.
    s_.store.setScope(ownerUid);
    const QList<Role> roles = s_.store.loadRoles();
    if (roles.size() < 2) co_return 0;
    const bool send = maySend();
    QList<RoleGroup> groups = groupByName(roles);
    for (RoleGroup& group : groups) {
      if (group.roles.size() < 2) continue;
      QHash<QString, QList<RolePermission>> links;
      // Read before any link is written or deleted, so the choice of the model and the copying
      // below work from the same lists.
      for (const Role& role : group.roles) links.insert(role.roleId, s_.store.loadRolePermissions(role.roleId));
      const QString canonicalId = deterministicRoleId(ownerUid, group.lowerName);

      // A role already under the deterministic id wins even when another holds more permissions,
      // so a repeated merge settles on the same keeper.
      auto keeperAt = std::find_if(group.roles.cbegin(), group.roles.cend(),
                                   [&](const Role& role) { return role.roleId == canonicalId; });
      Role keeper;
      if (keeperAt != group.roles.cend()) {
        keeper = *keeperAt;
      } else {
        // The role with the most permissions, the oldest among equals, gives the keeper its form.
        std::stable_sort(group.roles.begin(), group.roles.end(), [&](const Role& a, const Role& b) {
          // With 5, 7 and 7 permissions the two sevens come first, and the one created earlier
          // leads.
          const qsizetype countA = links.value(a.roleId).size(), countB = links.value(b.roleId).size();
          return countA != countB ? countA > countB : a.createdAt < b.createdAt;
        });
        // The model keeps its old id and stays in the group, so the loop below retires it like the
        // others.
        const Role& model = group.roles.first();
        keeper = Role::create(model.name, model.description, canonicalId);
        keeper.isSystemRole = model.isSystemRole;
        keeper.permissionVersion = model.permissionVersion;
        s_.store.upsertRole(keeper);
        for (const RolePermission& link : links.value(model.roleId))
          co_await grantToKeeper(&s_.store, &s_.tables, send, link, canonicalId, ownerUid);
      }

      // Reread from the store so that links granted just above count too. Names decide: if the
      // keeper has "sales.view" and another role has "sales.view" and "sales.create", only
      // "sales.create" is copied.
      QSet<QString> held;
      for (const RolePermission& link : s_.store.loadRolePermissions(keeper.roleId))
        if (!link.permissionName.isEmpty()) held.insert(link.permissionName);

      for (const Role& role : group.roles) {
        if (role.roleId == keeper.roleId) continue;
        for (const RolePermission& link : links.value(role.roleId)) {
          if (link.permissionName.isEmpty() || held.contains(link.permissionName)) continue;
          held.insert(link.permissionName);
          co_await grantToKeeper(&s_.store, &s_.tables, send, link, keeper.roleId, ownerUid);
        }
        // The role's links may go only now that the keeper has its permissions. A failed remote
        // delete is merely logged, so the users are still moved and the role is still retired.
        s_.store.deleteRolePermissionsForRole(role.roleId);
        if (send) {
          try {
            co_await s_.functions.deleteRolePermissionsForRole(ownerUid, role.roleId);
          } catch (const std::exception& error) {
            qWarning().noquote() << "role merge:" << error.what();
          }
        }
        // Users move before their role is retired, so that none of them is left on a deleted role.
        // The remote calls here and at the soft delete have no catch of their own: a failure there
        // ends the merge through the outer one.
        for (AppUser user : s_.store.loadAppUsers()) {
          if (user.roleId != role.roleId) continue;
          user.roleId = keeper.roleId;
          user.permissionVersion += 1;
          user.updatedAt = DateTime::now();
          s_.store.upsertAppUser(user);
          if (send) co_await s_.functions.updateAppUserAccessAtomic(ownerUid, user.userId, keeper.roleId, std::nullopt);
        }
        Role retired = role;
        retired.deleted = true;
        retired.deletedAt = DateTime::now();
        retired.updatedAt = *retired.deletedAt;
        s_.store.upsertRole(retired);
        if (send) co_await s_.functions.softDeleteRoleAtomic(ownerUid, role.roleId);
        ++merged;
      }
    }
    // The sync hook may be unset, hence the test. It runs once after all groups, and only when
    // something was merged and sending is allowed.
    if (merged > 0 && send && s_.startSync) s_.startSync(ownerUid);
  } catch (const std::exception& error) {
    qWarning().noquote() << "role merge stopped:" << error.what();
  }
  co_return merged;
}
