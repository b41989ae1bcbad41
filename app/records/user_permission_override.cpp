/*
 * Builds new permission override records and declares how they are stored. create() fills a record
 * in memory without saving it, and schema() ties the members to stored field names, the backend
 * table and its key column, so renaming a string there changes what is looked up in bodies already
 * written.
 */
#include "records/user_permission_override.h"

#include "base/ids.h"

UserPermissionOverride UserPermissionOverride::create(bool allowed, const QString& ownerUid,
                                                      const QString& permissionId, const QString& permissionName,
                                                      const QString& userId, const std::optional<QString>& reason,
                                                      const std::optional<QString>& overrideIdValue) {
  UserPermissionOverride o;
  // A given key is taken as it is, even when empty; a fresh one is made only for nullopt.
  o.overrideId = overrideIdValue ? *overrideIdValue : newId();
  o.ownerUid = ownerUid;
  o.userId = userId;
  o.permissionId = permissionId;
  o.permissionName = permissionName;
  o.allowed = allowed;
  o.reason = reason;
  o.createdAt = DateTime::now();
  o.updatedAt = DateTime::now();
  return o;
}

const RecordSchema<UserPermissionOverride>& UserPermissionOverride::schema() {
  using O = UserPermissionOverride;
  // Built once, on the first call, and shared by later ones, so callers may keep the reference
  // while the program runs. The key goes to the backend column "id", while the member `id` is
  // declared separately.
  static const auto s =
      RecordSchema<O>("UserPermissionOverride", CollectionKind::access)
          .backend({.table = "user_permission_overrides", .conflictTarget = "id", .dates = RowDates::decodeTime})
          .id(&O::id)
          .key("overrideId", &O::overrideId, {.column = "id", .newIdWhenMissing = true})
          .owner("ownerUid", &O::ownerUid)
          .field("userId", &O::userId, {.indexed = true})
          .field("permissionId", &O::permissionId, {.indexed = true})
          .field("permissionName", &O::permissionName)
          .field("allowed", &O::allowed)
          .field("reason", &O::reason)
          .field("version", &O::version, {.readDefault = 1})
          .createdAt("createdAt", &O::createdAt)
          .updatedAt("updatedAt", &O::updatedAt)
          .deletedFlag("deleted", &O::deleted)
          .field("deletedAt", &O::deletedAt)
          .compositeIndex({QStringLiteral("userId"), QStringLiteral("permissionId"), QStringLiteral("ownerUid")});
  return s;
}
