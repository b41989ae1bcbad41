#pragma once

// The push phase of an owner's sync on a writable device: merge the backend's recent business
// changes, read the upload sets, push every table, the access tables and the items last.

#include "async/task.h"
#include "sync/push_refusal.h"

#include "sync/pinned_writer.h"

class BackendClient;
class TableGateway;
class SyncSettingsSteps;

// What the push held back: refused rows (the rest of their table went through) and access
// tables whose push failed. Each holds the push cursor before its change time.
struct OwnerPushOutcome {
  QList<SyncRowIssue> refused;
  QList<SyncRowIssue> failedTables;
};

// `pullFrom` is the change cursor the merge pulls from; `pushSince` where the upload sets start.
// A failure that is not a refusal (no answer, an expired session, a server error) fails the
// phase after every business table's push has been tried.
Task<OwnerPushOutcome> runOwnerPush(PinnedWriter writer, TableGateway* tables, BackendClient* client,
                                    SyncSettingsSteps* settings, QString pullFrom, DateTime pushSince);
