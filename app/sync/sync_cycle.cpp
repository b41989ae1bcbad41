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

Task<bool> SyncService::runCycle(QString ownerUid, bool forceFullPull, SyncReport* report) {
  Services& s = services_;
  if (s.auth.isQRUser()) co_return co_await runStaffCycle(ownerUid, forceFullPull, report);
  SyncCursorStore cursors(s.store);
  const bool fullPull = forceFullPull || !cursors.baselineDone(ownerUid);
  DateTime since = fullPull ? SyncCursorStore::epoch() : cursors.pullCursor(ownerUid);
  DateTime pushSince = fullPull ? SyncCursorStore::epoch() : cursors.pushCursor(ownerUid);
  // Pulls follow the backend's commit order (sync_cursor.h); the times above only pace the pushes
  // and the settings.
  QString pullFrom = fullPull ? QString() : cursors.changeCursor(ownerUid);
  // The next cursor. Every row this device writes from now on is stamped later, so none of
  // them can fall behind it, whatever the pulled rows' times.
  const DateTime start = DateTime::now().toUtc();
  const PinnedWriter writer(s.store, s.fence, ownerUid);
  const StoreChangeWatch changes(s.store);
  const bool readOnly = s.session.revokedDeviceSlot().has_value();

  bool resetDone = false;
  if (const std::optional<DateTime> pendingReset = s.reset.pendingCloudResetAt(ownerUid)) {
    if (readOnly) co_return false;
    writer.requireCurrent();
    co_await s.reset.wipeBackendAndMarkReset(ownerUid);
    since = std::max(since, *pendingReset);
    pushSince = std::max(pushSince, *pendingReset);
    resetDone = true;
  }
  const std::optional<DateTime> remoteReset = co_await s.reset.lastRemoteResetAt(ownerUid);
  writer.requireCurrent();
  // The wipe takes the cursors with it; this sync goes on from its own `since`.
  if (s.reset.followRemoteReset(ownerUid, resetDone, remoteReset, since)) {
    s.state.clearAllCaches();
    pullFrom.clear();
  }

  OwnerPushOutcome pushed;
  if (!readOnly) pushed = co_await runOwnerPush(writer, &s.tables, &s.backend, &s.settings, pullFrom, pushSince);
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
  report->skippedPulled = saveOwnerPulledRows(writer, pulled.rows);

  writer.requireCurrent();
  s.permissions.reloadIfChanged();
  if (changes.storeChanged()) co_await s.state.refreshLocalState();
  // A staff sale pulled now, or one whose stock was short at an earlier sync, takes its stock here.
  if (!readOnly) co_await s.state.applyStaffSaleStock();
  co_await s.settings.pullAndApplySettings(ownerUid, since);

  writer.requireCurrent();
  // A read-only device keeps its cursors, so that what it holds unsent is pushed once it may
  // write again.
  if (!readOnly) cursors.save(ownerUid, start, pushCursorAfter(start, pushed.refused + pushed.failedTables), horizon);
  if (fullPull || resetDone || since <= SyncCursorStore::epoch()) cursors.setBaselineDone(ownerUid);
  s.store.markBusinessMutationsSynced(accepted);
  if (s.heartbeat) s.heartbeat->startHeartbeat();
  co_return true;
}
