// A staff device joins from the home page's "Scan QR / enter code": the owner
// issues a one-time code for a role without retail scope, the code is entered
// on the staff sign-in page, and every page is replaced by a fresh home page of
// the staff session.

#include "access/staff_credentials_service.h"
#include "backend/sessions/sessions_fixture.h"
#include "common/screenshots.h"
#include "state/app_state.h"
#include "ui/access/qr_scanner_page.h"
#include "flows/home_session.h"
#include "ui/shell/quick_actions_grid.h"
#include "ui/shell/shell_test_world.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace {

class StaffHomeTest : public SessionsTest {
protected:
  std::unique_ptr<ShellTestWorld> newWorld() {
    return std::make_unique<ShellTestWorld>(staffFolder.path(), QUrl(backend().url),
                                            QString::fromUtf8(backend().anonKey));
  }

  QTemporaryDir staffFolder;
};

TEST_F(StaffHomeTest, AStaffCodeOpensAFreshHomeOfTheStaffSession) {
  const GeneratedOtpCredential code = runTask(owner->credentials.generateOtp(request(std::chrono::minutes(15))));
  auto world = newWorld();
  HomePage* first = world->start();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(world->loginOverlayShown());

  QTest::mouseClick(first->findChild<QAbstractButton*>(QStringLiteral("scanQrButton")), Qt::LeftButton);
  auto* page = qobject_cast<QRScannerPage*>(world->top());
  ASSERT_NE(page, nullptr);
  page->findChild<QLineEdit*>(QStringLiteral("accessCodeField"))->setText(code.code);
  page->submitManualCode();

  ASSERT_TRUE(QTest::qWaitFor([&] { return world->home() != nullptr && world->home() != first; }, 60000))
      << page->errorMessage().toStdString();
  HomePage* home = world->home();
  EXPECT_EQ(world->root->navigator().depth(), 1) << "the earlier routes are gone";
  EXPECT_FALSE(world->loginOverlayShown());
  EXPECT_TRUE(world->services.auth.isQRUser());
  EXPECT_EQ(world->services.auth.syncOwnerUid(), ownerUid);
  EXPECT_EQ(world->services.state.scopeOwnerUid, ownerUid);
  EXPECT_EQ(home->findChild<QLabel*>(QStringLiteral("welcomeUser"))->text(), "Counter staff");
  // The viewer role opens the modules it may read, each as a tile (the test's sale page, the
  // application's item page): every module has its page, so none is named as coming.
  auto* grid = home->findChild<QuickActionsGrid*>();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return grid->findChild<QWidget*>(QStringLiteral("quickAction_sale")) != nullptr; }, 10000));
  EXPECT_EQ(grid->findChild<QLabel*>(QStringLiteral("quickActionsNotice")), nullptr);
  EXPECT_NE(grid->findChild<QWidget*>(QStringLiteral("quickAction_items")), nullptr);
  saveScreenshot(*world->root, "shell", "home_staff_1280x720");
  world->root->resize(800, 600);
  QTest::qWait(20);
  saveScreenshot(*world->root, "shell", "home_staff_800x600");
}

}  // namespace
