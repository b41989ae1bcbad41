// A reset of all data on a computer shared by two owners and a guest, and a reset that meets a
// running sync.

#include "unit/state/state_fixture.h"

#include "access/auth_service.h"
#include "async/spawn.h"
#include "base/errors.h"
#include "records/business_mutation_outbox.h"
#include "remote/backend_client.h"
#include "state/reset_all_data.h"
#include "sync/cloud_reset.h"
#include "sync/sync_fence.h"
#include "sync/sync_keys.h"

#include <chrono>

namespace {

using namespace std::chrono_literals;

// Whether a sync runs and whether the backend is reachable, as the test says.
class TestSyncActivity : public SyncActivity {
public:
  bool syncing = false;
  bool online = false;
  bool isSyncing() const override { return syncing; }
  Task<bool> isOnline() override { co_return online; }
};

class ResetAllDataTest : public StateTest {
protected:
  void SetUp() override {
    StateTest::SetUp();
    BackendClient::Options options;
    options.sessionFile = folder() + QStringLiteral("/auth-session");
    options.requestTimeout = 5s;
    // Nothing listens there: every backend call fails.
    backend =
        std::make_unique<BackendClient>(QUrl(QStringLiteral("http://127.0.0.1:1")), QStringLiteral("anon"), options);
    cloud = std::make_unique<CloudReset>(*backend, auth);
    reset = std::make_unique<ResetAllData>(
        ResetAllData::Services{*state, session, *cloud, activity, fence, engine->queue()});
  }
  void TearDown() override {
    reset.reset();
    cloud.reset();
    backend.reset();
    StateTest::TearDown();
  }

  // One owner's books on this computer: a party, an open outbox row, a setting and sync progress.
  void keepBooksOf(const QString& owner) {
    storeParty(owner, QStringLiteral("party-") + owner);
    store().setScope(owner);
    BusinessMutationOutbox row;
    row.commandUuid = QStringLiteral("command-") + owner;
    row.commandType = QStringLiteral("party.create");
    store().upsertBusinessMutation(row);
    store().saveUserSetting(owner, QStringLiteral("app_name"), QStringLiteral("Shop ") + owner);
    store().saveAppSetting(sync_keys::cursor(owner), QStringLiteral("2026-01-01T00:00:00.000Z"));
    store().saveAppSetting(sync_keys::baselineDone(owner), QStringLiteral("true"));
  }
  bool holdsBooksOf(const QString& owner) {
    return store().getByKey<Party>(QStringLiteral("party-") + owner) &&
           store().findFirst<BusinessMutationOutbox>(
               {Filter::equals(QStringLiteral("commandUuid"), QStringLiteral("command-") + owner)}) &&
           store().loadUserSetting(owner, QStringLiteral("app_name")) &&
           store().loadAppSetting(sync_keys::cursor(owner)) && store().loadAppSetting(sync_keys::baselineDone(owner));
  }
  bool holdsNothingOf(const QString& owner) {
    return !store().getByKey<Party>(QStringLiteral("party-") + owner) &&
           !store().findFirst<BusinessMutationOutbox>({Filter::equals(QStringLiteral("ownerUid"), owner)}) &&
           !store().loadUserSetting(owner, QStringLiteral("app_name")) &&
           !store().loadAppSetting(sync_keys::baselineDone(owner));
  }

  // This installation's id as a fresh start of the application reads it from the store.
  QString storedDeviceId() {
    return DeviceIdentityService(store(), [] { return QStringLiteral("Till"); }).resolve().id;
  }

  // A computer holding the books of owners A and B and of this computer's guest, signed in as A.
  QString sharedComputerSignedInAsA() {
    runTask(state->initOfflineMode());
    const QString guest = *state->scopeOwnerUid;
    runTask(state->exitOfflineModeSession());
    keepBooksOf(guest);
    keepBooksOf(QStringLiteral("A"));
    keepBooksOf(QStringLiteral("B"));
    store().saveAppSetting(QStringLiteral("qr_session_v1"), QStringLiteral("{\"owner\":\"B\"}"));
    session.owner = QStringLiteral("A");
    state->bindUser(QStringLiteral("A"));
    settle(20ms);
    EXPECT_EQ(state->parties.size(), 1);
    return guest;
  }

  AuthService auth;
  std::unique_ptr<BackendClient> backend;
  std::unique_ptr<CloudReset> cloud;
  TestSyncActivity activity;
  SyncFence fence;
  std::unique_ptr<ResetAllData> reset;
};

// Offline, or online with a backend that fails: either way the backend part waits for A's next sync.
TEST_F(ResetAllDataTest, AResetOnASharedComputerWipesOnlyTheOwnersBooks) {
  for (const bool online : {false, true}) {
    SCOPED_TRACE(online ? "backend fails" : "offline");
    const QString guest = sharedComputerSignedInAsA();
    const QString deviceId = storedDeviceId();
    activity.online = online;
    Clock::setFixed(DateTime::utc(2026, 7, 1, 10));

    const ResetAllDataResult result = runTask(reset->resetAllData());
    Clock::reset();

    EXPECT_FALSE(result.cloudReset);
    EXPECT_TRUE(result.pendingCloudReset);
    EXPECT_TRUE(holdsNothingOf(QStringLiteral("A")));
    EXPECT_TRUE(holdsBooksOf(QStringLiteral("B")));
    EXPECT_TRUE(holdsBooksOf(guest));
    EXPECT_EQ(storedDeviceId(), deviceId);
    EXPECT_EQ(store().loadAppSetting(QStringLiteral("qr_session_v1")), "{\"owner\":\"B\"}");
    EXPECT_EQ(store().loadAppSetting(QStringLiteral("offline_owner_uid")), guest);
    const QString resetTime = QStringLiteral("2026-07-01T10:00:00.000Z");
    EXPECT_EQ(store().loadAppSetting(sync_keys::pendingCloudReset("A")), resetTime);
    EXPECT_EQ(store().loadAppSetting(sync_keys::cursor("A")), resetTime);
    EXPECT_FALSE(store().loadAppSetting(sync_keys::resetSeen("A")).has_value());
    EXPECT_TRUE(state->parties.isEmpty());
    EXPECT_EQ(state->scopeOwnerUid, "A");
    EXPECT_EQ(store().currentOwnerUid(), "A");
    // Cleared for the next round.
    store().clearAll();
    state->unbindUser();
  }
}

TEST_F(ResetAllDataTest, AGuestResetKeepsTheGuestSessionAndTouchesNoBackend) {
  keepBooksOf(QStringLiteral("A"));
  runTask(state->initOfflineMode());
  const QString guest = *state->scopeOwnerUid;
  keepBooksOf(guest);
  activity.online = true;

  const ResetAllDataResult result = runTask(reset->resetAllData());

  EXPECT_FALSE(result.cloudReset);
  EXPECT_FALSE(result.pendingCloudReset);
  EXPECT_TRUE(holdsNothingOf(guest));
  EXPECT_FALSE(store().loadAppSetting(sync_keys::pendingCloudReset(guest)));
  EXPECT_TRUE(holdsBooksOf(QStringLiteral("A")));
  EXPECT_EQ(store().loadAppSetting(QStringLiteral("offline_mode")), "true");
  EXPECT_EQ(store().loadAppSetting(QStringLiteral("local_uid")), guest);
  EXPECT_TRUE(state->offlineMode);
  EXPECT_EQ(state->scopeOwnerUid, guest);
}

TEST_F(ResetAllDataTest, AStaffSessionIsRefusedBeforeAnythingChanges) {
  sharedComputerSignedInAsA();
  session.becomeStaff(QStringLiteral("staff-1"));
  const std::uint64_t generation = fence.generation();
  try {
    runTask(reset->resetAllData());
    FAIL() << "a staff session reset the owner's data";
  } catch (const StateError& error) {
    EXPECT_EQ(error.message(), "Reset All Data is restricted to the tenant owner");
  }
  EXPECT_TRUE(holdsBooksOf(QStringLiteral("A")));
  EXPECT_TRUE(fence.isCurrent(generation)) << "a refused reset stops no sync";
}

// A sync that started before the reset: the reset waits for it to end, and whatever the sync
// still does afterwards (a late write after its last await) stores nothing, because the reset
// raised the fence before it wiped.
TEST_F(ResetAllDataTest, AResetWaitsForTheRunningSyncAndFencesItOff) {
  sharedComputerSignedInAsA();
  struct SyncLog {
    bool endedBeforeResetReturned = false;
    bool lateWriteRefused = false;
  } log;
  activity.syncing = true;
  auto runningSync = [this, &log]() -> Task<> {
    const std::uint64_t generation = fence.generation();
    co_await delay(250ms);
    activity.syncing = false;
    co_await delay(400ms);  // past the wipe
    if (fence.isCurrent(generation)) {
      storeParty(QStringLiteral("A"), QStringLiteral("party-A"));
    } else {
      log.lateWriteRefused = true;
    }
  };
  spawn(runningSync);

  runTask(reset->resetAllData());
  log.endedBeforeResetReturned = !activity.syncing;
  settle(600ms);

  EXPECT_TRUE(log.endedBeforeResetReturned) << "the reset did not wait for the running sync";
  EXPECT_TRUE(log.lateWriteRefused);
  EXPECT_TRUE(holdsNothingOf(QStringLiteral("A"))) << "a sync brought wiped rows back";
}

// A store full for everything else: the reset, which frees it, still runs.
TEST_F(ResetAllDataTest, AResetRunsOnAStoreFullForEverythingElse) {
  sharedComputerSignedInAsA();
  SqliteDatabase& database = store().database();
  constexpr std::int64_t kReserve = 256 * 1024;
  const std::int64_t fileBytes = database.queryInt("PRAGMA page_count") * database.queryInt("PRAGMA page_size");
  database.setSizeLimit(fileBytes + 64 * 1024 + kReserve, kReserve);
  // The other owner's books fill it, up to the last settings row it takes.
  QString full;
  for (int i = 0; full.isEmpty() && i < 100000; ++i) {
    try {
      store().saveUserSetting(QStringLiteral("B"), QStringLiteral("note_%1").arg(i), QString(200, QLatin1Char('x')));
    } catch (const StoreError& error) {
      full = error.message();
    }
  }
  ASSERT_TRUE(full.contains(QStringLiteral("reached its size limit"))) << full.toStdString();

  EXPECT_NO_THROW(runTask(reset->resetAllData()));
  EXPECT_TRUE(holdsNothingOf(QStringLiteral("A")));
  // Its own settings rows were written in the room kept back: the new cursor, and no reset marker.
  EXPECT_TRUE(store().loadAppSetting(sync_keys::cursor("A")).has_value());
  EXPECT_FALSE(store().loadAppSetting(sync_keys::resetSeen("A")).has_value());
}

}  // namespace
