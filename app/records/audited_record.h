#pragma once

#include "base/date_time.h"
#include "base/optional_text.h"

#include <QString>
#include <optional>

// Who created a record and who changed it last, from which device. Filled by the store's
// local-edit writes from the actor of the running business mutation (RecordAuditStamper).
// Every record carries them, most of them naming one of a few users and devices: each is an
// OptionalText, one pointer that a load shares between the records naming the same one.
struct AuditedRecord {
  OptionalText createdByUserId;
  OptionalText createdByDeviceId;
  OptionalText createdByDeviceName;
  OptionalText updatedByUserId;
  OptionalText updatedByDeviceId;
};

// The review fields of records under the approval workflow: a staff member's edit or delete
// that waits for the owner. `reviewStatus` is 0 (none), 1 (pending delete) or 2 (pending edit).
struct ReviewableRecord {
  int reviewStatus = 0;
  OptionalText pendingByUserId;
  OptionalText pendingByDeviceName;
  std::optional<DateTime> pendingAt;
  OptionalText preEditSnapshotJson;
};
