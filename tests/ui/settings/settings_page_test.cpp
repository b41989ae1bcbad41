// The settings page over the real business state: the business name changed here shows on home,
// the sales options and tax are stored and take effect in the state, a session without the edit
// right sees the values read-only, the access control entry follows its permission, and a
// confirmed log out from the page ends the guest session.

#include "common/screenshots.h"
#include "ui/kit/form_row.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/settings_switch.h"
#include "ui/settings/app_name_section.h"
#include "ui/settings/sales_options_section.h"
#include "ui/kit/settings_card.h"
#include "ui/settings/settings_page.h"
#include "ui/settings/settings_page_world.h"
#include "ui/settings/settings_texts.h"
#include "ui/settings/tax_section.h"
#include "ui/shell/first_load_wrapper.h"
#include "ui/kit/home_texts.h"
#include "ui/shell/shell_test_world.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>


// The offline session is written to the folder before the world is made over that folder, so that
// the start finds a guest session. The name is followed from the field through the state to home's
// title, and the session is ended last, since nothing on home could be checked after it.
TEST(SettingsPage, TheBusinessNameChangedHereShowsOnHomeAndLogOutEndsTheGuestSession) {
  QTemporaryDir folder;
  ShellTestWorld::rememberOfflineSession(folder.path());
  ShellTestWorld world(folder.path());
  HomePage* home = world.start(QSize(1280, 720), {});
  ASSERT_NE(home, nullptr);
  // Found by object name, as is the title label further down, so renaming either object breaks
  // this test and not the build.
  auto* settingsButton = home->findChild<QAbstractButton*>(QStringLiteral("settingsButton"));
  ASSERT_NE(settingsButton, nullptr) << "home offers Settings once the page exists";
  SettingsPage* page = openSettingsFromHome(world);
  ASSERT_NE(page, nullptr);

  AppNameSection* name = page->appName();
  EXPECT_EQ(name->field()->text(), "Merovane");
  EXPECT_TRUE(name->field()->isReadOnly());
  QTest::mouseClick(name->editButton(), Qt::LeftButton);
  // An assertion that stops the test, because keys sent to a field that is still read-only would
  // be dropped and the later checks would fail for a misleading reason.
  ASSERT_FALSE(name->field()->isReadOnly());
  // Ctrl+A selects the old name so that the typed keys replace it; without it they would be added
  // to "Merovane".
  QTest::keyClick(name->field(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(name->field(), QStringLiteral("  Corner Shop  "));
  QTest::keyClick(name->field(), Qt::Key_Return);
  EXPECT_FALSE(name->isEditing());
  EXPECT_EQ(name->field()->text(), "Corner Shop") << "the name as the state stored it, trimmed";

  QTest::mouseClick(page->titleBar()->backButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.top() == home; }, 5000));
  EXPECT_EQ(home->findChild<QLabel*>(QStringLiteral("appTitle"))->text(), "Corner Shop");

  // The page's Log Out, confirmed, ends the guest session through home without a second question.
  QTest::mouseClick(settingsButton, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<SettingsPage*>(world.top()) != nullptr; }, 5000));
  // The page is looked up again because the earlier pointer belongs to the page that the back
  // button closed.
  page = qobject_cast<SettingsPage*>(world.top());
  // The answer is scripted before the click, so that it is waiting when the question opens.
  world.dialogs.pressNext(HomeTexts::kLogOut);
  QTest::mouseClick(page->logOutButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.loginOverlayShown(); }, 5000));
  ASSERT_EQ(world.dialogs.seen().size(), 1u);
  EXPECT_EQ(world.dialogs.seen()[0].text, HomeTexts::kLogoutOffline);
  EXPECT_FALSE(world.services.state.offlineMode);
}

// The two ways out of an edit, one after the other on the same page: Cancel must leave the
// notifier as it was, and Save must put the name through the state's rules before the field shows
// it.
TEST(SettingsPage, CancelBringsTheStoredNameBackAndABlankNameIsMerovane) {
  SettingsPageWorld world;
  world.startOwner();
  world.state().settings.setAppName(QStringLiteral("Corner Shop"));
  AppNameSection* name = world.open()->appName();

  QTest::mouseClick(name->editButton(), Qt::LeftButton);
  world.type(name->field(), QStringLiteral("Typed but dropped"));
  QTest::mouseClick(name->cancelButton(), Qt::LeftButton);
  EXPECT_EQ(name->field()->text(), "Corner Shop");
  EXPECT_EQ(world.state().appNameNotifier.value(), "Corner Shop");

  QTest::mouseClick(name->editButton(), Qt::LeftButton);
  // Three blanks trim to nothing, and an empty name falls back to the default one, both in the
  // state and in the field.
  world.type(name->field(), QStringLiteral("   "));
  QTest::mouseClick(name->saveButton(), Qt::LeftButton);
  EXPECT_EQ(world.state().appNameNotifier.value(), "Merovane");
  EXPECT_EQ(name->field()->text(), "Merovane");
}

TEST(SettingsPage, TheSalesOptionsAreStoredAndTakeEffectInTheState) {
  SettingsPageWorld world;
  world.startOwner();
  SalesOptionsSection* options = world.open()->salesOptions();
  ASSERT_FALSE(options->independentSales()->isOn());
  ASSERT_FALSE(world.state().canAssignAgents());

  world.turn(options->salesAgents());
  EXPECT_TRUE(world.state().salesAgentsNotifier.value());
  EXPECT_TRUE(world.state().canAssignAgents()) << "the customer form now offers an agent";
  QTest::mouseClick(options->independentSales(), Qt::LeftButton);  // on its texts: the row turns it
  EXPECT_TRUE(world.state().independentSalesNotifier.value());

  // What was stored, read afresh by the state as another page does when it opens.
  world.state().independentSalesNotifier.setValue(false);
  // With both notifiers forced to false, a true from the getters below can only come from what the
  // switches stored, not from the notifiers' own values.
  world.state().salesAgentsNotifier.setValue(false);
  EXPECT_TRUE(world.state().settings.getIndependentSales());
  EXPECT_TRUE(world.state().settings.getSalesAgents());

  // The switch is still on here, since setting the notifier by hand did not move it, so this turn
  // stores false. If the switch followed the notifier, the same turn would switch the option on
  // again and the next check would fail.
  world.turn(options->salesAgents());
  EXPECT_FALSE(world.state().settings.getSalesAgents());
  EXPECT_FALSE(world.state().canAssignAgents());
}

TEST(SettingsPage, TaxIsCheckedAsTypedAndStoredOnlyWhenAcceptable) {
  SettingsPageWorld world;
  world.startOwner();
  TaxSection* tax = world.open()->tax();
  EXPECT_FALSE(tax->percentageField()->isVisible()) << "the fields show only while tax is on";
  world.turn(tax->taxSwitch());
  ASSERT_TRUE(tax->percentageField()->isVisible());
  EXPECT_EQ(tax->error(), "Tax percentage is required");
  // Turning the switch on is not enough to store anything. The enabled flag is stored together
  // with the first acceptable percentage, which is why it is checked again after the cases below.
  EXPECT_FALSE(world.state().settings.isTaxEnabled()) << "nothing is stored while the percentage is missing";

  struct Case {
    const char* typed;
    // The message shown after the last keystroke, empty when the text is acceptable.
    const char* error;
    // The percentage in the settings after the whole text is typed, which can come from an earlier
    // keystroke or an earlier case.
    double stored;
  };
  // Each keystroke that leaves an acceptable text is stored: "10" on the way to "101".
  const Case cases[] = {
      {"18", "", 18.0},
      {"abc", "Tax percentage must be a valid number", 18.0},
      {"101", "Tax percentage cannot be more than 100", 10.0},
      {"7.5", "", 7.5},
  };
  // The cases depend on their order, as each starts from what the one before it stored. "abc" has
  // no acceptable keystroke, so the 18 of the first case stays. "101" passes through "1" and "10",
  // which are both stored, and the last digit is refused, so 10 remains.
  for (const Case& c : cases) {
    world.type(tax->percentageField(), QString::fromLatin1(c.typed));
    EXPECT_EQ(tax->error(), QString::fromLatin1(c.error)) << c.typed;
    EXPECT_EQ(tax->percentageField()->text(), QString::fromLatin1(c.typed)) << "the typed text stays";
    EXPECT_DOUBLE_EQ(world.state().settings.getTaxPercentage(), c.stored) << c.typed;
  }
  EXPECT_TRUE(world.state().settings.isTaxEnabled());
  world.type(tax->registrationField(), QStringLiteral(" GST-42 "));
  // The blanks at both ends are dropped before the number is stored.
  EXPECT_EQ(world.state().settings.getTaxRegistrationNumber(), "GST-42");

  world.turn(tax->taxSwitch());
  EXPECT_FALSE(world.state().settings.isTaxEnabled());
  // Turning tax off clears the stored percentage as well: the 7.5 left by the last case reads 0
  // afterwards.
  EXPECT_DOUBLE_EQ(world.state().settings.getTaxPercentage(), 0.0);
}

// The staff session is checked for which controls it can use, and the owner's, in a world of its
// own, for the values too. The owner's half shows that the controls are held back by the missing
// right and not by the page itself.
TEST(SettingsPage, WithoutTheEditRightTheValuesShowReadOnly) {
  SettingsPageWorld world;
  world.startOwner();
  world.state().settings.setAppName(QStringLiteral("Corner Shop"));
  world.state().settings.setIndependentSales(true);
  world.state().settings.setTaxSettings(true, QStringLiteral("18"), QStringLiteral("GST-42"));

  SettingsPageWorld staff;
  // The view permission alone: enough to open the page, but neither to edit it nor to manage
  // users.
  staff.startStaff({QStringLiteral("settings.view")});
  SettingsPage* page = staff.open();
  EXPECT_FALSE(page->canEdit());
  EXPECT_FALSE(page->appName()->editButton()->isVisible()) << "no edit button for the name";
  EXPECT_TRUE(page->appName()->field()->isReadOnly());
  // For a switch, the missing right shows as a disabled box; the name and percentage fields are
  // made read-only instead.
  EXPECT_FALSE(page->salesOptions()->independentSales()->box()->isEnabled());
  EXPECT_FALSE(page->salesOptions()->salesAgents()->box()->isEnabled());
  EXPECT_FALSE(page->tax()->taxSwitch()->box()->isEnabled());
  EXPECT_TRUE(page->tax()->percentageField()->isReadOnly());
  EXPECT_FALSE(page->accessControl()->isVisible()) << "no access control without the right to manage users";

  // The owner's page: every value shown from the state, every control usable.
  SettingsPage* owner = world.open();
  EXPECT_TRUE(owner->canEdit());
  EXPECT_EQ(owner->appName()->field()->text(), "Corner Shop");
  EXPECT_TRUE(owner->appName()->editButton()->isVisible());
  EXPECT_TRUE(owner->salesOptions()->independentSales()->isOn());
  EXPECT_TRUE(owner->salesOptions()->independentSales()->box()->isEnabled());
  // A stored 18 reads back with its point zero, as a stored percentage is written.
  EXPECT_EQ(owner->tax()->percentageField()->text(), "18.0");
  EXPECT_EQ(owner->tax()->registrationField()->text(), "GST-42");
  EXPECT_TRUE(owner->accessControl()->isVisible());
}

TEST(SettingsPage, AccessControlButtonAsksForItsPage) {
  SettingsPageWorld world;
  world.startOwner();
  SettingsPage* page = world.open();
  int asked = 0;
  // The page only asks for access control through this signal, and opening it is left to whoever
  // listens. The page is also the context object, so the connection ends with it.
  QObject::connect(page, &SettingsPage::accessControlRequested, page, [&asked] { ++asked; });
  auto* button = page->accessControl()->findChild<QPushButton*>(QStringLiteral("accessControlButton"));
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(asked, 1);
}

TEST(SettingsPage, Screenshots) {
  SettingsPageWorld world;
  world.startOwner();
  world.state().settings.setAppName(QStringLiteral("Corner Shop"));
  world.state().settings.setTaxSettings(true, QStringLiteral("18"), QStringLiteral("GST-42"));
  world.state().settings.setSalesAgents(true);
  world.open();
  // The 420x800 size has to stay last, because the window keeps it for the final screenshot, which
  // carries that size in its name.
  const QSize sizes[] = {{1280, 720}, {800, 600}, {420, 800}};
  for (const QSize& size : sizes) {
    world.window.resize(size);
    // Gives the event loop time to lay out and paint the new size before the picture is taken.
    QTest::qWait(20);
    saveScreenshot(world.window, QStringLiteral("settings"),
                   QStringLiteral("settings_%1x%2").arg(size.width()).arg(size.height()));
  }
  // The end of the column: access control, Log Out and the credit line.
  auto* scroll = world.page->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  // The scroll bar's maximum depends on the window's height, so it is read only after the last
  // resize has settled.
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  QTest::qWait(20);
  saveScreenshot(world.window, QStringLiteral("settings"), QStringLiteral("settings_end_420x800"));
}
