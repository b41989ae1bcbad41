// Two installations against the local backend, each with its own data folder: the owner issues a
// one-time code for a custom role on the generator page; the staff device enters it and reaches
// its home with that role's modules alone. The owner denies one module on the staff user's
// overrides page and the staff home loses its tile without a restart. The owner force-releases the staff device's slot on the
// devices page and the staff home shows the read-only banner until the slot is reclaimed; the
// owner revokes the credential on the credentials page and the staff device is signed out at its
// next sync.

#include "access/device_slot_service.h"
#include "access/permission_keys.h"
#include "access/user_administration.h"
#include "access/sign_in_service.h"
#include "backend/ui_credentials/owner_shell_fixture.h"
#include "ui/access/qr_scanner_page.h"
#include "ui/credentials/credentials_page.h"
#include "ui/credentials/devices_page.h"
#include "ui/credentials/generated_credential_card.h"
#include "ui/credentials/loading_list_panel.h"
#include "ui/kit/choice_chips.h"
#include "ui/kit/record_filter_proxy.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/record_list_panel.h"
#include "ui/shell/quick_actions_grid.h"
#include "ui/users/user_overrides_page.h"
#include "ui/users/user_management_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>

namespace {

class StaffAdministrationTest : public OwnerShellTest {
protected:
  // The staff installation, started to its home page's login overlay.
  void startStaff() {
    ASSERT_TRUE(staffFolder.isValid());
    staff = std::make_unique<ShellTestWorld>(staffFolder.path(), QUrl(backend().url),
                                             QString::fromUtf8(backend().anonKey));
    ASSERT_NE(staff->start(), nullptr);
  }

  // Enters `code` on the staff sign-in page and waits for the staff session's home.
  void joinWith(const QString& code) {
    HomePage* first = staff->home();
    QTest::mouseClick(first->findChild<QAbstractButton*>(QStringLiteral("scanQrButton")), Qt::LeftButton);
    auto* page = qobject_cast<QRScannerPage*>(staff->top());
    ASSERT_NE(page, nullptr);
    page->findChild<QLineEdit*>(QStringLiteral("accessCodeField"))->setText(code);
    page->submitManualCode();
    ASSERT_TRUE(QTest::qWaitFor([&] { return staff->home() != nullptr && staff->home() != first; }, 60000))
        << page->errorMessage().toStdString();
  }

  const RecordCard* staffDeviceRow(RecordListPanel* list) const {
    const QString staffId = staff->services.auth.currentUser()->uid;
    for (int row = 0; row < list->proxy()->rowCount(); ++row) {
      const RecordCard* card = RecordListModel::cardAt(list->proxy()->index(row, 0));
      if (card->lines.value(0).text == QStringLiteral("User: ") + staffId) return card;
    }
    return nullptr;
  }

  // The owner issues a one-time code for a custom role holding the sales and inventory modules
  // on the generator page, and the staff device joins with it and sees those two modules only.
  void admitStaffWithSalesAndInventory() {
    auto* generator = open<CredentialGeneratorPage>(QStringLiteral("credential_generator"));
    ASSERT_NE(generator, nullptr);
    generator->modeChips()->setCurrentIndex(1);
    QComboBox* roles = generator->rolePicker();
    roles->setCurrentIndex(roles->findData(GeneratorRules::kCustomRoleChoice));
    emit roles->activated(roles->currentIndex());
    for (QCheckBox* box : generator->moduleBoxes())
      if (box->property("accessKey") == PermissionKeys::kSalesAccess ||
          box->property("accessKey") == PermissionKeys::kInventoryAccess)
        box->click();
    QTest::mouseClick(generator->generateButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([generator] { return generator->credentialCard()->isShowing(); }, 30000))
        << world->snack().toStdString();
    const QString code = generator->credentialCard()->code();

    startStaff();
    joinWith(code);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile("sale") != nullptr && tile("items") != nullptr; }, 20000));
    EXPECT_EQ(tile("employee"), nullptr);
  }

  // The staff home's tile for `key`, looked up afresh each time: the home may be built again when
  // the session's rights change.
  QWidget* tile(const char* key) const {
    HomePage* home = staff->home();
    auto* grid = home ? home->findChild<QuickActionsGrid*>() : nullptr;
    return grid ? grid->findChild<QWidget*>(QStringLiteral("quickAction_") + QLatin1String(key)) : nullptr;
  }

  QTemporaryDir staffFolder;
  std::unique_ptr<ShellTestWorld> staff;
};

TEST_F(StaffAdministrationTest, OwnerAdmitsReleasesAndRevokesAStaffDevice) {
  admitStaffWithSalesAndInventory();
  if (HasFatalFailure()) return;
  DeviceSlotService& staffSlot = staff->services.deviceSlots;
  ASSERT_TRUE(QTest::qWaitFor([&] { return std::holds_alternative<DeviceSlotActive>(staffSlot.state()); }, 30000));

  // The owner releases the staff device's slot: the staff home turns read-only until it reclaims.
  world->root->navigator().pop();
  auto* devices = open<DevicesPage>(QStringLiteral("devices"));
  ASSERT_NE(devices, nullptr);
  RecordListPanel* list = devices->body()->list();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !devices->isLoading() && staffDeviceRow(list) != nullptr; }, 30000))
      << devices->body()->message().toStdString();
  world->dialogs.pressNext(QStringLiteral("Release"));
  spawn(devices->release(staffDeviceRow(list)->id));
  ASSERT_TRUE(QTest::qWaitFor([&] { return std::holds_alternative<DeviceSlotDisplaced>(staffSlot.state()); }, 30000));
  auto* banner = staff->home()->findChild<QWidget*>(QStringLiteral("deviceSlotBanner"));
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([banner] { return banner->isVisible(); }, 5000));
  saveScreenshot(*staff->root, QStringLiteral("credentials"), QStringLiteral("staff_released_1280x720"));
  QTest::mouseClick(banner->findChild<QAbstractButton*>(QStringLiteral("deviceSlotReclaim")), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return std::holds_alternative<DeviceSlotActive>(staffSlot.state()); }, 30000));

  // The owner revokes the credential: the staff device is signed out at its next sync.
  world->root->navigator().pop();
  auto* credentials = open<CredentialsPage>(QStringLiteral("credentials"));
  ASSERT_NE(credentials, nullptr);
  RecordListPanel* active = credentials->body()->list();
  ASSERT_EQ(active->shownIds().size(), 1);
  world->dialogs.pressNext(QStringLiteral("Revoke"));
  spawn(credentials->revoke(active->shownIds().first()));
  ASSERT_TRUE(QTest::qWaitFor([active] { return active->shownIds().isEmpty(); }, 30000))
      << world->snack().toStdString() << " / " << world->dialogs.seen().size() << " "
      << (world->dialogs.seen().empty() ? std::string() : world->dialogs.seen().back().title.toStdString());
  EXPECT_EQ(world->snack(), QStringLiteral("Revoked OTP access"));
  staff->services.sync.requestSync(world->services.auth.currentUser()->uid);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !staff->services.auth.currentUser(); }, 60000))
      << "the revoked staff session is signed out";
  // The login overlay comes back with the reason.
  auto* error = staff->home()->findChild<QLabel*>(QStringLiteral("loginError"));
  ASSERT_NE(error, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return staff->loginOverlayShown() && error->isVisible(); }, 20000));
  EXPECT_EQ(error->text(), SignInService::staffSessionEndMessageFor(QStringLiteral("token_revoked")));
  EXPECT_FALSE(error->text().isEmpty());
  saveScreenshot(*staff->root, QStringLiteral("credentials"), QStringLiteral("staff_revoked_1280x720"));
}

TEST_F(StaffAdministrationTest, AModuleDeniedOnTheOverridesPageLeavesTheStaffHome) {
  admitStaffWithSalesAndInventory();
  if (HasFatalFailure()) return;

  // The owner denies the inventory module on the staff user's overrides page: the staff home
  // loses the items tile at its next sync, without a restart.
  const QString staffId = staff->services.auth.currentUser()->uid;
  const QString ownerId = world->services.auth.currentUser()->uid;
  // Asks `device` for a sync now and then while a wait lasts.
  QElapsedTimer sinceAsked;
  const auto syncNowAndThen = [&](ShellTestWorld& device) {
    if (sinceAsked.isValid() && sinceAsked.elapsed() < 2000) return;
    device.services.sync.requestSync(ownerId);
    sinceAsked.start();
  };
  std::optional<AppUser> staffUser;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const AppUser& user : world->services.userAdministration.load().users)
          if (user.userId == staffId) staffUser = user;
        if (!staffUser) syncNowAndThen(*world);
        return staffUser.has_value();
      },
      60000))
      << "the owner's device learns of the staff user";
  world->root->navigator().pop();
  auto* users = open<UserManagementPage>(QStringLiteral("users"));
  ASSERT_NE(users, nullptr);
  users->reload();
  spawn(users->manageOverrides(staffId));
  UserOverridesPage* overrides = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        auto* guard = qobject_cast<PermissionGuard*>(world->root->navigator().top());
        overrides = guard ? qobject_cast<UserOverridesPage*>(guard->page()) : nullptr;
        return overrides != nullptr;
      },
      10000));
  overrides->pick(PermissionKeys::kInventoryAccess, OverrideChoice::deny);
  runTask(overrides->save());
  EXPECT_EQ(world->services.userAdministration.loadOverrides(staffId).size(), 1);
  sinceAsked.invalidate();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        if (tile("items") != nullptr) syncNowAndThen(*staff);
        return tile("items") == nullptr;
      },
      60000))
      << "the denied module's tile leaves the staff home";
  EXPECT_NE(tile("sale"), nullptr);
}

}  // namespace
