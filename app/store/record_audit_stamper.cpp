/*
 * With an actor set, fills creator fields only where absent but overwrites the updater fields, so
 * restamping a record keeps its first creator.
 */
#include "store/record_audit_stamper.h"

void RecordAuditStamper::stamp(AuditedRecord& record, bool isNew) const {
  if (!actor_) return;
  if (isNew) {
    if (!record.createdByUserId) record.createdByUserId = actor_->userId;
    if (!record.createdByDeviceId) record.createdByDeviceId = actor_->deviceId;
    if (!record.createdByDeviceName) record.createdByDeviceName = actor_->deviceName;
  }
  record.updatedByUserId = actor_->userId;
  record.updatedByDeviceId = actor_->deviceId;
}
