// A staff device sends every row stamped after its push cursor, on its own clock. Behind the
// owner's clock, that includes the owner's rows it pulled: when the owner changed such a row
// meanwhile, the older copy must not replace it on the backend. Ahead of the owner's clock, its
// change of a row the owner deleted is stamped after the delete: it must not bring the row back,
// as no device's merge would. Either way the owner's change stays and the staff device takes it.
// And a change the slow device makes of the owner's row is later than that row, or it would be
// passed over as a stale copy.

#include "common/device_clock.h"
#include "staff_sync_fixture.h"

namespace {

class StaffStaleCopy : public StaffSyncFixture {};

TEST_F(StaffStaleCopy, AnOlderCopyFromASlowClockNeverReplacesTheOwnersNewerRow) {
  DeviceClock clock;
  auto till = staffDevice();
  ASSERT_TRUE(till->syncNow(true));
  const QString partyId = id("PA-mill");
  owner_->writeParty(partyId, QStringLiteral("Mill"));
  ASSERT_TRUE(owner_->syncNow());

  // Five hours behind: the party the till pulls is stamped after everything it writes.
  clock.setOffset(-5 * 3600);
  ASSERT_TRUE(till->syncNow());
  ASSERT_EQ(till->parties().value(partyId).toStdString(), "Mill");

  clock.setOffset(0);
  owner_->writeParty(partyId, QStringLiteral("Mill Road"));
  ASSERT_TRUE(owner_->syncNow());

  clock.setOffset(-5 * 3600);
  ASSERT_TRUE(till->syncNow());
  EXPECT_EQ(backendParties().value(partyId).toStdString(), "Mill Road");
  EXPECT_EQ(till->parties().value(partyId).toStdString(), "Mill Road");
  clock.setOffset(0);
  ASSERT_TRUE(owner_->syncNow());
  EXPECT_EQ(owner_->parties().value(partyId).toStdString(), "Mill Road");
}

TEST_F(StaffStaleCopy, AnEditFromASlowClockOfTheOwnersNewerRowStillReachesEveryone) {
  DeviceClock clock;
  auto till = staffDevice();
  ASSERT_TRUE(till->syncNow(true));
  const QString partyId = id("PA-yard");
  owner_->writeParty(partyId, QStringLiteral("Yard"));
  ASSERT_TRUE(owner_->syncNow());

  // Five hours behind the owner's clock, the till renames the party it pulled: the rename is the
  // newer version, whatever the till's clock says.
  clock.setOffset(-5 * 3600);
  ASSERT_TRUE(till->syncNow());
  till->writeParty(partyId, QStringLiteral("Yard Gate"));
  ASSERT_TRUE(till->syncNow());
  EXPECT_EQ(backendParties().value(partyId).toStdString(), "Yard Gate");
  EXPECT_EQ(till->parties().value(partyId).toStdString(), "Yard Gate");
  clock.setOffset(0);
  ASSERT_TRUE(owner_->syncNow());
  EXPECT_EQ(owner_->parties().value(partyId).toStdString(), "Yard Gate");
}

TEST_F(StaffStaleCopy, AChangeStampedAfterTheOwnersDeleteNeverBringsTheRowBack) {
  DeviceClock clock;
  auto till = staffDevice();
  ASSERT_TRUE(till->syncNow(true));
  const QString partyId = id("PA-stall");

  // Five hours ahead: the till's party and its later change are stamped after the owner's delete.
  clock.setOffset(5 * 3600);
  till->writeParty(partyId, QStringLiteral("Stall"));
  ASSERT_TRUE(till->syncNow());

  clock.setOffset(0);
  ASSERT_TRUE(owner_->syncNow());
  owner_->writeParty(partyId, QStringLiteral("Stall"), true);
  ASSERT_TRUE(owner_->syncNow());

  clock.setOffset(5 * 3600);
  till->writeParty(partyId, QStringLiteral("Stall Road"));
  ASSERT_TRUE(till->syncNow());
  EXPECT_EQ(backendParties().value(partyId).toStdString(), "Stall (deleted)");
  EXPECT_EQ(till->parties().value(partyId).toStdString(), "Stall (deleted)");
  clock.setOffset(0);
  ASSERT_TRUE(owner_->syncNow());
  EXPECT_EQ(owner_->parties().value(partyId).toStdString(), "Stall (deleted)");
}

}  // namespace
