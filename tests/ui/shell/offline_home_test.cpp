// The shell over a real store without a backend: start-up in each branch, the login overlay's
// offline way in, module navigation with its refusals, the first-load wrapper and the page cache,
// and logout from the guest offline session.

#include "access/app_lock_controller.h"
#include "access/permission_service.h"
#include "common/run_task.h"
#include "common/screenshots.h"
#include "state/app_state.h"
#include "ui/access/access_denied_page.h"
#include "ui/expenses/expense_page.h"
#include "ui/ledger/ledger_page.h"
#include "ui/purchases/party_list_page.h"
#include "ui/purchases/purchase_sheet_page.h"
#include "ui/shell/first_load_wrapper.h"
#include "flows/home_session.h"
#include "ui/kit/home_texts.h"
#include "ui/shell/login_card.h"
#include "ui/shell/module_navigation.h"
#include "ui/shell/quick_actions_grid.h"
#include "ui/shell/shell_test_world.h"
#include "ui/kit/page_title_bar.h"
#include "ui/staff/employee_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Gives each test its own temporary folder and a shell built on it but not yet started, so a test
// can still write settings to the store before it calls start().
class OfflineHomeTest : public ::testing::Test {
protected:
  // The members are already constructed when this runs. A failed assertion here makes the test
  // framework skip the test's body.
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }

  // A store whose last session was the guest offline mode.
  void rememberOfflineSession() {
    // Opens the same folder through a database of its own, which is closed again when the function
    // returns. It has to be called before world->start(), because start-up is where the setting is
    // read.
    LocalDatabase database(folder.path());
    LocalStorageService store(database);
    store.init();
    store.saveAppSetting(QStringLiteral("offline_mode"), QStringLiteral("true"));
  }

  void click(const QString& objectName) {
    auto* button = world->home()->findChild<QAbstractButton*>(objectName);
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller goes on
    // after the failure is recorded.
    ASSERT_NE(button, nullptr) << objectName.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  }

  // Presses the home tile and waits for its page `P` to show; null when it does not.
  template <class P>
  P* openFromTile(HomePage* home, const QString& tileName) {
    auto* tile = home->findChild<QuickActionButton*>(tileName);
    if (!tile) return nullptr;
    QTest::mouseClick(tile, Qt::LeftButton);
    // findChild() looks at descendants and not at the widget itself. It therefore finds a page
    // inside the first-load wrapper, which fits a first opening; a second opening puts the page
    // itself on top and would not match.
    if (!QTest::qWaitFor([&] { return world->top() != home && world->top()->findChild<P*>() != nullptr; }, 10000))
      return nullptr;
    P* page = world->top()->findChild<P*>();
    // The page can exist inside the wrapper before it is shown, hence a second wait for its
    // visibility.
    return QTest::qWaitFor([&] { return page->isVisible(); }, 10000) ? page : nullptr;
  }
  // Back on the page's title bar returns to the home page.
  template <class P>
  void backToHome(P* page, HomePage* home) {
    // The word template is required because the type of page depends on P; without it the compiler
    // would read the angle bracket as a comparison.
    QTest::mouseClick(page->titleBar()->template findChild<QToolButton*>(QStringLiteral("pageBack")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return world->top() == home; }, 5000));
  }

  // The folder must stay declared before the world: the world's initializer uses its path, and
  // members are destroyed in reverse order, so the shell is gone before the directory is deleted.
  QTemporaryDir folder;
  std::unique_ptr<ShellTestWorld> world = std::make_unique<ShellTestWorld>(folder.path());
};

TEST_F(OfflineHomeTest, OnlyTheExactOfflineSettingStartsTheGuestSession) {
  const struct {
    const char* stored;
    bool offline;
  } cases[] = {{"true", true}, {"True", false}, {" true", false}, {"1", false}};
  for (const auto& c : cases) {
    // Each case has a folder of its own, so a value stored by one case cannot reach the next.
    QTemporaryDir dir;
    {
      // The inner scope ends the database's life before the shell opens the same folder.
      LocalDatabase database(dir.path());
      LocalStorageService store(database);
      store.init();
      store.saveAppSetting(QStringLiteral("offline_mode"), QString::fromLatin1(c.stored));
    }
    ShellTestWorld shell(dir.path());
    HomePage* home = shell.start();
    ASSERT_NE(home, nullptr) << c.stored;
    // The stored text is compared as it stands, with no trimming and no change of case: "True" and
    // " true" both lead to the login overlay, just as "1" does.
    EXPECT_EQ(shell.services.state.offlineMode, c.offline) << c.stored;
    EXPECT_EQ(shell.loginOverlayShown(), !c.offline) << c.stored;
    EXPECT_FALSE(shell.services.auth.currentUser()) << c.stored;
    // The lock has to be initialized in both branches, whether or not a session was restored.
    EXPECT_TRUE(shell.services.appLock.initialized()) << c.stored;
  }
}

TEST_F(OfflineHomeTest, NavigationRefusesUntilAWayInIsChosenAndWithoutTheModuleRight) {
  HomePage* home = world->start();
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(world->loginOverlayShown());
  saveScreenshot(*world->root, "shell", "login_overlay_1280x720");
  world->root->resize(800, 600);
  QTest::qWait(10);
  saveScreenshot(*world->root, "shell", "login_overlay_800x600");
  world->root->resize(1280, 720);

  home->navigation().navigateTo(QStringLiteral("sale"));
  // The message and the top page are read without a wait, so the refusal has to happen inside
  // navigateTo().
  EXPECT_EQ(world->snack(), HomeTexts::kChooseHowToWork);
  EXPECT_EQ(world->top(), home) << "nothing is opened";

  click(QStringLiteral("useOfflineButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !world->loginOverlayShown(); }, 10000));
  EXPECT_TRUE(world->services.state.offlineMode);
  // The choice is stored as exactly "true", the one value that the test above accepts as a guest
  // session at the next start.
  EXPECT_EQ(world->services.store.loadAppSetting(QStringLiteral("offline_mode")), QStringLiteral("true"));

  // A session without the module's access key: the page is refused and not counted as visited.
  world->services.permissions.clear();
  // A way in has been chosen by now, so this refusal can only come from the missing right, and its
  // message differs from the first one.
  home->navigation().navigateTo(QStringLiteral("sale"));
  EXPECT_EQ(world->snack(), HomeTexts::kNoAccess);
  EXPECT_EQ(world->top(), home);
}

TEST_F(OfflineHomeTest, FirstOpeningLoadsBehindTheOverlaySecondIsDirectAndLogoutResetsIt) {
  rememberOfflineSession();
  HomePage* home = world->start();
  ASSERT_NE(home, nullptr);
  ASSERT_FALSE(world->loginOverlayShown());
  saveScreenshot(*world->root, "shell", "home_offline_1280x720");

  home->navigation().navigateTo(QStringLiteral("sale"));
  // The wrapper is on top as soon as navigateTo() returns, while its page is still loading. That
  // is why the overlay's texts can be checked before the wait.
  auto* wrapper = qobject_cast<FirstLoadWrapper*>(world->top());
  ASSERT_NE(wrapper, nullptr) << "the first opening is wrapped";
  EXPECT_TRUE(wrapper->isLoading());
  EXPECT_TRUE(wrapper->findChild<QWidget*>(QStringLiteral("firstLoadOverlay"))->isVisible());
  EXPECT_EQ(wrapper->findChild<QLabel*>(QStringLiteral("firstLoadTitle"))->text(), "Sale");
  EXPECT_EQ(wrapper->findChild<QLabel*>(QStringLiteral("firstLoadMessage"))->text(), "Loading Sale...");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !wrapper->isLoading(); }, 5000));
  EXPECT_FALSE(wrapper->findChild<QWidget*>(QStringLiteral("firstLoadOverlay"))->isVisible());
  EXPECT_EQ(wrapper->child()->objectName(), "testPage_sale");

  ASSERT_TRUE(world->root->navigator().pop());
  ASSERT_TRUE(QTest::qWaitFor([&] { return world->top() == home; }, 5000));
  // The first opening has marked the key as visited, so this one pushes the page without a
  // wrapper. The result is the page itself on top, not a parent that contains it.
  home->navigation().navigateTo(QStringLiteral("sale"));
  EXPECT_EQ(world->top()->objectName(), "testPage_sale") << "the second opening shows the page at once";

  // The page asks for logout: the home page logs out without its own question.
  ASSERT_TRUE(world->root->navigator().pop(QStringLiteral("logout")));
  // A page hands its wish to the home page as the result of pop(); the value "logout" starts the
  // logout there.
  ASSERT_TRUE(QTest::qWaitFor([&] { return world->loginOverlayShown(); }, 5000));
  // No dialog was seen, in contrast to the logout button, which asks first.
  EXPECT_TRUE(world->dialogs.seen().empty());
  EXPECT_FALSE(world->services.state.offlineMode);

  click(QStringLiteral("useOfflineButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !world->loginOverlayShown(); }, 10000));
  home->navigation().navigateTo(QStringLiteral("sale"));
  // Logout forgets which modules were visited, so the same key gets the wrapper again.
  EXPECT_NE(qobject_cast<FirstLoadWrapper*>(world->top()), nullptr) << "after logout every page is new again";
}

TEST_F(OfflineHomeTest, OfflineLogoutAsksWithTheOfflineWordingAndCancelKeepsTheSession) {
  rememberOfflineSession();
  HomePage* home = world->start();
  ASSERT_NE(home, nullptr);

  world->dialogs.pressNext(HomeTexts::kCancel);
  click(QStringLiteral("logoutButton"));
  // The question is put during the click itself, so it is already recorded here without a wait.
  ASSERT_EQ(world->dialogs.seen().size(), 1u);
  EXPECT_EQ(world->dialogs.seen()[0].title, HomeTexts::kLogOut);
  EXPECT_EQ(world->dialogs.seen()[0].text, HomeTexts::kLogoutOffline);
  EXPECT_EQ(world->dialogs.seen()[0].actions, QStringList({HomeTexts::kCancel, HomeTexts::kLogOut}));
  // Gives a logout time to show its effect, so that the two checks after it would notice one that
  // had started in spite of "Cancel".
  QTest::qWait(20);
  EXPECT_FALSE(world->loginOverlayShown());
  EXPECT_TRUE(world->services.state.offlineMode);

  world->dialogs.pressNext(HomeTexts::kLogOut);
  click(QStringLiteral("logoutButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return world->loginOverlayShown(); }, 5000));
  EXPECT_FALSE(world->services.state.offlineMode);
  // Logout removes the setting instead of storing "false", so the next start finds no value and
  // shows the login overlay.
  EXPECT_EQ(world->services.store.loadAppSetting(QStringLiteral("offline_mode")), std::nullopt);
}

TEST_F(OfflineHomeTest, EmptyFieldsAreRefusedWithoutASignInAttempt) {
  HomePage* home = world->start();
  ASSERT_NE(home, nullptr);
  auto* email = home->findChild<QLineEdit*>(QStringLiteral("loginEmail"));
  auto* password = home->findChild<QLineEdit*>(QStringLiteral("loginPassword"));
  auto* error = home->findChild<QLabel*>(QStringLiteral("loginError"));
  const struct {
    const char* email;
    const char* password;
  } cases[] = {{"", ""}, {"owner@example.com", ""}, {"", "secret"}, {"   ", "secret"}, {"owner@example.com", "   "}};
  // Covers both fields empty, either one empty, and either one holding only blanks, which count as
  // empty.
  for (const auto& c : cases) {
    email->setText(QString::fromLatin1(c.email));
    password->setText(QString::fromLatin1(c.password));
    click(QStringLiteral("logInButton"));
    EXPECT_TRUE(error->isVisible()) << c.email << "/" << c.password;
    EXPECT_EQ(error->text(), HomeTexts::kEnterEmailAndPassword);
    EXPECT_FALSE(home->session().isLoggingIn());
    // The text must come back unchanged, so the three blanks of the fourth case stay in the field
    // even though the check treats them as nothing.
    EXPECT_EQ(email->text(), QString::fromLatin1(c.email)) << "the fields keep their text";
  }
}

TEST_F(OfflineHomeTest, EveryModuleHasATileAndNoneIsAnnouncedAsComing) {
  rememberOfflineSession();
  // The list names only the pages that the test adds; the four built-in modules come on top of it,
  // which gives the 2 + 4 = 6 tiles counted below.
  HomePage* home = world->start(QSize(1280, 720), {QStringLiteral("sale"), QStringLiteral("items")});
  ASSERT_NE(home, nullptr);
  auto* grid = home->findChild<QuickActionsGrid*>();
  ASSERT_NE(grid, nullptr);
  EXPECT_NE(grid->findChild<QuickActionButton*>(QStringLiteral("quickAction_sale")), nullptr);
  EXPECT_NE(grid->findChild<QuickActionButton*>(QStringLiteral("quickAction_items")), nullptr);
  // The purchase, expense, ledger and employee pages are built into every shell.
  EXPECT_NE(grid->findChild<QuickActionButton*>(QStringLiteral("quickAction_expense")), nullptr);
  EXPECT_NE(grid->findChild<QuickActionButton*>(QStringLiteral("quickAction_purchase")), nullptr);
  EXPECT_NE(grid->findChild<QuickActionButton*>(QStringLiteral("quickAction_ledger")), nullptr);
  EXPECT_NE(grid->findChild<QuickActionButton*>(QStringLiteral("quickAction_employee")), nullptr);
  EXPECT_EQ(grid->findChildren<QuickActionButton*>().size(), 6);
  EXPECT_EQ(grid->findChild<QLabel*>(QStringLiteral("quickActionsNotice")), nullptr);

  QTest::mouseClick(grid->findChild<QuickActionButton*>(QStringLiteral("quickAction_items")), Qt::LeftButton);
  ASSERT_NE(qobject_cast<FirstLoadWrapper*>(world->top()), nullptr);
  // The assertion before this has already established the type, so a static_cast is enough.
  EXPECT_EQ(static_cast<FirstLoadWrapper*>(world->top())->findChild<QLabel*>(QStringLiteral("firstLoadTitle"))->text(),
            "Items");
  world->root->navigator().pop();
  // Lets the events of the closed page run before the next tile is pressed.
  QTest::qWait(20);
  QTest::mouseClick(grid->findChild<QuickActionButton*>(QStringLiteral("quickAction_sale")), Qt::LeftButton);
  ASSERT_NE(qobject_cast<FirstLoadWrapper*>(world->top()), nullptr);
  EXPECT_EQ(static_cast<FirstLoadWrapper*>(world->top())->findChild<QLabel*>(QStringLiteral("firstLoadTitle"))->text(),
            "Sale");
  world->root->navigator().pop();
  QTest::qWait(20);
  QTest::mouseClick(grid->findChild<QuickActionButton*>(QStringLiteral("quickAction_ledger")), Qt::LeftButton);
  ASSERT_NE(qobject_cast<FirstLoadWrapper*>(world->top()), nullptr);
  // The wrapper is there at once but the page inside it is made later, so the page has to be
  // waited for.
  EXPECT_TRUE(QTest::qWaitFor([&] { return world->top()->findChild<LedgerPage*>() != nullptr; }))
      << "the Ledger tile opens the ledger page";
  world->root->navigator().pop();
  QTest::qWait(20);
  QTest::mouseClick(grid->findChild<QuickActionButton*>(QStringLiteral("quickAction_expense")), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return world->top()->findChild<ExpensePage*>() != nullptr; }))
      << "the Expense tile opens the expense sheet";
}

TEST_F(OfflineHomeTest, TheEmployeesTileOpensTheEmployeeList) {
  rememberOfflineSession();
  HomePage* home = world->start(QSize(1280, 720), {});
  ASSERT_NE(home, nullptr);
  EmployeePage* page = openFromTile<EmployeePage>(home, QStringLiteral("quickAction_employee"));
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->addButton()->isVisible());
  backToHome(page, home);
}

TEST_F(OfflineHomeTest, ThePurchaseTileOpensThePartyList) {
  rememberOfflineSession();
  HomePage* home = world->start(QSize(1280, 720), {});
  ASSERT_NE(home, nullptr);
  PartyListPage* page = openFromTile<PartyListPage>(home, QStringLiteral("quickAction_purchase"));
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->addButton()->isVisible());
  // Opening a party opens its purchase sheet; Back on the sheet returns to the party list.
  emit page->purchaseSheetRequested(
      Purchase::create(1, DateTime::now(), QStringLiteral("Noor Yarn"), QStringLiteral("party-1"), {}));
  // The signal is emitted directly, so no such party needs to be in the list; the test is about
  // the way from the signal to the sheet.
  ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<PurchaseSheetPage*>(world->top()) != nullptr; }, 5000));
  auto* sheet = qobject_cast<PurchaseSheetPage*>(world->top());
  QTest::mouseClick(sheet->titleBar()->findChild<QToolButton*>(QStringLiteral("pageBack")), Qt::LeftButton);
  // The list may itself be on top or sit inside its first-load wrapper, and both count as being
  // back. The sheet's pointer is only compared, never followed, since the sheet may be deleted by
  // then.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return world->top() != sheet && (world->top() == page || world->top()->isAncestorOf(page)); }, 5000));
  backToHome(page, home);
}

TEST_F(OfflineHomeTest, GridColumnsFollowItsWidth) {
  rememberOfflineSession();
  HomePage* home = world->start(QSize(1280, 720), {"purchase", "sale", "items", "expense", "employee", "ledger"});
  ASSERT_NE(home, nullptr);
  QTest::qWait(20);  // the grids settle their columns in the next layout pass
  saveScreenshot(*world->root, "shell", "home_offline_tiles_1280x720");
  // This grid stands alone, outside the home page, so no surrounding layout changes the widths set
  // below. Its callback for opening a module does nothing.
  QuickActionsGrid grid(world->services.permissions, world->services.auth, world->root->routes(),
                        [](const QString&) {});
  // A hidden widget receives its resize event only when it is shown, so without this the column
  // count would not follow resize() at once.
  grid.show();
  const struct {
    int width;
    int columns;
  } cases[] = {{499, 2}, {500, 3}, {799, 3}, {800, 4}, {1099, 4}, {1100, 5}};
  // The widths lie on both sides of each bound: 499 gives two columns, 500 three, 800 four and
  // 1100 five.
  for (const auto& c : cases) {
    grid.resize(c.width, 400);
    EXPECT_EQ(grid.columns(), c.columns) << c.width;
  }
}

}  // namespace

namespace {

TEST_F(OfflineHomeTest, AnArmedLockCoversEveryPageOnResumeAndThePinTakesItAway) {
  rememberOfflineSession();
  HomePage* home = world->start();
  ASSERT_NE(home, nullptr);
  AppLockController& lock = world->services.appLock;
  // The real key derivation (600,000 rounds) runs twice here: generous bounds for a busy machine.
  const PreparedAppLockCredential prepared =
      runTask(lock.prepareCredential(QStringLiteral("2468"), false, AppLockTimeoutOption::immediate), 120000);
  // Preparing does the slow derivation and changes nothing that the test relies on yet; the lock
  // is armed from this commit on.
  lock.commitPreparedCredential(prepared);

  // Away and back, in guest offline mode too.
  world->root->lifecycle().onStateChanged(LifecycleState::hidden);
  // With the immediate timeout a stay in the background of any length is enough, so going straight
  // from hidden to resumed must lock.
  world->root->lifecycle().onStateChanged(LifecycleState::resumed);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world->root->findChild<QWidget*>("appLockOverlay") != nullptr; }, 5000));
  EXPECT_TRUE(lock.locked());
  // The result true means that the lock has handled Back, so the page stack below must stay as it
  // is.
  EXPECT_TRUE(runTask(world->root->back())) << "Back is consumed while locked";
  EXPECT_EQ(world->top(), home);

  QWidget* overlay = world->root->findChild<QWidget*>("appLockOverlay");
  overlay->findChild<QLineEdit*>("secretField")->setText(QStringLiteral("2468"));
  QTest::mouseClick(overlay->findChild<QAbstractButton*>("unlockButton"), Qt::LeftButton);
  // Checking the PIN derives the key again, hence the long limit. The overlay goes only after the
  // lock has opened, so its removal is waited for separately.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !lock.locked(); }, 120000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return world->root->findChild<QWidget*>("appLockOverlay") == nullptr; }, 5000));
  EXPECT_EQ(world->top(), home);
}

TEST_F(OfflineHomeTest, TheAccessDeniedRouteGoesBackToWhereItWasOpened) {
  rememberOfflineSession();
  HomePage* home = world->start();
  ASSERT_NE(home, nullptr);
  world->root->openAccessDenied();
  QWidget* denied = world->top();
  // Stops the test if nothing was opened, since the cast further down relies on the top widget
  // being the access-denied page.
  ASSERT_NE(denied, home);
  auto* goBack = denied->findChild<QAbstractButton*>();
  ASSERT_NE(goBack, nullptr);
  emit static_cast<AccessDeniedPage*>(denied)->goBackRequested();
  EXPECT_TRUE(QTest::qWaitFor([&] { return world->top() == home; }, 5000));
}

}  // namespace

namespace {

// Without a server a sign-in fails on the network; the card asks to try again in the page's words
// and never shows the failure's own text. The keyboard starts in the e-mail field and Enter in the
// password signs in.
TEST_F(OfflineHomeTest, SigningInWithoutAServerAsksToTryAgain) {
  // A backend address where nothing listens: the connection is refused at once.
  world.reset();
  // The old world is destroyed first because make_unique would otherwise build the new one while
  // the old one still had the same folder open.
  world = std::make_unique<ShellTestWorld>(folder.path(), QUrl(QStringLiteral("http://127.0.0.1:9")),
                                           QStringLiteral("anon-key"));
  HomePage* home = world->start();
  ASSERT_NE(home, nullptr);
  home->window()->show();
  // A field has the keyboard focus only in an active window, so the check of the starting focus
  // would fail without this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(home->window()));
  auto* email = home->findChild<QLineEdit*>(QStringLiteral("loginEmail"));
  auto* password = home->findChild<QLineEdit*>(QStringLiteral("loginPassword"));
  auto* error = home->findChild<QLabel*>(QStringLiteral("loginError"));
  EXPECT_TRUE(email->hasFocus()) << "the sign-in card's starting focus";
  QTest::keyClicks(email, QStringLiteral("owner@example.com"));
  password->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(password, QStringLiteral("secret"));
  QTest::keyClick(password, Qt::Key_Return);
  // Both conditions are needed: before a sign-in begins isLoggingIn() is false as well, so only
  // the visible error shows that the attempt has ended.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !home->session().isLoggingIn() && error->isVisible(); }, 20000));
  EXPECT_EQ(error->text(), QStringLiteral("Unable to sign in. Please try again."));
  // Guards against the text of the underlying failure reaching the person at the card.
  EXPECT_FALSE(error->text().contains(QStringLiteral("Exception")));
  EXPECT_EQ(email->text(), QStringLiteral("owner@example.com")) << "the fields keep their text";
}

}  // namespace
