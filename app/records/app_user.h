#pragma once

#include "base/date_time.h"
#include "records/record_schema.h"

#include <QString>
#include <cstdint>
#include <optional>

// One user of an owner account: the owner's own row or an admitted staff user. One row per
// `userId` across all owners.
struct AppUser {
  std::int64_t id = kAutoIncrementId;
  QString userId;
  QString ownerUid;
  QString email;
  std::optional<QString> name;
  QString roleId;
  std::int64_t permissionVersion = 1;
  bool isActive = true;
  std::optional<QString> retailCustomerId;
  DateTime createdAt;
  DateTime updatedAt;
  bool deleted = false;
  std::optional<DateTime> deletedAt;

  // A new user record, created and updated now.
  static AppUser create(const QString& userId, const QString& email, const std::optional<QString>& name,
                        const QString& roleId, bool isActive, const QString& ownerUid = QString(""));

  static const RecordSchema<AppUser>& schema();
};
