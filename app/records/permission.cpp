/*
 * Creates permission definitions and declares their stored form. Name, resource and action are
 * three independent texts: nothing here derives one from another, so the caller must keep a name
 * such as "sales.create" in step with resource "sales" and action "create".
 */
#include "records/permission.h"

#include "base/ids.h"

Permission Permission::create(const QString& action, const QString& description, const QString& name,
                              const QString& ownerUid, const QString& resource,
                              const std::optional<QString>& permissionIdValue) {
  // Five neighbouring parameters have the same type and do not follow the order of the fields, so
  // swapped arguments still compile; check the order at each call.
  Permission p;
  p.permissionId = permissionIdValue ? *permissionIdValue : newId();
  p.ownerUid = ownerUid;
  p.name = name;
  p.description = description;
  p.resource = resource;
  p.action = action;
  p.createdAt = DateTime::now();
  p.updatedAt = DateTime::now();
  return p;
}

const RecordSchema<Permission>& Permission::schema() {
  // The row column "id" carries the text key `permissionId`, not the numeric member `id`. It is
  // also the conflict target, so the column name and the target have to change together.
  static const auto s = RecordSchema<Permission>("Permission", CollectionKind::access)
                            .backend({.table = "permissions", .conflictTarget = "id", .dates = RowDates::decodeTime})
                            .id(&Permission::id)
                            .key("permissionId", &Permission::permissionId, {.column = "id", .newIdWhenMissing = true})
                            .owner("ownerUid", &Permission::ownerUid)
                            .field("name", &Permission::name, {.indexed = true})
                            .field("description", &Permission::description)
                            .field("resource", &Permission::resource)
                            .field("action", &Permission::action)
                            .createdAt("createdAt", &Permission::createdAt)
                            .updatedAt("updatedAt", &Permission::updatedAt)
                            .deletedFlag("deleted", &Permission::deleted)
                            .field("deletedAt", &Permission::deletedAt)
                            .compositeIndex({QStringLiteral("name"), QStringLiteral("ownerUid")});
  return s;
}
