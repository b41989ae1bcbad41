#pragma once

#include "base/date_time.h"
#include "records/record_schema.h"

#include <QString>
#include <cstdint>
#include <optional>

// A named set of permissions of one owner account; users point to it by `roleId`.
struct Role {
  std::int64_t id = kAutoIncrementId;
  QString roleId;
  QString ownerUid;
  QString name;
  QString description;
  bool isSystemRole = false;
  std::int64_t permissionVersion = 1;
  DateTime createdAt;
  DateTime updatedAt;
  bool deleted = false;
  std::optional<DateTime> deletedAt;

  // A new role with a new key (unless given), created and updated now.
  static Role create(const QString& name, const QString& description,
                     const std::optional<QString>& roleIdValue = std::nullopt);

  static const RecordSchema<Role>& schema();
};
