#pragma once

#include "base/date_time.h"
#include "records/record_schema.h"

#include <QString>
#include <cstdint>
#include <optional>

// A per-user grant (`allowed`) or denial of one permission key, on top of the user's role.
struct UserPermissionOverride {
  std::int64_t id = kAutoIncrementId;
  QString overrideId;
  QString ownerUid;
  QString userId;
  // May be empty: the key that counts is `permissionName`.
  QString permissionId;
  QString permissionName;
  bool allowed = false;
  std::optional<QString> reason;
  std::int64_t version = 1;
  DateTime createdAt;
  DateTime updatedAt;
  bool deleted = false;
  std::optional<DateTime> deletedAt;

  // A new override with a new key (unless given), created and updated now.
  static UserPermissionOverride create(bool allowed, const QString& ownerUid, const QString& permissionId,
                                       const QString& permissionName, const QString& userId,
                                       const std::optional<QString>& reason,
                                       const std::optional<QString>& overrideIdValue = std::nullopt);

  static const RecordSchema<UserPermissionOverride>& schema();
};
