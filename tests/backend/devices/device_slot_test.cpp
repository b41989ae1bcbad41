// Two devices of one owner account share its one device slot, through the local backend: the
// second device finds the slot taken, a force release displaces the holder (through the
// heartbeat's answer, or through realtime while it listens), and the freed slot is taken over.

#include "access/access_functions.h"
#include "access/auth_service.h"
#include "access/device_slot_messages.h"
#include "access/device_slot_realtime_service.h"
#include "access/device_slot_service.h"
#include "async/spawn.h"
#include "backend/remote/backend_test_support.h"
#include "store/device_identity_service.h"
#include "store/local_database.h"
#include "store/local_storage_service.h"

#include <QTemporaryDir>

namespace {

// One installation: its own store (holding its device id), backend client and slot services.
struct Device {
  Device(std::unique_ptr<BackendClient> client, const QString& name)
      : backend(std::move(client)),
        database(folder.path()),
        store(database),
        identity(store, [name] { return name; }),
        slotService(*backend, identity, auth),
        realtime(*backend, identity, slotService) {}

  bool channelJoined() const {
    const QList<RealtimeChannel*>& channels = backend->realtime().channels();
    return !channels.isEmpty() && channels.first()->isJoined();
  }

  QTemporaryDir folder;
  std::unique_ptr<BackendClient> backend;
  LocalDatabase database;
  LocalStorageService store;
  DeviceIdentityService identity;
  AuthService auth;
  DeviceSlotService slotService;
  DeviceSlotRealtimeService realtime;
};

class DeviceSlotTest : public BackendClientTest {
protected:
  void SetUp() override {
    BackendClientTest::SetUp();
    const QString email = uniqueEmail();
    const QString password = QStringLiteral("pass-word-slots");
    front = std::make_unique<Device>(newClient("front"), QStringLiteral("Front desk"));
    owner = signUpAndIn(*front->backend, email, password);
    back = std::make_unique<Device>(newClient("back"), QStringLiteral("Back office"));
    runTask(back->backend->auth().signInWithPassword(email, password));
  }
  void TearDown() override {
    if (front) runTask(front->realtime.stop());
  }

  static DeviceSlotClaimResult claim(Device& device, const QString& owner) {
    return runTask(device.slotService.claimOnLogin(owner, owner));
  }
  bool forceRelease(Device& by, Device& target) {
    AccessFunctions functions(*by.backend);
    return runTask(functions.forceReleaseDevice(owner, target.identity.resolve().id));
  }

  QString owner;
  std::unique_ptr<Device> front;
  std::unique_ptr<Device> back;
};

TEST_F(DeviceSlotTest, TheSlotIsTakenReleasedByForceAndTakenOver) {
  EXPECT_EQ(claim(*front, owner), (DeviceSlotClaimResult{.state = DeviceSlotActive{}, .networkFailure = false}));
  const DeviceSlotClaimResult refused = claim(*back, owner);
  EXPECT_EQ(refused.state, DeviceSlotState(DeviceSlotTaken{QStringLiteral("Front desk")}));
  EXPECT_FALSE(refused.networkFailure);
  EXPECT_EQ(
      deviceSlotBannerText(refused.state),
      QStringLiteral("This account is active on \"Front desk\". Release it there to use this device, or sign out."));

  // The holder's heartbeat confirms its slot; after a force release it hears that it lost it.
  runTask(front->slotService.heartbeat());
  EXPECT_EQ(front->slotService.state(), DeviceSlotState(DeviceSlotActive{}));
  ASSERT_TRUE(forceRelease(*back, *front));
  runTask(front->slotService.heartbeat());
  EXPECT_EQ(front->slotService.state(), DeviceSlotState(DeviceSlotDisplaced{}));

  // Reclaimed while free; then a force release reaches the listening holder through realtime.
  EXPECT_EQ(runTask(front->slotService.reclaim()).state, DeviceSlotState(DeviceSlotActive{}));
  runTask(front->realtime.start(owner));
  runTask(front->realtime.start(QStringLiteral("  ") + owner + QStringLiteral(" ")));  // same user: one channel
  ASSERT_TRUE(waitUntil([&] { return front->channelJoined(); }));
  EXPECT_EQ(front->backend->realtime().channels().size(), 1);
  ASSERT_TRUE(forceRelease(*back, *front));
  ASSERT_TRUE(waitUntil([&] { return front->slotService.state() == DeviceSlotState(DeviceSlotDisplaced{}); }));

  // The second device takes the free slot over; the first now finds it taken.
  EXPECT_EQ(runTask(back->slotService.reclaim()).state, DeviceSlotState(DeviceSlotActive{}));
  EXPECT_EQ(runTask(front->slotService.reclaim()).state,
            DeviceSlotState(DeviceSlotTaken{QStringLiteral("Back office")}));

  // Sign-out releases the slot and forgets the claim; a second release asks nothing.
  EXPECT_TRUE(runTask(back->slotService.releaseOnSignOut()));
  EXPECT_EQ(back->slotService.state(), DeviceSlotState(DeviceSlotIdle{}));
  EXPECT_FALSE(back->slotService.userId().has_value());
  EXPECT_FALSE(runTask(back->slotService.releaseOnSignOut()));
  EXPECT_EQ(runTask(front->slotService.reclaim()).state, DeviceSlotState(DeviceSlotActive{}));
}

// A heartbeat on its way when the user signs out is answered "slot_revoked" once the slot is
// gone; that late answer must not turn the let-go slot into a displaced one, which would show a
// signed-out device as read-only and make its next sign-in look displaced.
TEST_F(DeviceSlotTest, AHeartbeatAnsweredAfterSignOutLeavesTheSlotLetGo) {
  ASSERT_EQ(claim(*front, owner).state, DeviceSlotState(DeviceSlotActive{}));
  ASSERT_TRUE(forceRelease(*back, *front));
  bool released = false;
  bool beaten = false;
  DeviceSlotService& service = front->slotService;
  spawn([&service, &released]() -> Task<> {
    co_await service.releaseOnSignOut();
    released = true;
  });
  spawn([&service, &beaten]() -> Task<> {
    co_await service.heartbeat();
    beaten = true;
  });
  ASSERT_TRUE(waitUntil([&] { return released && beaten; }));
  EXPECT_EQ(service.state(), DeviceSlotState(DeviceSlotIdle{}));
}

TEST_F(DeviceSlotTest, AnUnreachableBackendNeverTakesTheSlotNorGivesItBack) {
  Device offline(newClient("offline", QStringLiteral("http://127.0.0.1:9")), QStringLiteral("Laptop"));
  // Before any claim a reclaim asks nothing and reports the current state.
  EXPECT_EQ(runTask(offline.slotService.reclaim()),
            (DeviceSlotClaimResult{.state = DeviceSlotIdle{}, .networkFailure = false}));
  // A first claim without network keeps full access.
  const DeviceSlotClaimResult first = claim(offline, owner);
  EXPECT_EQ(first, (DeviceSlotClaimResult{.state = DeviceSlotActive{}, .networkFailure = true}));

  // A read-only device stays read-only when its reclaim cannot reach the backend, and says so.
  offline.slotService.markDisplaced();
  const DeviceSlotClaimResult result = runTask(offline.slotService.reclaim());
  EXPECT_EQ(result, (DeviceSlotClaimResult{.state = DeviceSlotDisplaced{}, .networkFailure = true}));
  EXPECT_EQ(offline.slotService.state(), DeviceSlotState(DeviceSlotDisplaced{}));
  EXPECT_EQ(reclaimMessage(result, false),
            QStringLiteral("Could not reach the server \u2014 this device stays read-only. Try again when online."));
  // Without a claimed answer the heartbeat leaves the state alone.
  runTask(offline.slotService.heartbeat());
  EXPECT_EQ(offline.slotService.state(), DeviceSlotState(DeviceSlotDisplaced{}));
  // Nothing is released without a backend, yet sign-out still leaves the slot.
  EXPECT_FALSE(runTask(offline.slotService.releaseOnSignOut()));
  EXPECT_EQ(offline.slotService.state(), DeviceSlotState(DeviceSlotIdle{}));
}

}  // namespace
