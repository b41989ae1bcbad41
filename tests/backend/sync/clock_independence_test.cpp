// No sync decision rests on a device's clock: what a device pushes follows its own order of
// changes, a settings row and a reset are recognised by the backend's order, and a device that
// first meets an account keeps what it wrote. Each case moves a device's clock the way a user
// (or a time server) does and checks that nothing is lost.

#include "common/device_clock.h"
#include "staff_sync_fixture.h"
#include "store/local_change_table.h"
#include "sync/sync_keys.h"

#include "state/app_state.h"

#include <QTest>

namespace {

struct ClockStep {
  const char* name;
  qint64 aheadSeconds;
};

const auto kClockSteps = ::testing::Values(ClockStep{"oneHourAhead", 3600}, ClockStep{"twoMinutesAhead", 120});
const auto kStepName = [](const auto& info) { return std::string(info.param.name); };

QMap<QString, QString> partiesOnBackend(Device& device) {
  QMap<QString, QString> names;
  for (const Party& party : runTask(device.tables().pullParties(device.owner, SyncCursorStore::epoch())))
    names.insert(party.partyId, party.name);
  return names;
}

// ---- Rows written after the clock was set back ----

class OwnerRowAfterClockSetBack : public OwnerSyncTest, public ::testing::WithParamInterface<ClockStep> {};

TEST_P(OwnerRowAfterClockSetBack, ReachesTheBackend) {
  DeviceClock clock;
  auto shop = device();
  clock.setOffset(GetParam().aheadSeconds);
  ASSERT_TRUE(shop->syncNow());
  clock.setOffset(0);  // the clock set right
  shop->writeParty(id("PA-after"), "Written after the clock was set right");
  ASSERT_TRUE(shop->syncNow());
  ASSERT_TRUE(shop->syncNow());
  EXPECT_EQ(partiesOnBackend(*shop).value(id("PA-after")), "Written after the clock was set right");
}

INSTANTIATE_TEST_SUITE_P(Clocks, OwnerRowAfterClockSetBack, kClockSteps, kStepName);

class StaffRowAfterClockSetBack : public StaffSyncFixture, public ::testing::WithParamInterface<ClockStep> {};

TEST_P(StaffRowAfterClockSetBack, ReachesTheBackend) {
  DeviceClock clock;
  auto till = staffDevice();
  clock.setOffset(GetParam().aheadSeconds);
  ASSERT_TRUE(till->syncNow());
  clock.setOffset(0);
  till->writeParty(id("PA-after"), "Written after the clock was set right");
  ASSERT_TRUE(till->syncNow());
  ASSERT_TRUE(till->syncNow());
  EXPECT_EQ(backendParties().value(id("PA-after")), "Written after the clock was set right");
}

INSTANTIATE_TEST_SUITE_P(Clocks, StaffRowAfterClockSetBack, kClockSteps, kStepName);

// A store kept by a build that chose what to push by a time cursor: the rows changed after its
// last push have no place in the change order yet, and its first sync of this build sends them.
class StoreFromATimeCursorBuild : public OwnerSyncTest {};

TEST_F(StoreFromATimeCursorBuild, SendsWhatItsLastSyncHadNotSent) {
  auto shop = device();
  shop->writeParty(id("PA-sent"), "Sent before");
  ASSERT_TRUE(shop->syncNow());
  const Party unsent = shop->writeParty(id("PA-unsent"), "Not sent before");
  // As that build left the file: no change order, a push cursor before the unsent row.
  shop->store().database().exec(QStringLiteral("DELETE FROM \"") + LocalChangeTable::kTable + QStringLiteral("\""));
  shop->store().removeAppSetting(sync_keys::changeOrderAdopted(shop->owner));
  shop->store().saveAppSetting(sync_keys::pushCursor(shop->owner), unsent.updatedAt.addSeconds(-1).toUtcIso8601String());
  ASSERT_TRUE(shop->syncNow());
  EXPECT_EQ(partiesOnBackend(*shop).value(id("PA-unsent")), "Not sent before");
}

// ---- Settings written on a slow clock ----

class SettingsFromASlowClock : public OwnerSyncTest, public ::testing::WithParamInterface<ClockStep> {};

TEST_P(SettingsFromASlowClock, AreAppliedByTheOtherDevice) {
  DeviceClock clock;
  auto writer = device();
  auto reader = device();
  writer->bindState();
  reader->bindState();
  writer->settle();
  reader->settle();
  // The writer's clock runs behind the reader's last sync.
  clock.setOffset(-GetParam().aheadSeconds);
  writer->services().state.settings.setAppName(QStringLiteral("Slow Clock Traders"));
  writer->settle();
  clock.setOffset(0);
  reader->settle();
  EXPECT_EQ(reader->services().state.appNameNotifier.value(), "Slow Clock Traders");
}

// The refresh a page starts between syncs follows the same rule: a row the backend took after this
// device's own change went up is applied, however far behind the writer's clock ran.
TEST_P(SettingsFromASlowClock, AreAppliedByTheOtherDevicesRefresh) {
  DeviceClock clock;
  auto writer = device();
  auto reader = device();
  writer->bindState();
  reader->bindState();
  reader->services().state.settings.setAppName(QStringLiteral("Reader Traders"));
  reader->settle();
  writer->settle();
  clock.setOffset(-GetParam().aheadSeconds);
  writer->services().state.settings.setAppName(QStringLiteral("Slow Clock Traders"));
  writer->settle();
  clock.setOffset(0);
  // A refresh whose request fails (a loaded backend) changes nothing and the page's next refresh
  // brings the row, so a few refreshes stand for the page's repeated ones; a row judged by its
  // writer's clock would stay out however often it came.
  for (int refresh = 0; refresh < 5 && reader->services().state.appNameNotifier.value() != "Slow Clock Traders";
       ++refresh)
    runTask(reader->services().cloudSettings.refreshSettingsFromCloudIfStale(std::chrono::milliseconds(0)));
  EXPECT_EQ(reader->services().state.appNameNotifier.value(), "Slow Clock Traders");
}

INSTANTIATE_TEST_SUITE_P(Clocks, SettingsFromASlowClock,
                         ::testing::Values(ClockStep{"twoMinutesBehind", 120}, ClockStep{"tenMinutesBehind", 600}),
                         kStepName);

// ---- Resets ----

class ResetFollowedByMarker : public OwnerSyncTest {
protected:
  void resetOnBackend(Device& device) {
    runTask(device.services().cloudReset.deleteAllUserData(device.owner));
    runTask(device.services().cloudReset.markResetAt(device.owner));
  }
};

TEST_F(ResetFollowedByMarker, ADeviceWhoseClockRunsAheadFollowsAResetMadeElsewhere) {
  DeviceClock clock;
  auto resetting = device();
  auto ahead = device();
  resetting->writeParty(id("PA-old"), "Before the reset");
  ASSERT_TRUE(resetting->syncNow());
  clock.setOffset(3600);
  ASSERT_TRUE(ahead->syncNow());
  ASSERT_TRUE(ahead->parties().contains(id("PA-old")));

  clock.setOffset(0);
  resetOnBackend(*resetting);
  clock.setOffset(3600);
  ASSERT_TRUE(ahead->syncNow());
  EXPECT_FALSE(ahead->parties().contains(id("PA-old"))) << "the wiped books stayed on the device";
  ASSERT_TRUE(ahead->syncNow());
  clock.setOffset(0);
  EXPECT_FALSE(partiesOnBackend(*resetting).contains(id("PA-old"))) << "the wiped books were sent back";
}

TEST_F(ResetFollowedByMarker, ANewDeviceKeepsWhatItWroteBeforeItsFirstSyncAfterAnOldReset) {
  auto resetting = device();
  resetting->writeParty(id("PA-old"), "Before the reset");
  ASSERT_TRUE(resetting->syncNow());
  resetOnBackend(*resetting);
  ASSERT_TRUE(resetting->syncNow());

  auto fresh = device();
  fresh->writeParty(id("PA-new"), "Written on the new device");
  ASSERT_TRUE(fresh->syncNow());
  ASSERT_TRUE(fresh->syncNow());
  EXPECT_EQ(fresh->parties().value(id("PA-new")), "Written on the new device");
  EXPECT_EQ(partiesOnBackend(*fresh).value(id("PA-new")), "Written on the new device");

  // A reset made after the new device met the account is followed there.
  resetOnBackend(*resetting);
  ASSERT_TRUE(fresh->syncNow());
  EXPECT_FALSE(fresh->parties().contains(id("PA-new")));
}

}  // namespace
