// A staff device whose clock runs behind the owner's sends the owner's rows it pulled back with
// its own changes (their update times lie after its push cursor). When the owner changed such a
// row meanwhile, the older copy must not replace it on the backend: the owner's change stays, and
// the staff device takes it with its next pull.

#include "device_clock.h"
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

}  // namespace
