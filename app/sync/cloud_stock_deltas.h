#pragma once

// The owner's sales whose stock this device consumed but the backend has not yet taken off its
// items. Chosen by their marks from the whole local store, so a sale whose deltas failed once is
// sent again by the next sync, whatever the cursor says.

#include "async/task.h"
#include "sync/owner_push.h"
#include "sync/pinned_writer.h"

class TableGateway;

// Sends each such sale's stock deltas (one call per sale, repeat-safe), marks the sales the
// backend took as applied, stores them and pushes them again. Never throws: a sale the backend
// refuses stays unmarked and is reported in `outcome->refused`; a failed attempt stops the step,
// leaves the remaining sales unmarked and is reported in `outcome->failedTables`.
Task<> applyCloudStockDeltas(PinnedWriter writer, TableGateway* tables, OwnerPushOutcome* outcome);
