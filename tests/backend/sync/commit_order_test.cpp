// Pulls follow the backend's commit order: a row reaches every device that syncs after it was
// committed, whatever the clock of the device that wrote it and however the backend's
// transactions interleave with a pull.

#include "common/local_backend.h"
#include "common/run_task.h"
#include "backend_transaction.h"
#include "sync_device.h"
#include "sync/sync_cursor.h"
#include "sync/sync_keys.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace {

class CommitOrder : public OwnerSyncTest {};

TEST_F(CommitOrder, ARowSavedOfflineReachesADeviceThatSyncedBeforeItWasPushed) {
  auto first = device();
  auto offline = device();
  ASSERT_TRUE(first->syncNow());
  ASSERT_TRUE(offline->syncNow());

  // Saved while the device was offline, and so stamped before the other device's next sync.
  offline->writeParty(id("PA-offline"), "Saved offline");
  ASSERT_TRUE(first->syncNow());
  ASSERT_TRUE(offline->syncNow());
  ASSERT_TRUE(first->syncNow());
  EXPECT_EQ(first->parties().value(id("PA-offline")), "Saved offline");

  // A device whose clock runs hours behind: its own cursors and its row lie far in the past of
  // the other device's clock. The row still arrives.
  const DateTime slowClock = DateTime::now().addSeconds(-6 * 3600);
  SyncCursorStore(offline->store())
      .save(offline->owner, slowClock.addSeconds(-60), SyncCursorStore(offline->store()).changeCursor(offline->owner));
  Party slow = offline->writeParty(id("PA-slow"), "Slow clock");
  slow.updatedAt = slowClock;
  offline->store().upsertParty(slow);
  ASSERT_TRUE(offline->syncNow());
  ASSERT_TRUE(first->syncNow());
  EXPECT_EQ(first->parties().value(id("PA-slow")), "Slow clock");
}

TEST_F(CommitOrder, ATransactionRunningDuringAPullReachesTheNextPull) {
  auto owner = device();
  ASSERT_TRUE(owner->syncNow());
  expectRowOfATransactionRunningDuringAPullInTheNextPull(*owner, id("PA-earlier"), id("PA-later"));
}

TEST_F(CommitOrder, ADeviceWithoutAChangeCursorPullsOnceFromTheStart) {
  auto first = device();
  auto second = device();
  first->writeParty(id("PA-1"), "Mill");
  ASSERT_TRUE(first->syncNow());
  ASSERT_TRUE(second->syncNow());

  // A device that synced by time before, and missed a row stamped before its cursor.
  second->store().removeAppSetting(sync_keys::changeCursor(second->owner));
  second->store().transaction([&] { second->store().clearOwnerData(second->owner, {}); });
  ASSERT_TRUE(second->syncNow());
  EXPECT_EQ(second->parties().value(id("PA-1")), "Mill");
  EXPECT_FALSE(second->store().loadAppSetting(sync_keys::changeCursor(second->owner)).value_or(QString()).isEmpty());
}

}  // namespace
