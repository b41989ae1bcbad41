/*
 * Makes new user rows and describes how a user is stored and matched with its backend table. A row
 * starts in create with its identity, role and owner, and the schema then maps each member to a
 * field name.
 */
#include "records/app_user.h"

AppUser AppUser::create(const QString& userId, const QString& email, const std::optional<QString>& name,
                        const QString& roleId, bool isActive, const QString& ownerUid) {
  // Members not set below keep their initializers: permission version 1, not deleted, no linked
  // retail customer.
  AppUser u;
  u.userId = userId;
  u.email = email;
  u.name = name;
  u.roleId = roleId;
  u.isActive = isActive;
  u.ownerUid = ownerUid;
  u.createdAt = DateTime::now();
  u.updatedAt = DateTime::now();
  return u;
}

const RecordSchema<AppUser>& AppUser::schema() {
  // Backend rows are matched on user_id alone, without the owner, so a user id has to be unique
  // across owners. The read defaults repeat the member initializers (version 1, active); change
  // both together.
  static const auto s = RecordSchema<AppUser>("AppUser", CollectionKind::access)
                            .backend({.table = "app_users", .conflictTarget = "user_id", .dates = RowDates::decodeTime})
                            .id(&AppUser::id)
                            .key("userId", &AppUser::userId, {.required = true})
                            .owner("ownerUid", &AppUser::ownerUid)
                            .field("email", &AppUser::email)
                            .field("name", &AppUser::name)
                            .field("roleId", &AppUser::roleId, {.indexed = true})
                            .field("permissionVersion", &AppUser::permissionVersion, {.readDefault = 1})
                            .field("isActive", &AppUser::isActive, {.readDefault = true})
                            .field("retailCustomerId", &AppUser::retailCustomerId)
                            .createdAt("createdAt", &AppUser::createdAt)
                            .updatedAt("updatedAt", &AppUser::updatedAt)
                            .deletedFlag("deleted", &AppUser::deleted)
                            .field("deletedAt", &AppUser::deletedAt);
  return s;
}
