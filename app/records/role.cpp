/*
 * Builds new roles and declares how a role maps to the backend table. The key set on creation
 * travels as the id column, which is also the upsert's conflict target, so sending a role again
 * under the same key addresses the same row.
 */
#include "records/role.h"

#include "base/ids.h"

Role Role::create(const QString& name, const QString& description, const std::optional<QString>& roleIdValue) {
  Role r;
  // A given key is taken as it stands, even when empty; only nullopt leads to a new one. The owner
  // is left empty here.
  r.roleId = roleIdValue ? *roleIdValue : newId();
  r.name = name;
  r.description = description;
  r.createdAt = DateTime::now();
  r.updatedAt = DateTime::now();
  return r;
}

const RecordSchema<Role>& Role::schema() {
  // Built once, on the first call; later calls share the same object.
  static const auto s = RecordSchema<Role>("Role", CollectionKind::access)
                            .backend({.table = "roles", .conflictTarget = "id", .dates = RowDates::decodeTime})
                            .id(&Role::id)
                            .key("roleId", &Role::roleId, {.column = "id", .newIdWhenMissing = true})
                            .owner("ownerUid", &Role::ownerUid)
                            .field("name", &Role::name, {.indexed = true})
                            .field("description", &Role::description)
                            .field("isSystemRole", &Role::isSystemRole)
                            .field("permissionVersion", &Role::permissionVersion, {.readDefault = 1})
                            .createdAt("createdAt", &Role::createdAt)
                            .updatedAt("updatedAt", &Role::updatedAt)
                            .deletedFlag("deleted", &Role::deleted)
                            .field("deletedAt", &Role::deletedAt)
                            .compositeIndex({QStringLiteral("name"), QStringLiteral("ownerUid")});
  return s;
}
