#pragma once

// The review stamps of a staff user's edit of a record they created, shared by the kinds whose
// save replaces the whole record.

#include "state/write_frame.h"

// Carries the held record's review request over to the edited copy.
template <class R>
void carryReviewRequest(R& edited, const R& held) {
  edited.reviewStatus = held.reviewStatus;
  edited.pendingByUserId = held.pendingByUserId;
  edited.pendingByDeviceName = held.pendingByDeviceName;
  edited.pendingAt = held.pendingAt;
  edited.preEditSnapshotJson = held.preEditSnapshotJson;
}

// Makes the edited copy a new pending edit of the staff user, naming the device that created the
// held record.
template <class R>
void stampNewPendingEdit(const WriteFrame& frame, R& edited, const R& held) {
  edited.reviewStatus = 0;
  edited.createdByDeviceName = held.createdByDeviceName;
  frame.stampPendingEdit(edited);
}

// A save that replaces a held record keeps who created it when the incoming copy does not say:
// the staff rule tells a staff user's own records by their creator.
template <class R>
void carryCreator(R& incoming, const R& held) {
  if (!incoming.createdByUserId) incoming.createdByUserId = held.createdByUserId;
  if (!incoming.createdByDeviceId) incoming.createdByDeviceId = held.createdByDeviceId;
  if (!incoming.createdByDeviceName) incoming.createdByDeviceName = held.createdByDeviceName;
}
