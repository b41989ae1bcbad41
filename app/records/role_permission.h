#pragma once

#include "base/date_time.h"
#include "records/record_schema.h"

#include <QString>
#include <cstdint>
#include <optional>

// The grant of one permission key to one role of an owner account.
struct RolePermission {
  std::int64_t id = kAutoIncrementId;
  QString rolePermissionId;
  QString ownerUid;
  QString roleId;
  QString permissionId;
  QString permissionName;
  DateTime createdAt;
  DateTime updatedAt;
  bool deleted = false;
  std::optional<DateTime> deletedAt;

  // A new link with a new key (unless given), created and updated now.
  static RolePermission create(const QString& permissionId, const QString& permissionName, const QString& roleId,
                               const QString& ownerUid = QString(""),
                               const std::optional<QString>& rolePermissionIdValue = std::nullopt);

  static const RecordSchema<RolePermission>& schema();
};
