// The shell against the local backend: an owner signs in from the login overlay (and fails with a
// wrong password), reaches the home page under its own name, and logs out with the cloud wording;
// a kept owner session is restored at the next start and synchronised without waiting for it.

#include "backend/remote/backend_test_support.h"
#include "access/device_slot_messages.h"
#include "access/device_slot_service.h"
#include "common/screenshots.h"
#include "records/employee_salary_month.h"
#include "state/app_state.h"
#include "flows/home_session.h"
#include "ui/shell/quick_actions_grid.h"
#include "ui/kit/home_texts.h"
#include "ui/shell/shell_test_world.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace {

class CloudHomeTest : public BackendClientTest {
protected:
  void SetUp() override {
    BackendClientTest::SetUp();
    ASSERT_TRUE(folder.isValid());
    std::unique_ptr<BackendClient> client = newClient(QStringLiteral("sign-up"));
    runTask(client->auth().signUp(email, password));
  }

  std::unique_ptr<ShellTestWorld> newWorld() {
    return std::make_unique<ShellTestWorld>(folder.path(), QUrl(backend().url), QString::fromUtf8(backend().anonKey));
  }

  static void signIn(HomePage* home, const QString& withEmail, const QString& withPassword) {
    home->findChild<QLineEdit*>(QStringLiteral("loginEmail"))->setText(withEmail);
    home->findChild<QLineEdit*>(QStringLiteral("loginPassword"))->setText(withPassword);
    QTest::mouseClick(home->findChild<QAbstractButton*>(QStringLiteral("logInButton")), Qt::LeftButton);
  }

  QTemporaryDir folder;
  const QString email = uniqueEmail();
  const QString password = QStringLiteral("owner-pass-word");
};

TEST_F(CloudHomeTest, OwnerSignsInSeesHomeUnderItsNameAndLogsOutWithTheCloudWording) {
  auto world = newWorld();
  HomePage* home = world->start();
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(world->loginOverlayShown());

  signIn(home, email, QStringLiteral("not-the-password"));
  auto* error = home->findChild<QLabel*>(QStringLiteral("loginError"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return error->isVisible(); }, 30000));
  EXPECT_EQ(error->text(), "Invalid email or password.");
  EXPECT_TRUE(world->loginOverlayShown());
  EXPECT_EQ(home->findChild<QLineEdit*>(QStringLiteral("loginEmail"))->text(), email) << "kept for another try";

  // Surrounding spaces are part of neither field.
  signIn(home, QStringLiteral("  ") + email + QStringLiteral(" "),
         QStringLiteral(" ") + password + QStringLiteral("  "));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !world->loginOverlayShown(); }, 30000));
  const QString uid = world->services.auth.currentUser()->uid;
  ASSERT_TRUE(QTest::qWaitFor([&] { return home->session().lastUserId() == uid; }, 10000));
  EXPECT_EQ(world->services.state.boundUserId, uid);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return home->findChild<QLineEdit*>(QStringLiteral("loginEmail"))->text().isEmpty(); }, 10000))
      << "emptied after a successful sign-in";
  auto* name = home->findChild<QLabel*>(QStringLiteral("welcomeUser"));
  EXPECT_TRUE(name->isVisible());
  EXPECT_EQ(name->text(), email);
  EXPECT_EQ(home->findChild<QWidget*>(QStringLiteral("titleBadge"))->isVisible(), false);
  // The owner's rights arrive after the sign-in: the picture shows the quick actions once they do.
  auto* grid = home->findChild<QuickActionsGrid*>();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return grid->findChild<QWidget*>(QStringLiteral("quickActionsSpinner")) == nullptr; }, 30000));
  saveScreenshot(*world->root, "shell", "home_owner_1280x720");
  world->root->resize(800, 600);
  QTest::qWait(20);
  saveScreenshot(*world->root, "shell", "home_owner_800x600");

  // The manual sync reports its end.
  QTest::mouseClick(home->findChild<QAbstractButton*>(QStringLiteral("syncButton")), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !world->snack().isEmpty(); }, 60000));
  EXPECT_EQ(world->snack(), HomeTexts::kSynced);
  EXPECT_FALSE(home->session().isRefreshing());

  world->dialogs.pressNext(HomeTexts::kLogOut);
  QTest::mouseClick(home->findChild<QAbstractButton*>(QStringLiteral("logoutButton")), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world->loginOverlayShown(); }, 30000));
  ASSERT_EQ(world->dialogs.seen().size(), 1u);
  EXPECT_EQ(world->dialogs.seen()[0].text, HomeTexts::kLogoutCloud);
  EXPECT_FALSE(world->services.auth.currentUser());
  EXPECT_FALSE(world->services.state.boundUserId);
  EXPECT_FALSE(home->session().lastUserId());
}

// A change the backend refuses is no success: the sync says what was refused and why, and the sync
// control keeps naming it until the user syncs again; once mended it goes and the sync succeeds.
TEST_F(CloudHomeTest, AManualSyncWithARefusedChangeNamesItOnTheSyncControl) {
  auto world = newWorld();
  HomePage* home = world->start();
  ASSERT_NE(home, nullptr);
  signIn(home, email, password);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !world->loginOverlayShown(); }, 30000));
  const QString uid = world->services.auth.currentUser()->uid;
  ASSERT_TRUE(QTest::qWaitFor([&] { return home->session().lastUserId() == uid; }, 10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !world->services.sync.isSyncing(); }, 60000));

  // The backend takes no thirteenth month.
  EmployeeSalaryMonth sheet =
      EmployeeSalaryMonth::create("EM-1", 2024, 13, 30000, uid, SalaryDayCounts{20, 3, 2, 1}, "SM-bad");
  sheet.updatedAt = DateTime::now();
  world->services.store.upsertSalaryMonth(sheet);
  auto* sync = home->findChild<QAbstractButton*>(QStringLiteral("syncButton"));
  // The session is busy from the click to its notice.
  const auto syncOnce = [&] {
    QTest::mouseClick(sync, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !home->session().isRefreshing(); }, 60000));
  };

  syncOnce();
  const QString expected = QStringLiteral("1 change was refused: employee_salary_months SM-bad (");
  EXPECT_TRUE(world->snack().startsWith(expected)) << world->snack().toStdString();
  ASSERT_TRUE(home->session().unseenRefusals());
  EXPECT_TRUE(home->session().unseenRefusals()->startsWith(expected));
  EXPECT_EQ(sync->toolTip(), *home->session().unseenRefusals());

  sheet.month = 2;
  sheet.updatedAt = DateTime::now();
  world->services.store.upsertSalaryMonth(sheet);
  syncOnce();
  EXPECT_EQ(world->snack(), HomeTexts::kSynced);
  EXPECT_FALSE(home->session().unseenRefusals());
  EXPECT_EQ(sync->toolTip(), HomeTexts::kSync);
}

// A device that lost its slot is read-only and says so under the bar; "Reclaim" asks the backend
// for the slot again and, once granted, the strip goes and the device writes again.
TEST_F(CloudHomeTest, ADisplacedDeviceShowsTheSlotBannerAndReclaimsItsSlot) {
  auto world = newWorld();
  HomePage* home = world->start();
  ASSERT_NE(home, nullptr);
  signIn(home, email, password);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !world->loginOverlayShown(); }, 30000));
  DeviceSlotService& slotService = world->services.deviceSlots;
  ASSERT_TRUE(QTest::qWaitFor([&] { return std::holds_alternative<DeviceSlotActive>(slotService.state()); }, 30000));
  auto* banner = home->findChild<QWidget*>(QStringLiteral("deviceSlotBanner"));
  ASSERT_NE(banner, nullptr);
  EXPECT_FALSE(banner->isVisible());

  slotService.markDisplaced();
  EXPECT_TRUE(banner->isVisible());
  EXPECT_EQ(home->findChild<QLabel*>(QStringLiteral("deviceSlotText"))->text(),
            deviceSlotBannerText(DeviceSlotDisplaced{}));
  saveScreenshot(*world->root, "shell", "home_device_slot_banner");

  QTest::mouseClick(home->findChild<QAbstractButton*>(QStringLiteral("deviceSlotReclaim")), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !banner->isVisible(); }, 30000));
  EXPECT_TRUE(std::holds_alternative<DeviceSlotActive>(slotService.state()));
  EXPECT_EQ(world->snack(), QStringLiteral("Slot reclaimed \u2014 full access"));
}

TEST_F(CloudHomeTest, AKeptOwnerSessionIsRestoredBoundAndSynchronisedAtTheNextStart) {
  {
    auto world = newWorld();
    HomePage* home = world->start();
    ASSERT_NE(home, nullptr);
    signIn(home, email, password);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !world->loginOverlayShown(); }, 30000));
  }
  auto world = newWorld();
  HomePage* home = world->start();
  ASSERT_NE(home, nullptr);
  EXPECT_FALSE(world->loginOverlayShown());
  ASSERT_TRUE(world->services.auth.currentUser());
  const QString uid = world->services.auth.currentUser()->uid;
  EXPECT_EQ(world->services.state.scopeOwnerUid, uid);
  EXPECT_TRUE(world->services.permissions.state()->isAuthenticated);
  EXPECT_EQ(home->session().lastUserId(), uid) << "the restored user is bound once by the home page";
  EXPECT_TRUE(waitUntil([&] { return world->services.permissionRealtime.ownerUid() == uid; }));
}

}  // namespace
