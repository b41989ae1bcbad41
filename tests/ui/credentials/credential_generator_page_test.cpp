/*
 * Checks who may see the staff credential pages, then drives the generator page through a retail
 * credential. The guard test takes each page from a table of factories and shows it twice to a
 * staff user, without and with the managing right. The fixture signs in as the owner and shows the
 * generator behind the same kind of guard. Both paths wait for the guard to leave its progress
 * state before they check or use the page.
 */
#include "common/screenshots.h"
#include "credential_world.h"
#include "state/app_state.h"
#include "ui/credentials/credential_generator_page.h"
#include "ui/credentials/credentials_page.h"
#include "ui/credentials/devices_page.h"
#include "ui/credentials/generated_credential_card.h"
#include "ui/credentials/loading_list_panel.h"
#include "ui/credentials/retail_row_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Every staff administration page shows the access-denied page to a staff user without the
// right to manage users, and the page itself to one who holds it.
TEST(CredentialPagesGuardTest, EachPageNeedsTheRightToManageUsers) {
  // The table holds factories, not finished pages, because each pass builds its page over a fresh
  // PageWorld. The name labels a failure and goes into the screenshot's file name.
  const struct {
    const char* name;
    std::function<QWidget*(PageWorld&)> make;
  } pages[] = {
      {"credentials", [](PageWorld& w) { return new CredentialsPage(credentialServicesOf(w)); }},
      {"credential_generator", [](PageWorld& w) { return new CredentialGeneratorPage(credentialServicesOf(w)); }},
      {"devices", [](PageWorld& w) { return new DevicesPage(credentialServicesOf(w)); }},
  };
  for (const auto& page : pages) {
    for (const bool holdsRight : {false, true}) {
      SCOPED_TRACE(testing::Message() << page.name << (holdsRight ? " with" : " without") << " the right");
      PageWorld world;
      QStringList keys{QStringLiteral("sales.view")};
      // The staff user holds sales.view in both passes, so the managing right is the only
      // difference between a denied and a shown page.
      if (holdsRight) keys << PermissionKeys::kAdminManageUsers;
      world.startStaff(keys);
      auto* guard = new PermissionGuard(world.services.permissions, {PermissionKeys::kAdminManageUsers},
                                        page.make(world));
      world.show(guard, nullptr);
      // Progress is neither answer. Checking the page before the guard has decided would compare
      // against a state that is still changing.
      ASSERT_TRUE(QTest::qWaitFor([guard] { return guard->shows() != GuardShows::progress; }, 5000));
      EXPECT_EQ(guard->shows(), holdsRight ? GuardShows::page : GuardShows::accessDenied);
      if (!holdsRight)
        saveScreenshot(world.window, QStringLiteral("credentials"),
                       QString::fromUtf8(page.name) + QStringLiteral("_denied_1280x720"));
    }
  }
}

class CredentialGeneratorPageTest : public ::testing::Test {
protected:
  // The owner's session starts before the page is built and shown, so the guard decides for a
  // signed-in user.
  void SetUp() override {
    world.startOwner();
    page = new CredentialGeneratorPage(credentialServicesOf(world));
    showGuarded(world, page, nullptr);
  }

  // Qt emits activated only for a user's own choice, not for setCurrentIndex, so the helper emits
  // it by hand. A choice that is not in the list makes findData return -1, which clears the
  // selection.
  void choose(const QString& choice) {
    QComboBox* roles = page->rolePicker();
    roles->setCurrentIndex(roles->findData(choice));
    emit roles->activated(roles->currentIndex());
  }

  PageWorld world;
  CredentialGeneratorPage* page = nullptr;
};

// A retail credential needs a retail row: one made with CREATE NEW is chosen at once and turns the
// sale screen to its several-row retail mode. Without a backend the hidden role cannot be
// published, so the generation fails with the QR wording and shows nothing.
TEST_F(CredentialGeneratorPageTest, RetailRowIsCreatedAndAFailedGenerationShowsNothing) {
  choose(GeneratorRules::kRetailChoice);
  EXPECT_FALSE(page->generateButton()->isEnabled());
  // The answer is queued before the click that opens the dialog. The reference cast throws if
  // another dialog appears. Both texts have outer spaces, and the stored customer must come back
  // without them.
  world.dialogs.answerNext([](QDialog& dialog) {
    auto& retail = dynamic_cast<RetailRowDialog&>(dialog);
    retail.nameField()->setText(QStringLiteral("  Walk-in counter "));
    retail.numberField()->setText(QStringLiteral(" 0300 1234567 "));
    dialog.accept();
  });
  page->findChild<QPushButton*>(QStringLiteral("createRetailRowButton"))->click();
  ASSERT_TRUE(QTest::qWaitFor([this] { return page->choices().retailCustomerId.has_value(); }, 5000));
  const QList<Customer> retail = world.state().customerOperations.getRetailCustomers();
  ASSERT_EQ(retail.size(), 1);
  EXPECT_EQ(retail[0].name, QStringLiteral("Walk-in counter"));
  EXPECT_EQ(retail[0].phone, QStringLiteral("0300 1234567"));
  EXPECT_EQ(page->choices().retailCustomerId, retail[0].customerId);
  auto* rows = page->findChild<QListWidget*>(QStringLiteral("retailRows"));
  ASSERT_EQ(rows->count(), 1);
  EXPECT_EQ(rows->item(0)->checkState(), Qt::Checked);
  EXPECT_TRUE(world.state().saleRetailMultiRowNotifier.value());
  EXPECT_TRUE(page->generateButton()->isEnabled());
  saveScreenshot(world.window, QStringLiteral("credentials"), QStringLiteral("generator_retail_1280x720"));

  QTest::mouseClick(page->generateButton(), Qt::LeftButton);
  // The message and the card are read only after the button is enabled again, which is taken as
  // the end of the attempt.
  ASSERT_TRUE(QTest::qWaitFor([this] { return page->generateButton()->isEnabled(); }, 10000));
  EXPECT_TRUE(world.snack().startsWith(QStringLiteral("Error generating QR: "))) << world.snack().toStdString();
  EXPECT_FALSE(page->credentialCard()->isShowing());
}

}  // namespace
