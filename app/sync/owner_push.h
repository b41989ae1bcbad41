#pragma once

// The push phase of an owner's sync on a writable device: merge the backend's recent business
// changes, read the upload sets, push every table, the access tables and the items last.

#include "async/task.h"
#include "sync/pulled_rows.h"
#include "sync/push_refusal.h"

#include "sync/pinned_writer.h"

class BackendClient;
class TableGateway;
class SyncSettingsSteps;

// What the push held back: refused rows (the rest of their table went through) and access
// tables whose push failed. Each stays to be sent by the next sync.
struct OwnerPushOutcome {
  QList<SyncRowIssue> refused;
  QList<SyncRowIssue> failedTables;
  // The rows sent, and the mark of the change order they were read at (sync/unsent_rows.h): the
  // cycle forgets them as sent (all but those held back) once it has stored what it pulled.
  TableRows sent;
  std::int64_t mark = 0;
};

// Sends the rows this device changed and has not sent (sync/unsent_rows.h); `pullFrom` is the
// change cursor the merge pulls from. A failure that is not a refusal (no answer, an expired session, a server
// error) fails the phase after every business table's push has been tried, and every row stays
// to be sent.
Task<OwnerPushOutcome> runOwnerPush(PinnedWriter writer, TableGateway* tables, BackendClient* client,
                                    SyncSettingsSteps* settings, QString pullFrom);
