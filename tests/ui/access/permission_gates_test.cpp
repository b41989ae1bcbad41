// The permission gates and the page guard: what each shows for a held, missing or loading key,
// followed live as the permission service publishes, and the guard's denial on opening and when a
// key is withdrawn while the page is open.

#include "unit/access/access_world.h"

#include "common/stored_rows.h"
#include "screenshots.h"
#include "ui/access/access_denied_page.h"
#include "ui/access/permission_gate.h"
#include "ui/access/permission_guard.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

// The key that every guard built in the widget tests below asks for.
const QString kManageUsers = QStringLiteral("admin.manage_users");

// Builds a state for "user-1" with the given keys. The loading variant carries its keys too, which
// lets a case tell "held but still loading" from "missing". One branch runs per call, so the set
// is moved from once.
PermissionStatePtr holding(PermissionSet keys, bool loading = false) {
  if (loading) return PermissionState::loading(std::move(keys), {}, QStringLiteral("user-1"));
  return PermissionState::authenticated(std::move(keys), {}, QStringLiteral("user-1"), 1);
}

// Calls the decision functions directly, with no widget or service. In each row `one` is the gate
// for "sales.create" alone, while `any` and `all` ask for both keys. With "sales.create" held and
// a fallback given, the first two show the child, but the all-keys gate lacks "sales.view" and
// shows the fallback. Without a fallback the same miss gives `nothing`.
TEST(PermissionGateRules, EachGateByHeldMissingAndLoadingKeys) {
  const QString key = QStringLiteral("sales.create");
  const QList<QString> both{QStringLiteral("sales.create"), QStringLiteral("sales.view")};
  struct Case {
    const char* name;
    PermissionStatePtr state;
    bool fallback;
    GateShows one, any, all;
  } cases[] = {
      {"both held", holding({"sales.create", "sales.view"}), false, GateShows::child, GateShows::child,
       GateShows::child},
      {"one held, no fallback", holding({"sales.create"}), false, GateShows::child, GateShows::child,
       GateShows::nothing},
      {"one held, fallback", holding({"sales.create"}), true, GateShows::child, GateShows::child, GateShows::fallback},
      {"none held, no fallback", holding({"items.view"}), false, GateShows::nothing, GateShows::nothing,
       GateShows::nothing},
      {"none held, fallback", holding({"items.view"}), true, GateShows::fallback, GateShows::fallback,
       GateShows::fallback},
      // Loading hides even held keys; only the all-keys gate shows its fallback meanwhile.
      {"loading, held, fallback", holding({"sales.create", "sales.view"}, true), true, GateShows::nothing,
       GateShows::nothing, GateShows::fallback},
      {"signed out, fallback", PermissionState::unauthenticated(), true, GateShows::fallback, GateShows::fallback,
       GateShows::fallback},
  };
  for (const Case& c : cases) {
    // The three gates share one loop body, so the trace is what tells which row failed; the
    // EXPECTs let the remaining rows run.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decidePermissionGate(*c.state, key, c.fallback), c.one);
    EXPECT_EQ(decideAnyPermissionGate(*c.state, both, c.fallback), c.any);
    EXPECT_EQ(decideAllPermissionsGate(*c.state, both, c.fallback), c.all);
  }
  // Empty key lists: "any" never opens, "all" always does.
  EXPECT_EQ(decideAnyPermissionGate(*holding({"sales.create"}), {}, false), GateShows::nothing);
  // No key is held here at all: an empty list has no missing key, so the gate opens even for a
  // user with nothing.
  EXPECT_EQ(decideAllPermissionsGate(*holding({}), {}, false), GateShows::child);
}

// The rows fix which input wins. An unfinished first reload gives progress even to an owner
// holding the key. After it, a missing key denies the owner as well, so ownership does not replace
// the key; it matters when the reload failed, where the owner keeps the page and staff holding the
// same key are denied. The last row shows that progress hangs on `initialReloadDone` and not on
// the state's own loading flag.
TEST(PermissionGateRules, TheGuardDeniesAFailedReloadOutsideTheOwnersSession) {
  const QList<QString> keys{QStringLiteral("admin.manage_users")};
  const PermissionStatePtr granted = holding({"admin.manage_users"});
  const PermissionStatePtr missing = holding({"sales.view"});
  struct Case {
    const char* name;
    PermissionStatePtr state;
    GuardInput input;
    GuardShows shows;
  } cases[] = {
      {"before the reload",
       granted,
       {.initialReloadDone = false, .reloadFailed = false, .isTenantOwner = true},
       GuardShows::progress},
      {"granted",
       granted,
       {.initialReloadDone = true, .reloadFailed = false, .isTenantOwner = false},
       GuardShows::page},
      {"missing",
       missing,
       {.initialReloadDone = true, .reloadFailed = false, .isTenantOwner = true},
       GuardShows::accessDenied},
      {"failed reload, staff",
       granted,
       {.initialReloadDone = true, .reloadFailed = true, .isTenantOwner = false},
       GuardShows::accessDenied},
      {"failed reload, owner",
       granted,
       {.initialReloadDone = true, .reloadFailed = true, .isTenantOwner = true},
       GuardShows::page},
      {"loading with no keys",
       PermissionState::loading({}, {}, QStringLiteral("user-1")),
       {.initialReloadDone = true, .reloadFailed = false, .isTenantOwner = true},
       GuardShows::accessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decidePermissionGuard(*c.state, keys, c.input), c.shows);
  }
}

// Widgets added to `layout` become children of `window`. As a member of the derived fixture,
// `window` is destroyed before the base fixture, so these gates go away before the world they were
// built on.
class PermissionWidgetsTest : public AccessWorldTest {
protected:
  // A staff user whose role holds exactly `keys`.
  void startStaffHolding(const QStringList& keys) {
    // The role, the user and the key links are written before the session starts, so the set it
    // loads already has the keys. Called after startOwner(), this replaces the owner's session
    // with the staff one.
    role(QStringLiteral("Clerk"));
    user(kStaff);
    for (const QString& key : keys) link(key);
    startStaff();
  }

  QWidget window;
  // Must stay below `window`: members are initialised in declaration order, and this one installs
  // itself on the window.
  QVBoxLayout* layout = new QVBoxLayout(&window);
};

// One gate is followed through signed out, loading, granted and cleared without being rebuilt or
// refreshed by hand.
TEST_F(PermissionWidgetsTest, AGateFollowsEveryPublishedStateLoadingIncluded) {
  auto* child = new QPushButton(QStringLiteral("Delete"));
  auto* fallback = new QLabel(QStringLiteral("Locked"));
  auto* gate = new PermissionGate(permissions(), QStringLiteral("sales.delete"), child, fallback);
  layout->addWidget(gate);
  // Shown before any visibility check, because isVisible() is false for every child of a window
  // that is not shown.
  window.show();
  EXPECT_EQ(gate->shows(), GateShows::fallback) << "signed out";

  // What the gate decided at each state the service published while the owner's session started.
  struct Seen {
    bool loading;
    GateShows shows;
    bool visible;
  };
  std::vector<Seen> seen;
  QObject context;
  // Added after the gate was built. The values recorded here are right only if the gate has
  // already taken over the new state when this listener runs, so a gate that updated itself later
  // would fail the checks.
  permissions().stateChanges().addListener(&context, [&] {
    seen.push_back({permissions().state()->isLoading, gate->shows(), gate->isVisible()});
  });
  startOwner();
  // One publish for loading and one for the loaded keys. This has to be an ASSERT, as the lines
  // below index both entries, and it has to come before clear(), which changes the state once
  // more.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].loading);
  EXPECT_EQ(seen[0].shows, GateShows::nothing) << "loading shows neither child nor fallback";
  EXPECT_FALSE(seen[0].visible) << "and takes no room";
  EXPECT_FALSE(seen[1].loading);
  EXPECT_EQ(seen[1].shows, GateShows::child);
  EXPECT_TRUE(child->isVisible());
  EXPECT_FALSE(fallback->isVisible());

  // Back to the signed-out result: the key is missing and nothing is loading, so the fallback
  // returns. No events are processed in between, so the switch has to happen within the call.
  permissions().clear();
  EXPECT_TRUE(fallback->isVisible());
  EXPECT_FALSE(child->isVisible());
}

// The session holds "sales.view" but not "sales.delete", and the gates are built after it started,
// so they must read the current state on construction instead of waiting for a publish. The
// any-key gate opens on the one key it finds.
TEST_F(PermissionWidgetsTest, GatesWithoutFallbackTakeNoRoomWhenTheKeyIsMissing) {
  startStaffHolding({QStringLiteral("sales.view")});
  auto* shown = new AnyPermissionGate(permissions(), {QStringLiteral("sales.view"), QStringLiteral("sales.delete")},
                                      new QLabel(QStringLiteral("any")));
  auto* hidden = new PermissionGate(permissions(), QStringLiteral("sales.delete"), new QLabel(QStringLiteral("one")));
  auto* all = new AllPermissionsGate(permissions(), {QStringLiteral("sales.view"), QStringLiteral("sales.delete")},
                                     new QLabel(QStringLiteral("all")), new QWidget);
  layout->addWidget(shown);
  layout->addWidget(hidden);
  layout->addWidget(all);
  window.show();
  EXPECT_TRUE(shown->isVisible());
  EXPECT_FALSE(hidden->isVisible());
  // This gate misses the same key as `hidden` but was given a fallback, an empty widget, so it
  // reports `fallback` where the other collapses.
  EXPECT_EQ(all->shows(), GateShows::fallback);
}

TEST_F(PermissionWidgetsTest, TheGuardShowsProgressThenThePageOrTheDenial) {
  startOwner();
  auto* page = new QLabel(QStringLiteral("Users"));
  PermissionGuard guard(permissions(), {kManageUsers}, page);
  EXPECT_EQ(guard.shows(), GuardShows::progress) << "until the reload on opening ran";
  // The reload on opening is started from the event loop and not from the constructor. Without
  // this call the guard would still show progress.
  QApplication::processEvents();
  EXPECT_EQ(guard.shows(), GuardShows::page);

  // A staff user without the key gets the denial, and its "Go Back" asks to close the page.
  startStaffHolding({QStringLiteral("sales.view")});
  PermissionGuard staffGuard(permissions(), {kManageUsers}, new QLabel);
  QApplication::processEvents();
  EXPECT_EQ(staffGuard.shows(), GuardShows::accessDenied);
  // The spy counts signals sent after it is connected, so it has to exist before the click.
  QSignalSpy closed(&staffGuard, &PermissionGuard::closeRequested);
  // Searching below the guard also proves that the denial page was put inside it. The ASSERT that
  // follows keeps a missing button from being dereferenced.
  auto* goBack = staffGuard.findChild<QPushButton*>(QStringLiteral("goBackButton"));
  ASSERT_NE(goBack, nullptr);
  goBack->click();
  EXPECT_EQ(closed.count(), 1);
}

// Covers the guard after its opening check: it has to keep following the service while the page is
// shown.
TEST_F(PermissionWidgetsTest, AKeyWithdrawnWhileThePageIsOpenTurnsItIntoTheDenial) {
  startStaffHolding({kManageUsers});
  PermissionGuard guard(permissions(), {kManageUsers}, new QLabel);
  QApplication::processEvents();
  ASSERT_EQ(guard.shows(), GuardShows::page);

  // The owner moves the user to a role without the key; the recheck after the sync rebuilds.
  role(QStringLiteral("Viewer"), 1, QStringLiteral("role-2"));
  // No link() call is made for "role-2", so the set rebuilt for this user lacks the key the guard
  // asks for.
  user(kStaff, QStringLiteral("role-2"), 2);
  EXPECT_TRUE(permissions().reloadIfChanged());
  // Checked straight after the reload with no events processed, so the guard has to react to the
  // publish itself.
  EXPECT_EQ(guard.shows(), GuardShows::accessDenied);
}

TEST_F(PermissionWidgetsTest, AFailedReloadOnOpeningDeniesAStaffSessionHoldingTheKey) {
  startStaffHolding({kManageUsers});
  // The stored user can no longer be read: the recheck on opening fails.
  {
    // The separate connection lives in its own block, so it is closed before the guard opens and
    // reads the database. The UPDATE has no WHERE clause and overwrites the data of every stored
    // user.
    stored_rows::Connection c(databasePath());
    ASSERT_EQ(sqlite3_exec(c.get(), "UPDATE \"AppUser\" SET \"data\" = x'ff00'", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  PermissionGuard staffGuard(permissions(), {kManageUsers}, new QLabel);
  QApplication::processEvents();
  // Rules out the other cause of a denial: the key is still held, so the result below can come
  // only from the failed reload, the "failed reload, staff" row of the table above.
  EXPECT_TRUE(permissions().hasPermission(kManageUsers)) << "the held set is unchanged";
  EXPECT_EQ(staffGuard.shows(), GuardShows::accessDenied);
}

TEST(AccessDeniedPageLook, Screenshots) {
  AccessDeniedPage page;
  page.show();
  const QStringList texts{QStringLiteral("Access Denied"),
                          QStringLiteral("You do not have permission to access this resource."),
                          QStringLiteral("Contact your administrator if you believe this is an error.")};
  QStringList shown;
  // The texts are gathered first and then looked up, so the order of the labels and any further
  // label do not matter.
  for (const QLabel* label : page.findChildren<QLabel*>()) shown << label->text();
  for (const QString& text : texts) EXPECT_TRUE(shown.contains(text)) << text.toStdString();
  EXPECT_EQ(page.findChild<QPushButton*>(QStringLiteral("goBackButton"))->text(), QStringLiteral("Go Back"));
  // Comes last because it resizes the page for each picture.
  saveAccessScreenshots(page, QStringLiteral("access-denied"));
}

}  // namespace
