#pragma once

#include "base/date_time.h"
#include "records/record_schema.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// The resolved permission set of one user at the last permission session start. Written
// only; nothing reads it back.
struct CachedPermissions {
  std::int64_t id = kAutoIncrementId;
  QString userId;
  QString ownerUid;
  // The effective permission keys, sorted.
  QList<QString> permissions;
  std::optional<QString> roleId;
  std::int64_t permissionVersion = 0;
  DateTime cachedAt;
  bool isStale = false;

  // A cache row made now.
  static CachedPermissions create(const QString& userId, const QString& ownerUid, QList<QString> permissions,
                                  const std::optional<QString>& roleId, std::int64_t permissionVersion, bool isStale);

  static const RecordSchema<CachedPermissions>& schema();
};
