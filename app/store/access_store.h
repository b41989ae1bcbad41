#pragma once

#include "store/skipped_row.h"
#include "store/sync_row_selection.h"
#include "records/app_user.h"
#include "records/cached_permissions.h"
#include "records/permission.h"
#include "records/qr_login_token.h"
#include "records/role.h"
#include "records/role_permission.h"
#include "records/user_permission_override.h"
#include "base/date_time.h"

#include <QList>
#include <QString>
#include <optional>

class StoreCore;

// Roles, app users, permission definitions, role-permission links, per-user overrides, staff
// credentials and cached permission sets. Each collection holds the rows of all owners under
// one key index, told apart by `ownerUid`; the loads return the bound owner's rows. Access
// records carry no audit fields.
class AccessStore {
public:
  explicit AccessStore(StoreCore& core);

  // ---- Owner-scoped reads (live rows, local-id order) ----
  std::optional<Role> getRoleById(const QString& roleId);
  std::optional<AppUser> getAppUserById(const QString& userId);
  QList<Role> loadRoles();
  QList<AppUser> loadAppUsers();
  QList<Permission> loadPermissions();
  QList<RolePermission> loadRolePermissions(const QString& roleId);
  QList<UserPermissionOverride> loadUserOverrides(const QString& userId);
  // Every credential of the owner: expired, used and revoked ones too.
  QList<QRLoginToken> loadQRLoginTokens();
  std::optional<QRLoginToken> getQRLoginTokenById(const QString& tokenId);

  // ---- Sync loads: the bound owner's rows that `rows` selects, tombstones too ----
  QList<UserPermissionOverride> loadAllUserOverridesForSync(const SyncRowSelection& rows);
  QList<RolePermission> loadAllRolePermissionsForSync(const SyncRowSelection& rows);
  QList<AppUser> loadAllAppUsersForSync(const SyncRowSelection& rows);
  QList<Role> loadAllRolesForSync(const SyncRowSelection& rows);
  // Only the bound owner's credentials: another owner's credentials kept on this device are
  // never handed to a push.
  QList<QRLoginToken> loadAllQRLoginTokensForSync(const SyncRowSelection& rows);

  // ---- Merges of pulled rows ----
  // Newer wins by `userId`; the pulled owner is kept, so no bound owner is needed.
  SkippedRows saveAppUsers(QList<AppUser>& rows);
  // Tombstone wins by `rolePermissionId`, under the bound owner.
  SkippedRows saveRolePermissions(QList<RolePermission>& rows);
  // Written as they come, owners unchanged.
  SkippedRows saveUserOverrides(QList<UserPermissionOverride>& rows);
  // By `tokenId`, row by row in one transaction: a pulled credential without real text keeps
  // the real text stored here (else gets its redacted form), a higher stored use count is kept
  // with its `usedBy` and `usedAt`, and a blank pulled owner becomes the bound owner.
  SkippedRows saveQRTokens(QList<QRLoginToken>& rows);

  // ---- Local writes: the bound owner, then a put by key ----
  void upsertRole(Role& role);
  void upsertAppUser(AppUser& user);
  void upsertPermission(Permission& permission);
  void upsertRolePermission(RolePermission& link);
  void upsertUserOverride(UserPermissionOverride& override_);
  void upsertQRLoginToken(QRLoginToken& token);
  void cachePermissions(CachedPermissions& cached);

  // Soft-deletes the bound owner's live links of the role, all at one time; no write when none.
  void deleteRolePermissionsForRole(const QString& roleId);

protected:
  StoreCore& core_;

private:
  template <class R>
  void upsertOne(R& record);
};
