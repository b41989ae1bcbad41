/*
 * Pulls the owner's rows by one of two ways, chosen by the cursor: table by table when it is
 * empty, else by one call for all changes. The business variant gives rows without a cursor, and
 * saveOwnerPulledRows stores what either brought.
 */
#include "sync/owner_pull.h"

#include "base/errors.h"
#include "sync/cloud_stock_deltas.h"
#include "sync/party_balance_mark.h"
#include "sync/owner_snapshot.h"
#include "sync/table_gateway.h"

Task<OwnerPull> pullOwnerTables(TableGateway* tables, BackendClient* client, QString ownerUid, QString fromCursor) {
  OwnerPull pull;
  if (fromCursor.isEmpty()) {
    // Read before the rows: what is written while the selects run lies at or after this horizon
    // and comes again with the next pull, instead of being missed.
    pull.cursor = co_await tables->commitHorizon();
    pull.rows = co_await pullAllTables(tables, ownerUid, fromCursor);
    co_return pull;
  }
  OwnerSyncSnapshot changes = co_await pullOwnerChanges(client, ownerUid, fromCursor);
  if (!changes.cursor) throw StateError(QStringLiteral("pull_owner_changes returned invalid payload"));
  pull.rows = std::move(changes.rows);
  pull.cursor = *changes.cursor;
  co_return pull;
}

Task<TableRows> pullOwnerBusinessTables(TableGateway* tables, BackendClient* client, QString ownerUid,
                                        QString fromCursor) {
  if (fromCursor.isEmpty()) co_return co_await pullBusinessTables(tables, ownerUid, fromCursor);
  OwnerSyncSnapshot changes = co_await pullOwnerChanges(client, ownerUid, fromCursor);
  TableRows rows = std::move(changes.rows);
  // The single call brings the access tables too; they are emptied so that both branches give the
  // same lists.
  rows.qrTokens.clear();
  rows.roles.clear();
  rows.appUsers.clear();
  rows.rolePermissions.clear();
  rows.userOverrides.clear();
  co_return rows;
}

QList<SyncRowIssue> saveOwnerPulledRows(const PinnedWriter& writer, TableRows& rows, std::int64_t sentUpTo) {
  QList<SyncRowIssue> issues = party_balance_mark::saveFollowingBalances(writer, rows, sentUpTo);
  rememberPulledOwingSales(writer, rows.sales);
  return issues;
}
