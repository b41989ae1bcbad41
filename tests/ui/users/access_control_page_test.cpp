// The access control hub: which entries a session sees (open, locked, or none while the page it
// leads to is not in the application), opening an entry's page and coming back, the denial for a
// session without the right, and screenshots.

#include "access/permission_keys.h"
#include "common/screenshots.h"
#include "ui/access/permission_gate.h"
#include "ui/kit/page_title_bar.h"
#include "ui/users/access_control_page.h"
#include "ui/users/access_entry_card.h"
#include "ui/users/access_routes.h"
#include "ui/users/user_management_page.h"
#include "ui/users/users_world.h"

#include <QPushButton>
#include <QToolButton>

namespace {

using namespace PermissionKeys;

// Gives the hub a route table with two entries only. An entry whose route is not in `routes` shows
// nothing, so the lists expected below hold just Manage Users and Devices.
class AccessControlWorld : public UsersWorld {
public:
  // The user management page and a stand-in devices page; no credential pages.
  AccessControlWorld() {
    routes.add(AccessRoutes::kUsers, [this] {
      return guardedRoute(services.permissions, kAdminManageUsers, new UserManagementPage(pageServices()),
                          *navigator);
    });
    routes.add(AccessRoutes::kDevices, [] {
      auto* devices = new QWidget;
      devices->setObjectName(QStringLiteral("devicesStandIn"));
      return devices;
    });
  }
  // Start the session before calling this, as each test does. Until it has run, `page` and `guard`
  // are null, and shownEntries() and entry() go through `page`.
  AccessControlPage* openHub() {
    page = new AccessControlPage(pageServices());
    guard = open(page, kSettingsManageUsers);
    return page;
  }
  // The entries' cards as the session sees them: the title, and whether it is locked.
  QStringList shownEntries() const {
    QStringList shown;
    // A gate can hold an open card and a locked one for the same entry, so each card is asked
    // whether it is visible. isVisibleTo() asks relative to the gate, whatever the state of the
    // widgets above it.
    for (PermissionGate* gate : page->entries()) {
      if (gate->shows() == GateShows::nothing) continue;
      for (auto* card : gate->findChildren<AccessEntryCard*>())
        if (card->isVisibleTo(gate)) shown << card->text() + (card->isLocked() ? " (locked)" : "");
    }
    return shown;
  }
  // Finds the open card by object name. The locked card has its own name, ending in "Locked", and
  // is not found here. The result is null when there is no such card.
  AccessEntryCard* entry(const QString& route) const {
    return page->findChild<AccessEntryCard*>(route + QStringLiteral("Entry"));
  }

  AccessControlPage* page = nullptr;
  PermissionGuard* guard = nullptr;
};

TEST(AccessControlPage, WhatEachSessionSees) {
  struct Case {
    const char* name;
    bool owner;
    QStringList keys;
    GuardShows shows;
    QStringList entries;
  };
  // The hub and its entries ask for different rights. kSettingsManageUsers alone opens the hub but
  // leaves both entries locked, while kAdminManageUsers alone is denied at the hub, although it is
  // the right the user page is guarded by.
  const Case cases[] = {
      {"the owner", true, {}, GuardShows::page, {"Manage Users", "Devices"}},
      {"settings without user management", false, {kSettingsManageUsers}, GuardShows::page,
       {"Manage Users (locked)", "Devices (locked)"}},
      {"user management without the settings right", false, {kAdminManageUsers}, GuardShows::accessDenied, {}},
      {"a sales clerk", false, {kSalesView}, GuardShows::accessDenied, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case, so no session or stored right carries over from the one before.
    AccessControlWorld world;
    if (c.owner) world.startOwner();
    else world.startStaff(c.keys);
    world.openHub();
    EXPECT_EQ(world.guard->shows(), c.shows);
    if (c.shows == GuardShows::page) {
      EXPECT_EQ(world.shownEntries(), c.entries);
    }
  }
}

TEST(AccessControlPage, AnEntryOpensItsPageAndBackReturnsHere) {
  AccessControlWorld world;
  world.startOwner();
  world.openHub();
  AccessEntryCard* users = world.entry(AccessRoutes::kUsers);
  ASSERT_NE(users, nullptr);
  // From the keyboard: the card takes the focus and Enter opens it.
  users->setFocus();
  QTest::keyClick(users, Qt::Key_Return);
  // Runs the event loop for 20 ms, so that work queued by the key press is done before the top
  // page is read.
  QTest::qWait(20);
  // The users route wraps its page in a guard, so the guard is on top and the page is reached
  // through it. The devices route returns a bare widget, which is why its object name is enough
  // further down.
  auto* opened = qobject_cast<PermissionGuard*>(world.navigator->top());
  ASSERT_NE(opened, nullptr);
  ASSERT_NE(qobject_cast<UserManagementPage*>(opened->page()), nullptr);
  EXPECT_EQ(opened->shows(), GuardShows::page);
  QTest::mouseClick(qobject_cast<UserManagementPage*>(opened->page())->titleBar()->backButton(), Qt::LeftButton);
  QTest::qWait(20);
  // The very same guard is back on top: the hub was kept underneath, not built again.
  EXPECT_EQ(world.navigator->top(), world.guard);

  QTest::mouseClick(world.entry(AccessRoutes::kDevices), Qt::LeftButton);
  QTest::qWait(20);
  EXPECT_EQ(world.navigator->top()->objectName(), "devicesStandIn");
}

TEST(AccessControlPage, ALockedEntryDoesNothing) {
  AccessControlWorld world;
  world.startStaff({kSettingsManageUsers});
  world.openHub();
  auto* locked = world.page->findChild<AccessEntryCard*>(AccessRoutes::kUsers + QStringLiteral("Locked"));
  ASSERT_NE(locked, nullptr);
  QTest::mouseClick(locked, Qt::LeftButton);
  QTest::qWait(20);
  EXPECT_EQ(world.navigator->top(), world.guard);
  EXPECT_EQ(locked->line(), "You need permission to manage users");
}

TEST(AccessControlPage, TheDenialsGoBackClosesThePage) {
  AccessControlWorld world;
  world.startStaff({kSalesView});
  // Taken before the hub is pushed, so an equal depth at the end means the hub itself has gone,
  // not only the denial it showed.
  const int depth = world.navigator->depth();
  world.openHub();
  ASSERT_EQ(world.guard->shows(), GuardShows::accessDenied);
  QPushButton* back = nullptr;
  // Only a button that is visible and reads "Go Back" counts. `back` stays null when there is
  // none, and the check below then stops the test.
  for (QPushButton* button : world.guard->findChildren<QPushButton*>())
    if (button->text() == "Go Back" && button->isVisible()) back = button;
  ASSERT_NE(back, nullptr);
  QTest::mouseClick(back, Qt::LeftButton);
  QTest::qWait(20);
  EXPECT_EQ(world.navigator->depth(), depth);
}

TEST(AccessControlPage, Screenshots) {
  for (const bool owner : {true, false}) {
    AccessControlWorld world;
    if (owner) world.startOwner();
    else world.startStaff({kSettingsManageUsers});
    world.openHub();
    world.screenshots(owner ? QStringLiteral("access_control_owner") : QStringLiteral("access_control_locked"));
  }
  AccessControlWorld denied;
  denied.startStaff({kSalesView});
  denied.openHub();
  QTest::qWait(20);
  saveScreenshot(denied.window, QStringLiteral("users"), QStringLiteral("access_denied_1280x720"));
}

}  // namespace
