#include "common/temp_store.h"
#include "store/device_identity_service.h"

#include <QRegularExpression>
#include <future>

namespace {

class DeviceIdentityTest : public TempStoreTest {
protected:
  void SetUp() override {
    TempStoreTest::SetUp();
    DeviceIdentityService::instance().resetForTests();
  }
  void TearDown() override {
    DeviceIdentityService::instance().resetForTests();
    TempStoreTest::TearDown();
  }
  DeviceIdentityService& service() { return DeviceIdentityService::instance(); }
};

TEST_F(DeviceIdentityTest, FirstRunCreatesBothSettingsAndLaterCallsReturnTheHeldIdentity) {
  service().setNameProbeForTests([] { return QStringLiteral("pc.example.org"); });
  const auto identity = service().resolve();
  static const QRegularExpression pattern(QStringLiteral("^device_[0-9a-f-]{36}$"));
  EXPECT_TRUE(pattern.match(identity.id).hasMatch()) << identity.id.toStdString();
  EXPECT_EQ(identity.name, "pc.example.org");
  EXPECT_EQ(identity.platform, "windows");
  EXPECT_EQ(store().loadAppSetting("business_mutation_device_id"), identity.id);
  EXPECT_EQ(store().loadAppSetting("business_mutation_device_name"), QStringLiteral("pc.example.org"));

  store().saveAppSetting("business_mutation_device_id", "device_changed");
  EXPECT_EQ(service().resolve().id, identity.id);
}

TEST_F(DeviceIdentityTest, StoredValuesAndFailingProbe) {
  store().saveAppSetting("business_mutation_device_id", "  device_kept  ");
  store().saveAppSetting("business_mutation_device_name", "   ");
  service().setNameProbeForTests([]() -> QString { throw std::runtime_error("no name"); });
  const auto identity = service().resolve();
  EXPECT_EQ(identity.id, "  device_kept  ");
  EXPECT_EQ(identity.name, "Unknown device");
  EXPECT_EQ(store().loadAppSetting("business_mutation_device_name"), QStringLiteral("Unknown device"));

  service().resetForTests();
  store().saveAppSetting("business_mutation_device_id", " ");
  EXPECT_NE(service().resolve().id.trimmed(), "");
}

TEST_F(DeviceIdentityTest, CallersArrivingTogetherGetOneId) {
  store().init();
  auto first = std::async(std::launch::async, [&] { return service().resolve().id; });
  auto second = std::async(std::launch::async, [&] { return service().resolve().id; });
  const QString a = first.get(), b = second.get();
  EXPECT_EQ(a, b);
  EXPECT_EQ(store().loadAppSetting("business_mutation_device_id"), a);
}

}  // namespace
