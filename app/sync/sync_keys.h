#pragma once

#include <QString>
#include <QStringList>

// The app-wide settings in which the synchronisation keeps its per-owner state; each key ends
// with the owner uid.
namespace sync_keys {

// The cursor: ISO-8601 UTC text of the start of the last sync (this device's clock); no sync
// decision reads it any more, other than the one entry into the change order below.
inline QString cursor(const QString& ownerUid) { return QStringLiteral("sync_last_at_") + ownerUid; }
// Where the upload sets of a build that chose them by time started: read once, by the first sync
// of a build that sends by the change order (sync/unsent_rows.h).
inline QString pushCursor(const QString& ownerUid) { return QStringLiteral("sync_push_at_") + ownerUid; }
// "true" once the owner's rows left unsent by a sync that chose them by time are entered in this
// device's change order (sync/unsent_rows.h).
inline QString changeOrderAdopted(const QString& ownerUid) {
  return QStringLiteral("sync_change_order_adopted_") + ownerUid;
}
// The local change stamp of the owner's settings ("settings_local_updated_at", as stored) that was
// last sent to the backend or was there when a received row was applied; the settings are sent
// again when the stamp differs from it. Missing: never sent from this device.
inline QString settingsSent(const QString& ownerUid) { return QStringLiteral("sync_settings_sent_") + ownerUid; }
// Where the next pull starts in the backend's commit order: the commit horizon (digits) the last
// pull read. Missing: the next pull starts from the beginning.
inline QString changeCursor(const QString& ownerUid) { return QStringLiteral("sync_pull_change_") + ownerUid; }
// The same for a staff session of the owner.
inline QString staffChangeCursor(const QString& ownerUid) {
  return QStringLiteral("sync_staff_pull_change_") + ownerUid;
}
// A staff device's pull cursor: the server time of the last snapshot it stored. Kept apart from
// the owner's cursors, which are on this device's clock.
inline QString staffPullCursor(const QString& ownerUid) { return QStringLiteral("sync_staff_pull_at_") + ownerUid; }
// A staff device's push cursor of a build that chose the upload sets by time (as pushCursor).
inline QString staffPushCursor(const QString& ownerUid) { return QStringLiteral("sync_staff_push_at_") + ownerUid; }
// A digest of the owner's party balances as the backend was last known to hold them
// (sync/party_balance_mark.h).
inline QString partyBalancesSent(const QString& ownerUid) {
  return QStringLiteral("sync_party_balances_sent_") + ownerUid;
}
// The ids of the owner's sales that may still owe their stock to the backend (JSON array of
// text; sync/cloud_stock_deltas.h). Missing: every sale is looked at once.
inline QString owingStockSales(const QString& ownerUid) { return QStringLiteral("sync_owing_stock_sales_") + ownerUid; }
// "true" once a full pull of the owner has completed on this device.
inline QString baselineDone(const QString& ownerUid) { return QStringLiteral("sync_baseline_done_") + ownerUid; }
// The time of a reset of all data whose backend part is still owed.
inline QString pendingCloudReset(const QString& ownerUid) {
  return QStringLiteral("pending_cloud_reset_at_") + ownerUid;
}
// The backend reset time (ISO-8601 UTC text) up to which a build that followed resets by time
// had emptied the owner's local data; read only while resetSeen is missing.
inline QString resetFollowed(const QString& ownerUid) { return QStringLiteral("sync_reset_followed_at_") + ownerUid; }
// The owner's reset marker (the backend's order of its last reset, digits; "" when there was
// none) as this device last read it, all its data then in step with it. Missing: this device has
// not met the account's resets yet, and takes the current marker as seen.
inline QString resetSeen(const QString& ownerUid) { return QStringLiteral("sync_reset_seen_") + ownerUid; }

// The keys that describe how far this device is in step with the owner's backend data; they go
// with that data when it is wiped.
inline QStringList progressKeys(const QString& ownerUid) {
  return {cursor(ownerUid),          pushCursor(ownerUid),        staffPullCursor(ownerUid),
          staffPushCursor(ownerUid), changeCursor(ownerUid),      staffChangeCursor(ownerUid),
          baselineDone(ownerUid),    partyBalancesSent(ownerUid), owingStockSales(ownerUid)};
}

}  // namespace sync_keys
