#pragma once

#include "base/date_time.h"

#include <QString>
#include <optional>

// Who created a record and who changed it last, from which device. Filled by the store's
// local-edit writes from the actor of the running business mutation (RecordAuditStamper).
struct AuditedRecord {
  std::optional<QString> createdByUserId;
  std::optional<QString> createdByDeviceId;
  std::optional<QString> createdByDeviceName;
  std::optional<QString> updatedByUserId;
  std::optional<QString> updatedByDeviceId;
};

// The review fields of records under the approval workflow: a staff member's edit or delete
// that waits for the owner. `reviewStatus` is 0 (none), 1 (pending delete) or 2 (pending edit).
struct ReviewableRecord {
  int reviewStatus = 0;
  std::optional<QString> pendingByUserId;
  std::optional<QString> pendingByDeviceName;
  std::optional<DateTime> pendingAt;
  std::optional<QString> preEditSnapshotJson;
};
