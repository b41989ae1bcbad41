// One owner's sync cycle: reset steps, push, replay, pull, local saves, reloads, settings, cursor.

#include "access/auth_service.h"
#include "access/permission_service.h"
#include "base/errors.h"
#include "store/local_storage_service.h"
#include "sync/outbox_replay.h"
#include "sync/owner_pull.h"
#include "sync/owner_push.h"
#include "sync/pinned_writer.h"
#include "sync/pulled_rows.h"
#include "sync/slot_heartbeat.h"
#include "sync/sync_cursor.h"
#include "sync/sync_cycle_steps.h"
#include "sync/sync_service.h"
#include "sync/unsent_rows.h"

Task<bool> SyncService::runCycle(QString ownerUid, bool forceFullPull, SyncReport* report) {
  Services& s = services_;
  if (s.auth.isQRUser()) co_return co_await runStaffCycle(ownerUid, forceFullPull, report);
  SyncCursorStore cursors(s.store);
  const bool fullPull = forceFullPull || !cursors.baselineDone(ownerUid);
  const DateTime since = fullPull ? SyncCursorStore::epoch() : cursors.pullCursor(ownerUid);
  // Pulls follow the backend's commit order (sync_cursor.h), pushes this device's own change
  // order (sync/unsent_rows.h); no decision below compares this device's clock with anything.
  QString pullFrom = fullPull ? QString() : cursors.changeCursor(ownerUid);
  const DateTime start = DateTime::now().toUtc();
  const PinnedWriter writer(s.store, s.fence, ownerUid);
  const StoreChangeWatch changes(s.store);
  const bool readOnly = s.session.revokedDeviceSlot().has_value();
  enterRowsLeftByTimeCursor(writer, cursors, false);

  bool resetDone = false;
  if (s.reset.pendingCloudResetAt(ownerUid)) {
    if (readOnly) co_return false;
    writer.requireCurrent();
    co_await s.reset.wipeBackendAndMarkReset(ownerUid);
    resetDone = true;
  }
  const std::optional<ResetMarker> remoteReset = co_await s.reset.lastRemoteReset(ownerUid);
  writer.requireCurrent();
  // The wipe takes the cursors with it; this sync pulls from the start.
  if (s.reset.followRemoteReset(ownerUid, resetDone, remoteReset)) {
    s.state.clearAllCaches();
    pullFrom.clear();
  }

  OwnerPushOutcome pushed;
  if (!readOnly) pushed = co_await runOwnerPush(writer, &s.tables, &s.backend, &s.settings, pullFrom);
  report->refused = pushed.refused;
  report->failedTables = pushed.failedTables;
  QStringList accepted;
  // An owner's replay sends no token; an empty one (not none) keeps GCC 12 at -O1 with the
  // sanitizers from taking the empty optional's move for a read of an uninitialised string.
  const ReplaySession replay(false, readOnly, QString());
  co_await pushOpenBusinessMutations(writer, &s.backend, replay, &accepted, &report->refused);

  // After this device's own writes, so that the horizon it answers is past them and the next sync
  // does not pull them again.
  OwnerPull pulled = co_await pullOwnerTables(&s.tables, &s.backend, ownerUid, pullFrom);
  const QString& horizon = pulled.cursor;
  report->skippedPulled = saveOwnerPulledRows(writer, pulled.rows, pushed.mark);

  writer.requireCurrent();
  s.permissions.reloadIfChanged();
  if (changes.storeChanged()) co_await s.state.refreshLocalState();
  // A staff sale pulled now, or one whose stock was short at an earlier sync, takes its stock here;
  // then the stock follows what every sale took.
  if (!readOnly) co_await s.state.applyStaffSaleStock();
  co_await s.settings.pullAndApplySettings(ownerUid, pullFrom);

  writer.requireCurrent();
  // The rows the backend took are sent; those held back, and any changed again since they were
  // read, stay to be sent. A read-only device keeps its cursors and sent nothing.
  forgetSentRows(writer, pushed.sent, pushed.mark, pushed.refused + pushed.failedTables);
  if (!readOnly) cursors.save(ownerUid, start, horizon);
  if (fullPull || resetDone || since <= SyncCursorStore::epoch()) cursors.setBaselineDone(ownerUid);
  s.store.markBusinessMutationsSynced(accepted);
  if (s.heartbeat) s.heartbeat->startHeartbeat();
  co_return true;
}
