// The composition root's services: built over one data folder, sharing one store, and gone with
// the window that owns them.

#include "access/permission_keys.h"
#include "app_services.h"
#include "base/errors.h"
#include "common/run_task.h"

#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

AppServices::Settings settingsFor(const QString& folder) {
  // Nothing listens at this address: a backend call fails at once.
  return {folder, QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("anon-key")};
}

TEST(AppServices, ServicesShareTheFolderStoreAndLiveAsLongAsTheirOwner) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QString firstId;
  {
    auto window = std::make_unique<QObject>();
    QPointer<AppServices> services = new AppServices(settingsFor(folder.path()), window.get());
    firstId = services->deviceIdentity.resolve().id;
    EXPECT_EQ(services->store.loadAppSetting(DeviceIdentityService::kIdKey), firstId);
    EXPECT_TRUE(QFileInfo::exists(LocalDatabase::databasePath(folder.path())));
    window.reset();
    EXPECT_TRUE(services.isNull());
  }
  // A second start over the same folder finds the same installation.
  QObject window;
  auto* again = new AppServices(settingsFor(folder.path()), &window);
  EXPECT_EQ(again->deviceIdentity.resolve().id, firstId);
}

// The business state and the mutation engine see the signed-in session through the composition
// root: the owner scope, the acting user and the permissions come from the auth and permission
// services, for an owner as for a staff session.
TEST(AppServices, TheStateAndEngineSeeTheSignedInSession) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QObject window;
  auto* services = new AppServices(settingsFor(folder.path()), &window);
  EXPECT_EQ(&services->state.storage(), &services->store);
  EXPECT_EQ(services->session.syncOwnerUid(), std::nullopt);
  EXPECT_EQ(services->session.signedInUserId(), std::nullopt);
  EXPECT_FALSE(services->session.hasPermission(PermissionKeys::kSalesAccess));

  services->auth.startOwnerSession({QStringLiteral("owner-1"), QStringLiteral("owner@example.test")});
  services->permissions.initializeSession(QStringLiteral("owner-1"));
  EXPECT_EQ(services->session.syncOwnerUid(), QStringLiteral("owner-1"));
  EXPECT_EQ(services->session.signedInUserId(), QStringLiteral("owner-1"));
  EXPECT_EQ(services->session.staffUserId(), std::nullopt);
  EXPECT_FALSE(services->session.isStaffSession());
  EXPECT_TRUE(services->session.isAuthenticated());
  EXPECT_TRUE(services->session.hasPermission(PermissionKeys::kSalesAccess));

  services->auth.startStaffSession({QStringLiteral("staff-7"), AuthService::syntheticStaffEmail("staff-7")},
                                   {QStringLiteral("owner-1"), QStringLiteral("token"), QStringLiteral("staff-7")});
  EXPECT_EQ(services->session.syncOwnerUid(), QStringLiteral("owner-1"));
  EXPECT_EQ(services->session.staffUserId(), QStringLiteral("staff-7"));
  EXPECT_TRUE(services->session.isStaffSession());
  EXPECT_EQ(services->session.revokedDeviceSlot(), std::nullopt);
}

// The device slot's state reaches the engine: a device whose slot went elsewhere refuses business
// writes until a claim gives the slot back (without a backend, a first claim keeps full access).
TEST(AppServices, ADisplacedDeviceSlotMakesTheSessionReadOnly) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QObject window;
  auto* services = new AppServices(settingsFor(folder.path()), &window);
  EXPECT_TRUE(
      runTask(services->deviceSlots.claimOnLogin(QStringLiteral("owner-1"), QStringLiteral("owner-1"))).networkFailure);
  EXPECT_EQ(services->session.revokedDeviceSlot(), std::nullopt);
  services->deviceSlots.markDisplaced();
  EXPECT_EQ(services->session.revokedDeviceSlot(), QStringLiteral("DeviceSlotDisplaced"));
}

// Without an account the backend answers no question about one: whether the account holds data is
// then unknown, and the probe says so instead of answering "no", so guest books are never merged
// on a guess.
TEST(AppServices, TheOwnedDataProbeAnswersUnknownWithoutASignedInAccount) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QObject window;
  auto* services = new AppServices(settingsFor(folder.path()), &window);
  EXPECT_ANY_THROW(runTask(services->ownedData.hasAnyOwnedData(QStringLiteral("owner-1"))));
}

}  // namespace
