/*
 * Builds the links that grant a permission to a role and declares their backend form. The key
 * travels as the id column, but the upsert matches on owner, role and permission, so two links
 * created separately for the same three values conflict even though their keys differ.
 */
#include "records/role_permission.h"

#include "base/ids.h"

RolePermission RolePermission::create(const QString& permissionId, const QString& permissionName, const QString& roleId,
                                      const QString& ownerUid, const std::optional<QString>& rolePermissionIdValue) {
  RolePermission r;
  r.rolePermissionId = rolePermissionIdValue ? *rolePermissionIdValue : newId();
  // Part of the conflict target: a link left with the default empty owner does not match the same
  // grant under a named owner.
  r.ownerUid = ownerUid;
  r.roleId = roleId;
  r.permissionId = permissionId;
  r.permissionName = permissionName;
  // The clock is read twice, so updatedAt can differ slightly from createdAt.
  r.createdAt = DateTime::now();
  r.updatedAt = DateTime::now();
  return r;
}

const RecordSchema<RolePermission>& RolePermission::schema() {
  using R = RolePermission;
  static const auto s =
      RecordSchema<R>("RolePermission", CollectionKind::access)
          // One link per owner, role and definition.
          .backend({.table = "role_permissions",
                    .conflictTarget = "owner_uid,role_id,permission_id",
                    .dates = RowDates::decodeTime})
          .id(&R::id)
          .key("rolePermissionId", &R::rolePermissionId, {.column = "id", .newIdWhenMissing = true})
          .owner("ownerUid", &R::ownerUid)
          .field("roleId", &R::roleId, {.indexed = true})
          .field("permissionId", &R::permissionId, {.indexed = true})
          .field("permissionName", &R::permissionName)
          .createdAt("createdAt", &R::createdAt)
          .updatedAt("updatedAt", &R::updatedAt)
          .deletedFlag("deleted", &R::deleted)
          .field("deletedAt", &R::deletedAt)
          .compositeIndex({QStringLiteral("roleId"), QStringLiteral("permissionId"), QStringLiteral("ownerUid")});
  return s;
}
