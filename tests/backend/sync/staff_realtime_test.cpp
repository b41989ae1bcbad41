// A staff device's realtime channels join with its staff session, so the device hears its own
// access and device-slot changes as they happen, without a sync of its own: an access change that
// ends the session signs the device out with the reason and takes no write after it; a slot taken
// away makes the device read-only.

#include "staff_sync_fixture.h"

#include "access/sign_in_service.h"
#include "state/app_state.h"
#include "sync/device_slot_revoked_exception.h"

#include <QTest>

namespace {

class StaffRealtime : public StaffSyncFixture {
protected:
  // A staff device with its books bound, listening as the application does after a staff sign-in.
  std::unique_ptr<Device> listeningStaffDevice() {
    auto till = staffDevice();
    AppServices& app = till->services();
    EXPECT_TRUE(runTask(app.sync.sync(till->owner), 60000));
    app.state.bindUser(till->userId, false);
    runTask(app.permissionRealtime.start(till->owner));
    return till;
  }

  Sale retailSale() const { return oneLineSale("SA-after", QStringLiteral("Tea"), 1, true); }
};

TEST_F(StaffRealtime, AnAccessChangeThatEndsTheSessionSignsTheDeviceOutAtOnce) {
  for (const SessionEnd& c : sessionEnds()) {
    SCOPED_TRACE(c.name);
    auto till = listeningStaffDevice();
    AppServices& app = till->services();
    ASSERT_TRUE(app.state.scopeOwnerUid);

    // The staff device neither syncs nor writes: only its channels can tell it.
    c.end(*till);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.auth.currentUser() == nullptr; }, 30000))
        << "the device did not learn that its session ended";
    EXPECT_FALSE(app.state.scopeOwnerUid) << "the books stayed bound for writes";
    EXPECT_EQ(app.signIn.staffSessionEndMessage(), SignInService::staffSessionEndMessageFor(c.reason));
    EXPECT_THROW(runTask(app.state.saleOperations.addSale(retailSale())), std::exception)
        << "a write was taken after the session ended";
  }
}

TEST_F(StaffRealtime, AStaffDeviceWhoseSlotTheOwnerTakesAwayBecomesReadOnly) {
  auto till = listeningStaffDevice();
  AppServices& app = till->services();
  ASSERT_EQ(runTask(app.deviceSlots.claimOnLogin(till->owner, till->userId)).state,
            DeviceSlotState(DeviceSlotActive{}));
  runTask(app.deviceSlotRealtime.start(till->userId));

  ownerCalls("force_release_device", {{QStringLiteral("p_target_user_id"), till->userId},
                                      {QStringLiteral("p_target_device_id"), app.deviceIdentity.resolve().id}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return app.deviceSlots.state() == DeviceSlotState(DeviceSlotDisplaced{}); }, 30000))
      << "the device did not hear that its slot was taken";
  EXPECT_THROW(runTask(app.state.saleOperations.addSale(retailSale())), DeviceSlotRevokedException);
}

}  // namespace
