// The composition root's services: built over one data folder, sharing one store, and gone with
// the window that owns them.

#include "app_services.h"

#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

AppServices::Settings settingsFor(const QString& folder) {
  // Nothing here talks to the backend; the address is never dialled.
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

}  // namespace
