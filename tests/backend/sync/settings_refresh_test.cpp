// The refresh of the owner's settings row that pages start: it applies a row newer than the local
// change, asks the backend at most once per period, and never fails, even with the backend down.

#include "async/awaiters.h"
#include "async/spawn.h"
#include "common/local_backend.h"
#include "common/run_task.h"
#include "common/cutting_proxy.h"
#include "state/app_lock_keys.h"
#include "state/owner_settings.h"
#include "sync_device.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;

class SettingsRefresh : public OwnerSyncTest {
protected:
  // An owner device whose business state is bound to the owner, reaching the backend through
  // `url`.
  std::unique_ptr<Device> boundDevice(const QString& url = LocalBackend::shared().url) {
    auto bound = device(url);
    bound->services().state.bindUser(bound->owner, false);
    return bound;
  }

  // Another device of the owner sends a row named `appName`, stamped now.
  void pushRowFromElsewhere(const QString& appName) {
    auto other = device();
    UserSettingsValues values;
    values.appName = appName;
    runTask(other->services().settingsExchange.pushSettings(other->owner, values));
  }

  static QString appName(Device& device) {
    return device.store().loadUserSetting(device.owner, QStringLiteral("app_name")).value_or(QString());
  }
};

TEST_F(SettingsRefresh, ANewerRowIsAppliedAndTheBackendIsAskedOncePerPeriod) {
  auto shop = boundDevice();
  CloudSettings& cloud = shop->services().cloudSettings;
  pushRowFromElsewhere(QStringLiteral("Noor Traders"));
  runTask(cloud.refreshSettingsFromCloudIfStale());
  EXPECT_EQ(appName(*shop), QStringLiteral("Noor Traders"));
  EXPECT_EQ(shop->services().state.appNameNotifier.value(), QStringLiteral("Noor Traders"));

  // Within the period the backend is not asked, so the newer row waits.
  pushRowFromElsewhere(QStringLiteral("Noor and Sons"));
  runTask(cloud.refreshSettingsFromCloudIfStale(minutes(5)));
  EXPECT_EQ(appName(*shop), QStringLiteral("Noor Traders"));
  // A zero period always asks.
  runTask(cloud.refreshSettingsFromCloudIfStale(milliseconds(0)));
  EXPECT_EQ(appName(*shop), QStringLiteral("Noor and Sons"));
  // After the caches are cleared the period starts again.
  pushRowFromElsewhere(QStringLiteral("Noor Brothers"));
  shop->services().state.clearAllCaches();
  runTask(cloud.refreshSettingsFromCloudIfStale(minutes(5)));
  EXPECT_EQ(appName(*shop), QStringLiteral("Noor Brothers"));
}

TEST_F(SettingsRefresh, APushWhoseScopeChangesWhileItWaitsForTheBackendSendsNothing) {
  auto shop = boundDevice();
  std::optional<bool> pushed;
  spawn([&]() -> Task<> { pushed = co_await shop->services().cloudSettings.push(false); });
  ASSERT_FALSE(pushed.has_value()) << "the push did not wait for the backend";
  // The books are unbound (the session ended) while the push waits: what the settings then hold
  // must not go out under the owner the push started with.
  shop->services().state.unbindUser();
  for (int poll = 0; poll < 3000 && !pushed; ++poll)
    runTask([]() -> Task<> { co_await delay(std::chrono::milliseconds(20)); }());
  ASSERT_TRUE(pushed.has_value());
  EXPECT_FALSE(*pushed);
  EXPECT_FALSE(runTask(shop->services().settingsExchange.pullSettings(shop->owner)).has_value())
      << "settings were sent under the scope the push started with";
}

TEST_F(SettingsRefresh, ALocalChangeNewerThanTheRowIsKept) {
  auto shop = boundDevice();
  pushRowFromElsewhere(QStringLiteral("Old Name"));
  LocalStorageService& store = shop->store();
  store.saveUserSetting(shop->owner, QStringLiteral("app_name"), QStringLiteral("Typed Here"));
  store.saveUserSetting(shop->owner, OwnerSettings::kLocalUpdatedAt,
                        DateTime::now().addSeconds(60).toUtcIso8601String());
  runTask(shop->services().cloudSettings.refreshSettingsFromCloudIfStale(milliseconds(0)));
  EXPECT_EQ(appName(*shop), QStringLiteral("Typed Here"));
}

TEST_F(SettingsRefresh, AFailedPullIsSwallowedAndWaitsOutThePeriod) {
  CuttingProxy proxy{QUrl(LocalBackend::shared().url)};
  auto shop = boundDevice(proxy.url());
  CloudSettings& cloud = shop->services().cloudSettings;
  pushRowFromElsewhere(QStringLiteral("Noor Traders"));

  proxy.failRequests("user_settings", CuttingProxy::Failure::ServerError);
  EXPECT_NO_THROW(runTask(cloud.refreshSettingsFromCloudIfStale(minutes(5))));
  EXPECT_EQ(proxy.failedRequests(), 1);
  proxy.heal();
  runTask(cloud.refreshSettingsFromCloudIfStale(minutes(5)));
  EXPECT_EQ(proxy.failedRequests(), 1);
  EXPECT_NE(appName(*shop), QStringLiteral("Noor Traders"));
  runTask(cloud.refreshSettingsFromCloudIfStale(milliseconds(0)));
  EXPECT_EQ(appName(*shop), QStringLiteral("Noor Traders"));
}

}  // namespace

namespace {

// A push never sends an older lock than the backend holds: a lock set later on another device is
// taken in first, and the row sent carries it.
TEST_F(SettingsRefresh, APushTakesInANewerLockFromTheBackendFirst) {
  auto shop = boundDevice();
  LocalStorageService& store = shop->store();
  AppLockSettings older;
  older.enabled = true;
  older.hash = QStringLiteral("b2xk");
  older.salt = QStringLiteral("c2FsdA==");
  older.kdf = QStringLiteral("pbkdf2-hmac-sha256");
  older.iterations = 600000;
  older.updatedAt = DateTime::utc(2026, 3, 1, 8, 0, 0);
  store.transaction([&] { writeAppLockSettings(store, shop->owner, older); });

  auto other = device();
  UserSettingsValues newer;
  newer.appLockEnabled = false;
  newer.appLockTimeout = QStringLiteral("5m");
  newer.appLockIterations = 600000;
  newer.appLockUpdatedAt = DateTime::utc(2026, 3, 2, 8, 0, 0);
  runTask(other->services().settingsExchange.pushSettings(other->owner, newer));

  ASSERT_TRUE(runTask(shop->services().cloudSettings.push(true)));
  EXPECT_FALSE(readAppLockSettings(store, shop->owner).enabled);
  EXPECT_EQ(shop->services().state.appLockSettingsNotifier.value().updatedAt, newer.appLockUpdatedAt);
  const std::optional<QJsonObject> sent = runTask(other->services().settingsExchange.pullSettings(other->owner));
  ASSERT_TRUE(sent.has_value());
  EXPECT_EQ(sent->value(QStringLiteral("app_lock_enabled")), QJsonValue(false));
}

}  // namespace
