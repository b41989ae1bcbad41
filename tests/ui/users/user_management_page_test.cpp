// The user list over the real services: its order and role names, assigning a role through the
// role dialog, deactivating a user, the owner's and the acting user's own cards, a right withdrawn
// while the page is open, and the overrides page reached from a card.

#include "access/permission_keys.h"
#include "common/screenshots.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/record_list_view.h"
#include "ui/users/access_routes.h"
#include "ui/users/override_group_section.h"
#include "ui/users/role_selection_dialog.h"
#include "ui/users/user_cards.h"
#include "ui/users/user_management_page.h"
#include "ui/users/user_overrides_page.h"
#include "ui/users/users_world.h"

#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

using namespace PermissionKeys;

class UserListWorld : public UsersWorld {
public:
  UserListWorld() {
    startOwner();
    // The name of role-3 matters: its "__qr_custom_" prefix makes a card read "CUSTOM ROLE (QR)"
    // and keeps the role out of the role dialog.
    storeRole(QStringLiteral("role-1"), QStringLiteral("Counter"), true);
    storeRole(QStringLiteral("role-2"), QStringLiteral("Manager"));
    storeRole(QStringLiteral("role-3"), QStringLiteral("__qr_custom_1a2b"));
    // role-2 holds what role-1 holds and kExpensesView besides. Moving staff-b from role-1 to
    // role-2 therefore shows as exactly one gained key.
    storeLink(QStringLiteral("role-1"), kSalesView);
    storeLink(QStringLiteral("role-2"), kSalesView);
    storeLink(QStringLiteral("role-2"), kExpensesView);
    storeUser(kOwner, QStringLiteral("Owner"), QStringLiteral("role-2"));
    storeUser(QStringLiteral("staff-b"), QStringLiteral("b"), QStringLiteral("role-1"));
    storeUser(QStringLiteral("staff-c"), QStringLiteral("C"), QStringLiteral("role-3"));
    // Three edge cases in one user: no name, so the card is titled by the e-mail; a role id that
    // no stored role has, so the role reads UNKNOWN; and inactive from the start.
    storeUser(QStringLiteral("staff-a"), std::nullopt, QStringLiteral("gone"), QStringLiteral("anna@example.com"),
              false);
  }
  // The list is handed to open() along with the page, since row(), shownNames() and click() read
  // the list that was given there.
  UserManagementPage* openList() {
    page = new UserManagementPage(pageServices());
    guard = open(page, kAdminManageUsers, page->userList());
    return page;
  }
  // Role and status changes run as tasks that outlive the click, so wait here before reading the
  // store or a card. A timeout after 5 seconds is a fatal failure, but it returns from this helper
  // only and the calling test runs on.
  void waitIdle() { ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isBusy(); }, 5000)); }
  // An action the card does not have counts as disabled. Static, so that tests on a plain
  // UsersWorld can use it as well.
  static bool enabled(const RecordCard* card, const QString& action) {
    const CardAction* found = PageWorld::button(card, action);
    return found != nullptr && found->enabled;
  }

  UserManagementPage* page = nullptr;
  PermissionGuard* guard = nullptr;
};

TEST(UserManagementPage, ListsUsersByNameWithTheirRolesAndStates) {
  UserListWorld world;
  world.openList();
  ASSERT_EQ(world.guard->shows(), GuardShows::page);
  // Code-unit order: upper case first; a user without a name by the e-mail.
  EXPECT_EQ(world.shownNames(), (QStringList{"C", "Owner", "anna@example.com", "b"}));
  const RecordCard* anna = world.row(QStringLiteral("anna@example.com"));
  EXPECT_EQ(PageWorld::details(anna, 1), "Role: UNKNOWN");
  EXPECT_EQ(PageWorld::badge(anna), "INACTIVE");
  EXPECT_EQ(PageWorld::button(anna, UserActions::kStatus)->tip, "Activate");
  EXPECT_EQ(PageWorld::details(world.row(QStringLiteral("C")), 1), "Role: CUSTOM ROLE (QR)");
  const RecordCard* b = world.row(QStringLiteral("b"));
  EXPECT_EQ(PageWorld::details(b, 1), "Role: COUNTER");
  EXPECT_EQ(PageWorld::details(b, 2), "Version: 1");
  EXPECT_EQ(PageWorld::badge(b), "");
  EXPECT_EQ(PageWorld::button(b, UserActions::kRole)->tip, "Change Role");
  EXPECT_EQ(PageWorld::button(b, UserActions::kStatus)->tip, "Deactivate");
  // Without the invitation page in the application there is nothing to invite with.
  EXPECT_FALSE(world.page->inviteButton()->isVisible());
}

TEST(UserManagementPage, ACardsMenuListsRoleAndOverridesThenADividerThenStatus) {
  UserListWorld world;
  world.openList();
  const RecordCard* b = world.row(QStringLiteral("b"));
  // The card itself carries a single action, the menu button. The role, overrides and status
  // actions are reached through its menu.
  ASSERT_EQ(b->actions.size(), 1);
  EXPECT_EQ(b->actions.first().name, kCardMenuAction);
  RecordListView* view = world.page->userList()->view();
  RecordListModel& model = world.page->userList()->model();
  // The view shows the sorted proxy, while rowOf() gives a row of the source model. Without the
  // mapping the click could land on another user's card.
  const QModelIndex index = world.page->userList()->proxy()->mapFromSource(model.index(model.rowOf(b->id), 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->actionRect(index, 0).center());
  // The menu is found as the active popup. This relies on the click returning while the menu is
  // still open; a menu that ran its own blocking loop would hold the test inside mouseClick().
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  QStringList entries;
  for (QAction* entry : menu->actions()) entries << (entry->isSeparator() ? QStringLiteral("--") : entry->text());
  EXPECT_EQ(entries, (QStringList{"Change Role", "Permission Overrides", "--", "Deactivate"}));
  for (QAction* entry : menu->actions()) EXPECT_TRUE(entry->isSeparator() || !entry->icon().isNull());
  saveScreenshot(*menu, QStringLiteral("users"), QStringLiteral("user_card_menu"));
  menu->close();
  world.screenshots(QStringLiteral("user_list_menu_button"));
}

TEST(UserManagementPage, InviteOpensTheCredentialGeneratorAndRefreshShowsNewUsers) {
  UserListWorld world;
  // With this route registered the invite button shows. The list test above, whose world lacks the
  // route, expects it hidden.
  world.routes.add(AccessRoutes::kCredentialGenerator, [] {
    auto* generator = new QWidget;
    generator->setObjectName(QStringLiteral("generatorStandIn"));
    return generator;
  });
  world.openList();
  QPushButton* invite = world.page->inviteButton();
  ASSERT_TRUE(invite->isVisible());
  QTest::mouseClick(invite, Qt::LeftButton);
  QTest::qWait(20);
  EXPECT_EQ(world.navigator->top()->objectName(), "generatorStandIn");
  world.navigator->pop();
  QTest::qWait(20);

  // A user that arrived meanwhile (a claimed credential, a synchronisation) shows after Refresh.
  world.storeUser(QStringLiteral("staff-d"), QStringLiteral("Dora"), QStringLiteral("role-1"));
  // The list does not follow the store by itself: Dora is stored but has no card until F5 reloads
  // the list.
  EXPECT_EQ(world.row(QStringLiteral("Dora")), nullptr);
  QTest::keyClick(world.page->userList()->view(), Qt::Key_F5);
  EXPECT_NE(world.row(QStringLiteral("Dora")), nullptr);
}

TEST(UserManagementPage, AssigningARoleChangesTheUsersEffectivePermissions) {
  UserListWorld world;
  world.openList();
  // The starting point of the change: staff-b is on role-1, which lacks kExpensesView.
  ASSERT_FALSE(world.effective(QStringLiteral("staff-b")).contains(kExpensesView));
  QStringList offered;
  // The answer has to be queued before the click that opens the dialog. `offered` is filled while
  // the dialog is open and read only after waitIdle(), when the handler has run.
  world.dialogs.answerNext([&offered](QDialog& dialog) {
    auto* roles = qobject_cast<RoleSelectionDialog*>(&dialog);
    // A fatal failure in here leaves the handler only, not the test.
    ASSERT_NE(roles, nullptr);
    for (int row = 0; row < roles->list()->model()->rowCount(); ++row)
      offered << RecordListModel::cardAt(roles->list()->model()->index(row, 0))->title;
    roles->choose(QStringLiteral("role-2"));
  });
  world.click(QStringLiteral("b"), UserActions::kRole);
  world.waitIdle();
  EXPECT_EQ(offered, (QStringList{"COUNTER", "MANAGER"})) << "a credential's own role is never offered";
  // No backend in this world: the change is kept locally for the next synchronisation.
  EXPECT_EQ(world.snack(), "Role updated locally, but cloud RPC failed. Sync will retry.");
  EXPECT_EQ(PageWorld::details(world.row(QStringLiteral("b")), 1), "Role: MANAGER");
  // The failed cloud call does not hold the version back: the local change alone takes it from 1
  // to 2.
  EXPECT_EQ(PageWorld::details(world.row(QStringLiteral("b")), 2), "Version: 2");
  EXPECT_EQ(world.storedUser(QStringLiteral("staff-b")).roleId, "role-2");
  EXPECT_TRUE(world.effective(QStringLiteral("staff-b")).contains(kExpensesView));

  // The same role again, or no pick at all, writes nothing.
  world.dialogs.answerNext([](QDialog& dialog) { qobject_cast<RoleSelectionDialog*>(&dialog)->choose("role-2"); });
  world.click(QStringLiteral("b"), UserActions::kRole);
  world.waitIdle();
  // Escape closes the dialog without a pick, the second way to change nothing.
  world.dialogs.escapeNext();
  world.click(QStringLiteral("b"), UserActions::kRole);
  world.waitIdle();
  // Still 2 after both attempts. Choosing role-2 again would have made it 3 if an unchanged role
  // were written.
  EXPECT_EQ(world.storedUser(QStringLiteral("staff-b")).permissionVersion, 2);
}

TEST(UserManagementPage, DeactivatingAUserAsksFirst) {
  UserListWorld world;
  world.openList();
  // The first round declines the question, and the user must still be active afterwards. The
  // second round confirms the same question.
  world.dialogs.pressNext(QStringLiteral("CANCEL"));
  world.click(QStringLiteral("b"), UserActions::kStatus);
  world.waitIdle();
  EXPECT_TRUE(world.storedUser(QStringLiteral("staff-b")).isActive);

  world.dialogs.pressNext(QStringLiteral("DEACTIVATE"));
  world.click(QStringLiteral("b"), UserActions::kStatus);
  world.waitIdle();
  // `seen()` keeps both dialogs, the declined one and the confirmed one, and back() is the later
  // of them.
  ASSERT_GE(world.dialogs.seen().size(), 2u);
  EXPECT_EQ(world.dialogs.seen().back().title, "Deactivate User?");
  EXPECT_EQ(world.dialogs.seen().back().text, "Are you sure you want to deactivate b?");
  EXPECT_FALSE(world.storedUser(QStringLiteral("staff-b")).isActive);
  EXPECT_EQ(PageWorld::badge(world.row(QStringLiteral("b"))), "INACTIVE");
  // One step from 1 to 2 for two clicks: the cancelled round raised nothing.
  EXPECT_EQ(world.storedUser(QStringLiteral("staff-b")).permissionVersion, 2);
  EXPECT_TRUE(world.effective(QStringLiteral("staff-b")).isEmpty()) << "an inactive user holds nothing";
}

TEST(UserManagementPage, TheOwnersOwnAccountKeepsItsRoleAndStaysActive) {
  UserListWorld world;
  world.openList();
  const RecordCard* owner = world.row(QStringLiteral("Owner"));
  // The role and the status are closed to the owner's own card, while the overrides page stays
  // reachable from it.
  EXPECT_FALSE(UserListWorld::enabled(owner, UserActions::kRole));
  EXPECT_FALSE(UserListWorld::enabled(owner, UserActions::kStatus));
  EXPECT_TRUE(UserListWorld::enabled(owner, UserActions::kOverrides));
  // Run as a keyboard shortcut or a stale card would: refused before any question, nothing written.
  runTask(world.page->toggleStatus(PageWorld::kOwner));
  EXPECT_EQ(world.snack(), UserAdministration::kOwnAccess);
  // No answer was queued, and none was needed: the refusal comes before the confirmation dialog,
  // so a changed order of these checks would show up here.
  EXPECT_TRUE(world.dialogs.seen().empty());
  EXPECT_TRUE(world.storedUser(PageWorld::kOwner).isActive);
  EXPECT_EQ(world.storedUser(PageWorld::kOwner).permissionVersion, 1);
}

TEST(UserManagementPage, AStaffAdministratorCannotDemoteThemselvesNorTheOwner) {
  // A plain UsersWorld, because UserListWorld starts an owner session in its constructor and this
  // test needs a staff one.
  UsersWorld world;
  world.startStaff({kAdminManageUsers});
  world.storeUser(PageWorld::kOwner, QStringLiteral("Owner"), QStringLiteral("role-1"));
  auto* page = new UserManagementPage(world.pageServices());
  world.open(page, kAdminManageUsers, page->userList());
  // The staff user's card is looked up by the synthetic staff e-mail, as a user without a name is
  // titled by the e-mail.
  for (const QString& name : {QStringLiteral("Owner"), AuthService::syntheticStaffEmail(PageWorld::kStaff)}) {
    const RecordCard* card = world.row(name);
    // The check for null comes first because enabled() would also return false for an action that
    // is merely missing, and the test would then prove nothing about this card.
    ASSERT_NE(card, nullptr) << name.toStdString();
    EXPECT_FALSE(UserListWorld::enabled(card, UserActions::kRole)) << name.toStdString();
    EXPECT_FALSE(UserListWorld::enabled(card, UserActions::kStatus)) << name.toStdString();
  }
}

TEST(UserManagementPage, ARightWithdrawnWhileOpenStopsTheNextChange) {
  UsersWorld world;
  world.startStaff({kAdminManageUsers});
  world.storeUser(QStringLiteral("staff-2"), QStringLiteral("Zed"), QStringLiteral("role-1"));
  auto* page = new UserManagementPage(world.pageServices());
  PermissionGuard* guard = world.open(page, kAdminManageUsers, page->userList());
  ASSERT_EQ(guard->shows(), GuardShows::page);
  // The right goes from the store; the session has not rebuilt yet, so the page still shows.
  UserPermissionOverride denial = UserPermissionOverride::create(false, PageWorld::kOwner, QString(),
                                                                 kAdminManageUsers, PageWorld::kStaff, std::nullopt);
  // The denial names the same key the page is guarded by, and it wins over the grant the session
  // was started with.
  world.services.store.upsertUserOverride(denial);
  AppUser self = world.storedUser(PageWorld::kStaff);
  // The version goes up with the denial, just as a role or override change made through the pages
  // raises it. Both rows are in the store before reloadIfChanged() looks at them.
  self.permissionVersion += 1;
  world.services.store.upsertAppUser(self);
  world.services.permissions.reloadIfChanged();
  EXPECT_EQ(guard->shows(), GuardShows::accessDenied) << "the page turns into the denial at once";
  // The guard no longer shows the page, so the task is called directly. It must be refused by its
  // own check of the right; the guard alone would not stop a change that is already on its way.
  runTask(page->toggleStatus(QStringLiteral("staff-2")));
  EXPECT_EQ(world.snack(), UserAdministration::kNoPermission);
  EXPECT_TRUE(world.storedUser(QStringLiteral("staff-2")).isActive);
}

TEST(UserManagementPage, AStaffUserWithoutTheRightSeesTheDenial) {
  UsersWorld world;
  // kSettingsManageUsers opens the access control hub, but this page asks for kAdminManageUsers,
  // so holding the first is not enough.
  world.startStaff({kSalesView, kSettingsManageUsers});
  auto* page = new UserManagementPage(world.pageServices());
  PermissionGuard* guard = world.open(page, kAdminManageUsers, page->userList());
  EXPECT_EQ(guard->shows(), GuardShows::accessDenied);
}

TEST(UserManagementPage, AnOverrideSetOnTheOverridesPageChangesTheEffectiveSet) {
  UserListWorld world;
  world.openList();
  ASSERT_TRUE(world.effective(QStringLiteral("staff-b")).contains(kSalesView));
  world.click(QStringLiteral("b"), UserActions::kOverrides);
  // The overrides page is pushed some time after the click, so wait until something other than the
  // list's guard is on top.
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.navigator->top() != world.guard; }, 2000));
  auto* guard = qobject_cast<PermissionGuard*>(world.navigator->top());
  ASSERT_NE(guard, nullptr);
  // This page was opened by the list and not through open(), so the time for the guard's first
  // reload has to be given here.
  QTest::qWait(10);
  ASSERT_EQ(guard->shows(), GuardShows::page);
  auto* overrides = qobject_cast<UserOverridesPage*>(guard->page());
  ASSERT_NE(overrides, nullptr);
  EXPECT_EQ(overrides->titleBar()->title(), "b Overrides");

  // Unfold "Sales" and deny "sales.view" from the keyboard: Role -> Grant -> Deny.
  OverrideGroupSection* sales = overrides->groups()[1];
  // The groups are addressed by position: 1 is "Sales", while 2 and 5 both show kInventoryView.
  // Reordering the groups breaks this test.
  sales->header()->setFocus();
  QTest::keyClick(sales->header(), Qt::Key_Return);
  ASSERT_TRUE(sales->isExpanded());
  QComboBox* box = sales->choiceBox(kSalesView);
  box->setFocus();
  // The choices stand in the order Role, Grant, Deny. Two steps down from index 0 reach index 2,
  // "Deny".
  QTest::keyClick(box, Qt::Key_Down);
  QTest::keyClick(box, Qt::Key_Down);
  EXPECT_EQ(box->currentText(), "Deny");
  // A key shown in two groups reads the same in both.
  overrides->groups()[5]->choiceBox(kInventoryView)->setCurrentIndex(1);
  // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user. It
  // is emitted by hand so that the page takes index 1, "Grant", as a pick.
  emit overrides->groups()[5]->choiceBox(kInventoryView)->activated(1);
  EXPECT_EQ(overrides->groups()[2]->choiceBox(kInventoryView)->currentText(), "Grant");

  QTest::mouseClick(overrides->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !overrides->isBusy(); }, 5000));
  EXPECT_EQ(world.snack(), "Overrides saved locally, but cloud update failed. Sync will retry.");
  // Built afresh from the store, not read from the page. kSalesView comes with role-1 and is taken
  // away by the denial; kInventoryView is not linked to role-1 and comes from the grant alone.
  const PermissionSet now = world.effective(QStringLiteral("staff-b"));
  EXPECT_FALSE(now.contains(kSalesView));
  EXPECT_TRUE(now.contains(kInventoryView));

  // Back on the list, the user's version shows the change.
  QTest::mouseClick(overrides->titleBar()->backButton(), Qt::LeftButton);
  world.waitIdle();
  EXPECT_EQ(world.navigator->top(), world.guard);
  // The denial and the grant were saved together and raise the version once, from 1 to 2.
  EXPECT_EQ(PageWorld::details(world.row(QStringLiteral("b")), 2), "Version: 2");
}

TEST(UserManagementPage, Screenshots) {
  UserListWorld world;
  world.openList();
  world.screenshots(QStringLiteral("user_management"));
  // The picture is taken inside the answer, the only time the dialog is open. Rejecting it
  // afterwards leaves the role as it was.
  world.dialogs.answerNext([](QDialog& dialog) {
    QTest::qWait(20);
    EXPECT_FALSE(saveScreenshot(dialog, QStringLiteral("users"), QStringLiteral("role_selection_dialog")).isNull());
    dialog.reject();
  });
  world.click(QStringLiteral("b"), UserActions::kRole);
  world.waitIdle();

  // screenshots() leaves the window at 800x600, its last size, so the window is widened again
  // before the next page opens.
  world.window.resize(1280, 720);
  world.click(QStringLiteral("b"), UserActions::kOverrides);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.navigator->top() != world.guard; }, 2000));
  QTest::qWait(20);
  auto* overrides = qobject_cast<UserOverridesPage*>(qobject_cast<PermissionGuard*>(world.navigator->top())->page());
  ASSERT_NE(overrides, nullptr);
  overrides->groups()[1]->setExpanded(true);
  // The pick is not saved; it is there so that the pictures show an unfolded group with a choice
  // made.
  overrides->pick(kSalesCreate, OverrideChoice::deny);
  world.screenshots(QStringLiteral("user_overrides"));
}

}  // namespace
