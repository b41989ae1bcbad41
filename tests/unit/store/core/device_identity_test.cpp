/*
 * Checks how a device gets its id and name and keeps them. Resolving reads two app settings, fills
 * in whichever is missing or blank and writes it back, and the service then holds the result for
 * later calls. The name comes from a probe passed to the constructor, which may throw.
 */
#include "common/temp_store.h"
#include "store/device_identity_service.h"

#include <QRegularExpression>
#include <future>

namespace {

class DeviceIdentityTest : public TempStoreTest {};

TEST_F(DeviceIdentityTest, FirstRunCreatesBothSettingsAndLaterCallsReturnTheHeldIdentity) {
  DeviceIdentityService service(store(), [] { return QStringLiteral("pc.example.org"); });
  const auto identity = service.resolve();
  // 32 hexadecimal digits and 4 hyphens make the 36 characters of a UUID written without braces.
  static const QRegularExpression pattern(QStringLiteral("^device_[0-9a-f-]{36}$"));
  EXPECT_TRUE(pattern.match(identity.id).hasMatch()) << identity.id.toStdString();
  EXPECT_EQ(identity.name, "pc.example.org");
  EXPECT_EQ(identity.platform, "windows");
  EXPECT_EQ(store().loadAppSetting("business_mutation_device_id"), identity.id);
  EXPECT_EQ(store().loadAppSetting("business_mutation_device_name"), QStringLiteral("pc.example.org"));

  // Changing the stored id behind the service shows that the second call answers from memory.
  store().saveAppSetting("business_mutation_device_id", "device_changed");
  EXPECT_EQ(service.resolve().id, identity.id);
}

TEST_F(DeviceIdentityTest, StoredValuesAndFailingProbe) {
  store().saveAppSetting("business_mutation_device_id", "  device_kept  ");
  store().saveAppSetting("business_mutation_device_name", "   ");
  const auto identity =
      DeviceIdentityService(store(), []() -> QString { throw std::runtime_error("no name"); }).resolve();
  // Blanks around a stored id are kept, because trimming would turn it into a different id.
  EXPECT_EQ(identity.id, "  device_kept  ");
  EXPECT_EQ(identity.name, "Unknown device");
  EXPECT_EQ(store().loadAppSetting("business_mutation_device_name"), QStringLiteral("Unknown device"));

  store().saveAppSetting("business_mutation_device_id", " ");
  // A setting of blanks alone counts as no id. A new service is used, since one that had already
  // resolved would answer with the id it holds.
  EXPECT_NE(DeviceIdentityService(store()).resolve().id.trimmed(), "");
}

TEST_F(DeviceIdentityTest, CallersArrivingTogetherGetOneId) {
  // Opens the store beforehand, so the two threads compete over creating the id and not over
  // opening the database.
  store().init();
  DeviceIdentityService service(store());
  auto first = std::async(std::launch::async, [&] { return service.resolve().id; });
  auto second = std::async(std::launch::async, [&] { return service.resolve().id; });
  const QString a = first.get(), b = second.get();
  EXPECT_EQ(a, b);
  EXPECT_EQ(store().loadAppSetting("business_mutation_device_id"), a);
}

}  // namespace
