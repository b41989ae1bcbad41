// The settings page against the local backend: a setting changed on one device of an owner
// reaches the owner's second device with its next synchronisation; a guest connects its offline
// data to a new account from the page, and the account's other device receives it; choosing the
// Urdu font "Jameel" on the page downloads it with home's progress strip.

#include "backend/remote/backend_test_support.h"
#include "common/screenshots.h"
#include "flows/jameel_font_service.h"
#include "state/app_state.h"
#include "ui/fonts/font_download_progress_bar.h"
#include "ui/fonts/padded_system_font.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/settings_switch.h"
#include "ui/settings/app_name_section.h"
#include "ui/settings/cloud_connect_section.h"
#include "ui/settings/font_section.h"
#include "ui/settings/settings_page_world.h"
#include "ui/settings/tax_section.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QToolButton>

namespace {

class SettingsDevicesTest : public BackendClientTest {
protected:
  void SetUp() override {
    // Started here first, so that its releases folder (empty: no font is published yet) counts.
    static QTemporaryDir releases;
    QDir(releases.path()).mkpath(QStringLiteral("fonts"));
    LocalBackend::shared({QStringLiteral("--releases-dir"), releases.path()});
    BackendClientTest::SetUp();
    ASSERT_TRUE(first.isValid() && second.isValid());
    runTask(newClient(QStringLiteral("sign-up"))->auth().signUp(email, password));
  }

  std::unique_ptr<ShellTestWorld> device(const QTemporaryDir& folder) {
    return std::make_unique<ShellTestWorld>(folder.path(), QUrl(backend().url), QString::fromUtf8(backend().anonKey));
  }

  // Starts `world` and signs the owner in from home's login form.
  void signIn(ShellTestWorld& world) {
    HomePage* home = world.start();
    ASSERT_NE(home, nullptr);
    home->findChild<QLineEdit*>(QStringLiteral("loginEmail"))->setText(email);
    home->findChild<QLineEdit*>(QStringLiteral("loginPassword"))->setText(password);
    home->findChild<QAbstractButton*>(QStringLiteral("logInButton"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !world.services.state.boundUserId.value_or(QString()).isEmpty(); }, 30000));
  }

  // Synchronises `world`'s owner until `arrived` holds.
  static bool syncUntil(ShellTestWorld& world, const std::function<bool()>& arrived) {
    AppState& state = world.services.state;
    const auto syncedYet = [&] {
      if (arrived()) return true;
      if (!world.services.sync.isSyncing()) world.services.sync.requestSync(state.ownerUidOrEmpty());
      return false;
    };
    return waitUntil(syncedYet, 180000);
  }

  QTemporaryDir first;
  QTemporaryDir second;
  const QString email = uniqueEmail();
  const QString password = QStringLiteral("owner-pass-word");
};

// Publishes `bytes` as the Urdu font in the backend's public releases storage, as a release does.
bool publishFont(const LocalBackend& backend, const QByteArray& bytes) {
  QNetworkAccessManager network;
  QNetworkRequest request(QUrl(backend.url + QStringLiteral("/storage/v1/object/releases/fonts/") +
                               JameelFontFile::kFileName));
  request.setRawHeader("Authorization", "Bearer " + backend.serviceRoleKey);
  request.setRawHeader("apikey", backend.serviceRoleKey);
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
  std::unique_ptr<QNetworkReply> reply(network.put(request, bytes));
  if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 60000)) return false;
  return reply->error() == QNetworkReply::NoError;
}

}  // namespace

TEST_F(SettingsDevicesTest, ASettingChangedOnOneDeviceReachesTheOwnersOtherDeviceAfterItsSync) {
  auto owner = device(first);
  signIn(*owner);
  auto other = device(second);
  signIn(*other);
  ASSERT_EQ(owner->services.state.ownerUidOrEmpty(), other->services.state.ownerUidOrEmpty());

  SettingsPage* page = openSettingsFromHome(*owner);
  ASSERT_NE(page, nullptr);
  AppNameSection* name = page->appName();
  QTest::mouseClick(name->editButton(), Qt::LeftButton);
  name->field()->setText(QStringLiteral("Corner Shop"));
  QTest::mouseClick(name->saveButton(), Qt::LeftButton);
  SettingsPageWorld::turn(page->tax()->taxSwitch());
  SettingsPageWorld::type(page->tax()->percentageField(), QStringLiteral("18"));
  ASSERT_TRUE(owner->services.state.settings.isTaxEnabled());
  QTest::mouseClick(page->titleBar()->backButton(), Qt::LeftButton);

  AppState& received = other->services.state;
  ASSERT_TRUE(syncUntil(*other, [&] { return received.appNameNotifier.value() == "Corner Shop"; }));
  EXPECT_TRUE(received.settings.isTaxEnabled());
  EXPECT_DOUBLE_EQ(received.settings.getTaxPercentage(), 18.0);
  EXPECT_EQ(other->home()->findChild<QLabel*>(QStringLiteral("appTitle"))->text(), "Corner Shop");
}

TEST_F(SettingsDevicesTest, AGuestConnectsItsOfflineDataToAnAccountFromThePage) {
  ShellTestWorld::rememberOfflineSession(first.path());
  auto guest = device(first);
  ASSERT_NE(guest->start(), nullptr);
  AppState& state = guest->services.state;
  ASSERT_TRUE(state.offlineMode);
  runTask(state.customerOperations.addCustomer(QStringLiteral("Asad"), QStringLiteral("0300"), std::nullopt));

  SettingsPage* page = openSettingsFromHome(*guest);
  ASSERT_NE(page, nullptr);
  CloudConnectSection* connect = page->cloudConnect();
  ASSERT_NE(connect, nullptr);
  connect->emailField()->setText(email);
  connect->passwordField()->setText(QStringLiteral("not-the-password"));
  QTest::mouseClick(connect->connectButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !connect->isConnecting() && !connect->error().isEmpty(); }, 30000));
  EXPECT_EQ(connect->error(), "Invalid email or password.");
  EXPECT_TRUE(state.offlineMode);
  for (const QSize size : {QSize(1280, 720), QSize(800, 600), QSize(420, 800)}) {
    guest->root->resize(size);
    QTest::qWait(20);
    saveScreenshot(*guest->root, QStringLiteral("settings"),
                   QStringLiteral("settings_cloud_connect_error_%1x%2").arg(size.width()).arg(size.height()));
  }

  connect->passwordField()->setText(QStringLiteral(" ") + password + QStringLiteral(" "));
  QTest::mouseClick(connect->connectButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return guest->top() == guest->home(); }, 30000)) << "the page closes";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !state.offlineMode && state.boundUserId.has_value(); }, 30000));
  const QString uid = guest->services.auth.currentUser()->uid;
  EXPECT_EQ(*state.boundUserId, uid);
  // The guest's books now belong to the account, and this device sends them.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !state.pendingGuestOwnerUid.has_value(); }, 30000));
  ASSERT_EQ(state.customers.size(), 1);
  EXPECT_EQ(state.customers.first().name, "Asad");
  ASSERT_TRUE(waitUntil([&] { return !guest->services.sync.isSyncing(); }));
  ASSERT_TRUE(runTask(guest->services.sync.sync(uid)));

  // The account's other device receives the guest's customer.
  auto other = device(second);
  signIn(*other);
  AppState& received = other->services.state;
  ASSERT_TRUE(syncUntil(*other, [&] {
    for (const Customer& customer : received.customers)
      if (customer.name == "Asad" && !customer.deleted) return true;
    return false;
  }));
}

TEST_F(SettingsDevicesTest, ChoosingJameelDownloadsItWithHomesProgressStrip) {
  auto owner = device(first);
  signIn(*owner);
  JameelFontService& fonts = owner->services.fonts;
  // Home asked for the font at its start, when none was published: nothing came.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !fonts.progress.value(); }, 30000));
  ASSERT_FALSE(fonts.isLoaded.value());
  const PaddedSystemFont font = paddedSystemFont();
  ASSERT_FALSE(font.bytes.isEmpty()) << "no system font to stand in for the Urdu font";
  ASSERT_TRUE(publishFont(backend(), font.bytes));

  HomePage* home = owner->home();
  auto* strip = home->findChild<FontDownloadProgressBar*>();
  ASSERT_NE(strip, nullptr);
  // The strip is on home, under the settings page while the download runs.
  bool stripShown = false;
  fonts.progress.addListener(strip, [&] { stripShown = stripShown || strip->isVisibleTo(home); });

  SettingsPage* page = openSettingsFromHome(*owner);
  ASSERT_NE(page, nullptr);
  FontSection* section = page->fonts();
  section->setExpanded(true);
  QComboBox* urdu = section->urduBox();
  const int jameel = urdu->findData(QStringLiteral("jameel"));
  urdu->setCurrentIndex(jameel);
  emit urdu->activated(jameel);
  ASSERT_TRUE(QTest::qWaitFor([&] { return fonts.isLoaded.value(); }, 60000));
  EXPECT_TRUE(stripShown) << "home's strip showed the download";
  EXPECT_FALSE(fonts.progress.value());
}
