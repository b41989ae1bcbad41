/*
 * Makes a snapshot of a user's resolved permissions, stamped with the moment it was taken, and
 * describes its stored row. The schema names no backend table.
 */
#include "records/cached_permissions.h"

CachedPermissions CachedPermissions::create(const QString& userId, const QString& ownerUid, QList<QString> permissions,
                                            const std::optional<QString>& roleId, std::int64_t permissionVersion,
                                            bool isStale) {
  CachedPermissions c;
  c.userId = userId;
  c.ownerUid = ownerUid;
  // The list is taken by value and moved in, which spares a copy when the caller passes a
  // temporary. It is not sorted here, so the caller must supply the keys in sorted order.
  c.permissions = std::move(permissions);
  c.roleId = roleId;
  c.permissionVersion = permissionVersion;
  c.isStale = isStale;
  c.cachedAt = DateTime::now();
  return c;
}

const RecordSchema<CachedPermissions>& CachedPermissions::schema() {
  using C = CachedPermissions;
  static const auto s = RecordSchema<C>("CachedPermissions", CollectionKind::access)
                            .id(&C::id)
                            .key("userId", &C::userId)
                            .owner("ownerUid", &C::ownerUid)
                            .field("permissions", &C::permissions)
                            .field("roleId", &C::roleId)
                            .field("permissionVersion", &C::permissionVersion)
                            .field("cachedAt", &C::cachedAt)
                            .field("isStale", &C::isStale)
                            .rewrittenWhole();
  return s;
}
