#include "store/record_audit_stamper.h"

#include "store/mutation_actor_context.h"

void RecordAuditStamper::stamp(AuditedRecord& record, bool isNew) {
  const auto& actor = MutationActorContext::current();
  if (!actor) return;
  if (isNew) {
    if (!record.createdByUserId) record.createdByUserId = actor->userId;
    if (!record.createdByDeviceId) record.createdByDeviceId = actor->deviceId;
    if (!record.createdByDeviceName) record.createdByDeviceName = actor->deviceName;
  }
  record.updatedByUserId = actor->userId;
  record.updatedByDeviceId = actor->deviceId;
}
