// A staff session's sync cycle: it replays its open commands, sends its changed rows as a delta,
// pulls the owner's snapshot, stores it, reloads, applies settings and moves its cursors.
//
// A staff device has no backend account. Everything goes through the backend's staff functions,
// authorised by the session's token; the backend checks the staff user's permissions row by row.
//
// Its pulls follow the backend's commit order (the change cursor, sync_cursor.h); its pushes
// follow this device's own change order (sync/unsent_rows.h), never its clock.

#include "access/auth_service.h"
#include "access/permission_keys.h"
#include "access/permission_service.h"
#include "records/business_mutation_outbox.h"
#include "store/local_storage_service.h"
#include "sync/outbox_replay.h"
#include "sync/owner_delta.h"
#include "sync/owner_snapshot.h"
#include "sync/pinned_writer.h"
#include "sync/slot_heartbeat.h"
#include "sync/sync_cursor.h"
#include "sync/sync_cycle_steps.h"
#include "sync/sync_service.h"
#include "sync/unsent_rows.h"

#include <QSet>

namespace {

// The session's credentials, read where they are used.
StaffCredentials staffOf(const AuthService& auth) {
  return StaffCredentials(auth.qrToken().value_or(QString()), auth.tokenUserId().value_or(QString()));
}

// Items, stock batches and stock movements go with the delta only for a staff user who may change
// stock: one of these permissions.
bool maySendStock(const PermissionService& permissions) {
  for (const QString& key :
       {PermissionKeys::kPurchaseAccess, PermissionKeys::kPurchasesCreate, PermissionKeys::kPurchasesUpdate,
        PermissionKeys::kPurchasesDelete, PermissionKeys::kInventoryAccess, PermissionKeys::kInventoryUpdate,
        PermissionKeys::kInventoryAdjust}) {
    if (permissions.hasPermission(key)) return true;
  }
  return false;
}

// Replays the open commands with the session's token.
Task<> replayStaffCommands(const PinnedWriter& writer, BackendClient* client, const AuthService& auth,
                           QStringList* accepted, QList<SyncRowIssue>* refused) {
  // Passed as a named copy: GCC 12 destroys a temporary argument of a coroutine a second time.
  const ReplaySession session(true, false, staffOf(auth).token);
  return pushOpenBusinessMutations(writer, client, session, accepted, refused);
}

// What a staff push sent and held back.
struct StaffPush {
  QList<SyncRowIssue> held;
  // The rows sent, read at the mark of the change order (sync/unsent_rows.h).
  TableRows sent;
  std::int64_t mark = 0;
};

// Sends the rows changed here and not sent yet, then the party balances when they are due and
// stand for something. `balancesComplete`: whether the device's cached balances stand for the
// owner's whole set, which holds only after a complete pull of the owner, since the backend
// replaces its set by the one sent. Rows of stock tables the user may not change stay unsent.
Task<StaffPush> pushStaffChanges(PinnedWriter writer, BackendClient* client, QString ownerUid, StaffCredentials staff,
                                 bool withStock, bool balancesComplete) {
  UnsentRows unsent = readUnsentRows(writer);
  TableRows& sets = unsent.rows;
  if (!withStock) {
    sets.items.clear();
    sets.stockBatches.clear();
    sets.stockMovements.clear();
  }
  const bool balancesMoved = !sets.purchases.isEmpty() || !sets.payments.isEmpty();
  QList<PartyBalanceEntry> balances = sets.partyBalanceEntries;
  Task<QList<SyncRowIssue>> pushing = pushOwnerDeltaForQR(client, ownerUid, staff, sets);
  QList<SyncRowIssue> held = co_await std::move(pushing);
  // An empty set (what a local clear leaves) or one from an incomplete cache would wipe balances
  // the backend holds for parties this device never saw.
  if (balancesMoved && balancesComplete && !balances.isEmpty()) {
    Task<std::optional<SyncRowIssue>> replacing =
        replacePartyBalanceEntriesForQR(client, ownerUid, staff, std::move(balances));
    if (std::optional<SyncRowIssue> refused = co_await std::move(replacing)) held.append(*refused);
  }
  StaffPush pushed;
  pushed.held = std::move(held);
  pushed.sent = std::move(sets);
  pushed.mark = unsent.mark;
  co_return pushed;
}

// The sales and items that a command not yet taken by the backend changes here: commands opened
// while this sync ran (`accepted` holds those it sent and the backend took). Their copies here are
// newer than the backend's.
struct AwaitingCommands {
  QSet<QString> sales;
  QSet<QString> items;
};

AwaitingCommands rowsAwaitingCommands(const PinnedWriter& writer, const QStringList& accepted) {
  const QList<BusinessMutationOutbox> open =
      writer.withOwner([](LocalStorageService& store) { return store.loadOpenBusinessMutations(); });
  AwaitingCommands awaiting;
  for (const BusinessMutationOutbox& row : open) {
    if (accepted.contains(row.commandUuid)) continue;
    for (const QString& key : row.touchedEntities()) {
      if (key.startsWith(QLatin1String("sale:"))) awaiting.sales.insert(key.mid(5));
      else if (key.startsWith(QLatin1String("item:"))) awaiting.items.insert(key.mid(5));
    }
  }
  return awaiting;
}

}  // namespace

Task<bool> SyncService::runStaffCycle(QString ownerUid, bool forceFullPull, SyncReport* report) {
  Services& s = services_;
  SyncCursorStore cursors(s.store);
  const bool fullPull = forceFullPull || !cursors.baselineDone(ownerUid);
  // On the backend's clock.
  const DateTime since = fullPull ? SyncCursorStore::epoch() : cursors.staffPullCursor(ownerUid);
  QString pullFrom = fullPull ? QString() : cursors.staffChangeCursor(ownerUid);
  const DateTime start = DateTime::now().toUtc();
  const PinnedWriter writer(s.store, s.fence, ownerUid);
  const StoreChangeWatch changes(s.store);
  const bool readOnly = s.session.revokedDeviceSlot().has_value();
  enterRowsLeftByTimeCursor(writer, cursors, true);

  // A reset still owed to the backend is the owner's to carry out; one made elsewhere is followed.
  const std::optional<ResetMarker> remoteReset = co_await s.reset.lastRemoteReset(ownerUid);
  writer.requireCurrent();
  if (s.reset.followRemoteReset(ownerUid, false, remoteReset)) {
    s.state.clearAllCaches();
    pullFrom.clear();
  }

  // A forced full pull (the sign-in's) only pulls; so does a session without its credentials.
  const bool pushes =
      !readOnly && !forceFullPull && !staffOf(s.auth).token.isEmpty() && !staffOf(s.auth).userId.isEmpty();
  QStringList accepted;
  StaffPush pushed;
  QList<SyncRowIssue> refusedCommands;
  if (pushes) {
    co_await replayStaffCommands(writer, &s.backend, s.auth, &accepted, &refusedCommands);
    // Each call's arguments are bound before it is awaited: GCC 12 destroys the argument copies
    // of a coroutine call made inside a co_await expression twice when the call throws.
    Task<StaffPush> pushing = pushStaffChanges(writer, &s.backend, ownerUid, staffOf(s.auth),
                                               maySendStock(s.permissions), !fullPull);
    pushed = co_await std::move(pushing);
    co_await s.settings.pushSettingsIfChanged(ownerUid);
  }
  report->refused = pushed.held + refusedCommands;

  Task<OwnerSyncSnapshot> pulling = pullOwnerChangesForQR(&s.backend, staffOf(s.auth), ownerUid, pullFrom);
  OwnerSyncSnapshot snapshot = co_await std::move(pulling);
  if (!pullFrom.isEmpty() && snapshot.holdsAccessRows()) {
    Task<OwnerSyncSnapshot> pullingAll = pullOwnerChangesForQR(&s.backend, staffOf(s.auth), ownerUid, QString());
    snapshot = co_await std::move(pullingAll);
  }
  // Items and sales follow the backend's copy: their stock figures are the owner's. A sale or item
  // changed here while this sync ran keeps its change: the backend's copy is older, and the
  // change's own command carries it there with the next sync.
  const AwaitingCommands awaiting = rowsAwaitingCommands(writer, accepted);
  snapshot.rows.sales.removeIf([&](const Sale& sale) { return awaiting.sales.contains(sale.saleId); });
  snapshot.rows.items.removeIf([&](const Item& item) { return awaiting.items.contains(item.itemId); });
  report->skippedPulled = savePulledRows(writer, snapshot.rows, true, pushed.mark);

  writer.requireCurrent();
  s.permissions.reloadIfChanged();
  if (changes.storeChanged()) co_await s.state.refreshLocalState();
  co_await s.settings.pullAndApplySettings(ownerUid, pullFrom);

  writer.requireCurrent();
  forgetSentRows(writer, pushed.sent, pushed.mark, pushed.held);
  if (!readOnly) {
    // A refused command's change stays on this device, shown refused by this sync's report; the
    // next sync pulls from the start, so that the sales it touched take the backend's copy again
    // instead of keeping a change the owner's books will never hold.
    const QString nextPull = refusedCommands.isEmpty() ? snapshot.cursor.value_or(QString()) : QString();
    cursors.saveStaff(ownerUid, snapshot.serverTs.value_or(start), nextPull);
  }
  if (fullPull || since <= SyncCursorStore::epoch()) cursors.setBaselineDone(ownerUid);
  s.store.markBusinessMutationsSynced(accepted);
  if (s.heartbeat) s.heartbeat->startHeartbeat();
  co_return true;
}
