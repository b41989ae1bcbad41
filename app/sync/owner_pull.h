#pragma once

// An owner device's pulls of the backend's changes, in the backend's commit order (sync_cursor.h).

#include "async/task.h"
#include "sync/pulled_rows.h"

#include <QString>

class BackendClient;
class PinnedWriter;
class TableGateway;

struct OwnerPull {
  TableRows rows{};
  // The commit horizon read before the rows: where the next pull starts.
  QString cursor{};
};

// The owner's rows of every table written at or after the change cursor `fromCursor`. From a
// cursor, one call of "pull_owner_changes" brings every table, so that a sync carrying a few
// changes costs one request whatever the shop's size; without one (a full pull) the horizon is
// read and then each table comes by its own select, so that a whole shop is never built into
// one answer. One failed request fails the whole.
Task<OwnerPull> pullOwnerTables(TableGateway* tables, BackendClient* client, QString ownerUid, QString fromCursor);

// The same for the sixteen business tables only (the access lists stay empty).
Task<TableRows> pullOwnerBusinessTables(TableGateway* tables, BackendClient* client, QString ownerUid,
                                        QString fromCursor);

// Stores pulled rows as savePulledRows does (items and sales not forced), and keeps
// what the next owner's push needs to know of them: whether the balances here are still the
// backend's set (sync/party_balance_mark.h), and which pulled sales owe their stock
// (sync/cloud_stock_deltas.h).
QList<SyncRowIssue> saveOwnerPulledRows(const PinnedWriter& writer, TableRows& rows, std::int64_t sentUpTo = 0);
