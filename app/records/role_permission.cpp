#include "records/role_permission.h"

#include "base/ids.h"

RolePermission RolePermission::create(const QString& permissionId, const QString& permissionName, const QString& roleId,
                                      const QString& ownerUid, const std::optional<QString>& rolePermissionIdValue) {
  RolePermission r;
  r.rolePermissionId = rolePermissionIdValue ? *rolePermissionIdValue : newId();
  r.ownerUid = ownerUid;
  r.roleId = roleId;
  r.permissionId = permissionId;
  r.permissionName = permissionName;
  r.createdAt = DateTime::now();
  r.updatedAt = DateTime::now();
  return r;
}

const RecordSchema<RolePermission>& RolePermission::schema() {
  using R = RolePermission;
  static const auto s =
      RecordSchema<R>("RolePermission", CollectionKind::access)
          .id(&R::id)
          .key("rolePermissionId", &R::rolePermissionId)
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
