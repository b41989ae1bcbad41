#pragma once

#include "base/date_time.h"
#include "records/record_schema.h"

#include <QString>
#include <cstdint>
#include <optional>

// An owner's stored definition of one permission key ("sales.create": resource and action).
struct Permission {
  std::int64_t id = kAutoIncrementId;
  QString permissionId;
  QString ownerUid;
  QString name;
  QString description;
  QString resource;
  QString action;
  DateTime createdAt;
  DateTime updatedAt;
  bool deleted = false;
  std::optional<DateTime> deletedAt;

  // A new definition with a new key (unless given), created and updated now.
  static Permission create(const QString& action, const QString& description, const QString& name,
                           const QString& ownerUid, const QString& resource,
                           const std::optional<QString>& permissionIdValue = std::nullopt);

  static const RecordSchema<Permission>& schema();
};
