#pragma once

// The owner's sales whose stock this device consumed but the backend has not yet taken off its
// items. Chosen by their marks, never by the cursor alone, so that a sale whose deltas failed once
// is sent again by the next sync: the sales of the sync's upload set, those that still owed after
// the last sync and those pulled since (their ids kept under a progress key, sync_keys.h), or,
// before a list is kept, every sale of the local store once. A step thus looks at the sales that
// changed, not at the whole shop.

#include "async/task.h"
#include "sync/owner_push.h"
#include "sync/pinned_writer.h"

class TableGateway;

// Sends each such sale's stock deltas (one call per sale, repeat-safe), marks the sales the
// backend took as applied, stores them and pushes them again. Never throws: a sale the backend
// refuses stays unmarked and is reported in `outcome->refused`; a failed attempt stops the step,
// leaves the remaining sales unmarked and is reported in `outcome->failedTables`.
// `changedSales`: the sync's upload set of sales. Answers the names of the items whose backend
// quantities the deltas moved.
Task<QStringList> applyCloudStockDeltas(PinnedWriter writer, TableGateway* tables, QList<Sale> changedSales,
                                        OwnerPushOutcome* outcome);

// Keeps the pulled sales that owe their stock for the next step above, which would not find them
// otherwise: their update times are not this device's.
void rememberPulledOwingSales(const PinnedWriter& writer, const QList<Sale>& pulled);
