// The permission session's life: what is published when, rechecking stored access, the guest
// offline session, failed builds, and the cache row each session start writes.

#include "access_world.h"

#include "access/permission_keys.h"
#include "common/stored_rows.h"

namespace {

using PermissionSessionTest = AccessWorldTest;

// Runs SQL on the store's database through a second connection, as damage or a refusal from
// outside would come.
void runSql(const QString& databasePath, const char* sql) {
  stored_rows::Connection c(databasePath);
  // A fatal assertion in a helper leaves only the helper, not the calling test. The test goes on
  // after a failed statement, with the failure already recorded.
  ASSERT_EQ(sqlite3_exec(c.get(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
}

// Every state the service publishes, in order.
struct StateLog {
  std::vector<PermissionStatePtr> states;
  // Declared after the vector, so it is destroyed first: members go in reverse order.
  QObject context;
  explicit StateLog(PermissionService& service) {
    // The listener gets no state passed in and asks the service for it, so the log is right only
    // if the service replaces its state before it notifies. The lambda holds this object's
    // address, so the log has to stay where it was built.
    service.stateChanges().addListener(&context, [this, &service] { states.push_back(service.state()); });
  }
};

TEST_F(PermissionSessionTest, ASessionStartPublishesUnauthenticatedLoadingWithThePreviousKeysThenTheSet) {
  // Attached before the session starts, because the intermediate loading state can be seen only
  // while listening.
  StateLog log(permissions());
  startOwner();
  // Unauthenticated was already current: nobody is told it again.
  ASSERT_EQ(log.states.size(), 2u);
  EXPECT_TRUE(log.states[0]->isLoading);
  EXPECT_TRUE(log.states[0]->permissions.isEmpty());
  EXPECT_EQ(log.states[1]->permissions.size(), 50);
  EXPECT_FALSE(log.states[1]->isLoading);
  EXPECT_EQ(log.states[1]->userId, kOwner);

  log.states.clear();
  // The second start runs over an existing session, so the reset to unauthenticated is now a real
  // change. That makes three states instead of two.
  startOwner();  // the same set again is still a new state
  ASSERT_EQ(log.states.size(), 3u);
  EXPECT_EQ(log.states[0], PermissionState::unauthenticated());
  EXPECT_TRUE(log.states[1]->isAuthenticated && log.states[1]->isLoading);
  EXPECT_EQ(log.states[1]->permissions.size(), 50) << "listeners keep the previous keys while loading";
  // Only the keys are carried into the loading state. The version drops to 0 until the build has
  // finished.
  EXPECT_EQ(log.states[1]->version, 0);
  EXPECT_NE(log.states[2], log.states[1]);
  EXPECT_EQ(log.states[2]->permissions, log.states[1]->permissions);
  for (const PermissionStatePtr& s : log.states) EXPECT_FALSE(s->isStale);

  log.states.clear();
  permissions().clear();
  // The second call finds the unauthenticated state already current and publishes nothing, which
  // is why one entry is expected for two calls.
  permissions().clear();
  ASSERT_EQ(log.states.size(), 1u);
  EXPECT_FALSE(permissions().hasPermission("sales.view"));
  EXPECT_FALSE(permissions().userId().has_value());
  EXPECT_EQ(store().currentOwnerUid(), kOwner) << "clearing leaves the store bound";
}

TEST_F(PermissionSessionTest, TheStateAnswersTheGatesQuestions) {
  role("Custom");
  user();
  // Both links are module access keys, so the single keys asked for below come from expansion:
  // sales.view through sales.access and parties.view through purchase.access.
  for (const char* key : {"purchase.access", "sales.access"}) link(key);
  startStaff();
  // Refers to the state of this first start. After the restart below, the state has to be fetched
  // from the service again.
  const PermissionState& s = *permissions().state();
  EXPECT_TRUE(s.can("sales.view"));
  EXPECT_FALSE(s.can("expenses.view"));
  EXPECT_TRUE(s.canAny({"expenses.view", "parties.view"}));
  // With no key asked for there is none to match, so the answer is no, even for a user who holds
  // keys.
  EXPECT_FALSE(s.canAny({}));
  EXPECT_FALSE(s.canAll()) << "expense.access is missing";
  link("expense.access");
  startStaff();
  EXPECT_TRUE(permissions().state()->canAll());
}

TEST(PermissionStateText, NamesEveryFieldWithTheSetsBySizeAndAbsentValuesAsNull) {
  EXPECT_EQ(PermissionState::unauthenticated()->toString(),
            QStringLiteral("PermissionState(isAuthenticated: false, isLoading: false, userId: null, permissions: 0, "
                           "version: 0, moduleAccesses: 0, isOffline: false, isStale: false, error: null)"));
  // The arguments are the keys, the module access keys, the user id, the version, the error and
  // the offline flag. Three keys and one module print as "permissions: 3" and "moduleAccesses: 1",
  // so the text shows sizes and not the keys themselves.
  const PermissionStatePtr failed = PermissionState::authenticated(
      {QStringLiteral("sales.view"), QStringLiteral("sales.create"), QStringLiteral("items.view")},
      {QStringLiteral("sales.access")}, QStringLiteral("user-7"), 4, QStringLiteral("no network"), true);
  EXPECT_EQ(failed->toString(),
            QStringLiteral("PermissionState(isAuthenticated: true, isLoading: false, userId: user-7, permissions: 3, "
                           "version: 4, moduleAccesses: 1, isOffline: true, isStale: false, error: no network)"));
  EXPECT_TRUE(PermissionState::loading({}, {}, QStringLiteral("u"))->toString().contains(QStringLiteral("isLoading: true")));
}

// Role and user are stored under owner-2 with the usual ids. They are found only if the session
// takes its scope from the owner named in the staff session and binds the store to it.
TEST_F(PermissionSessionTest, TheSessionIsScopedToTheStaffSessionsOwner) {
  role("Viewer", 1, kRole, "owner-2");
  user(kStaff, kRole, 1, true, "owner-2");
  startStaff(kStaff, "owner-2");
  EXPECT_EQ(store().currentOwnerUid(), "owner-2");
  EXPECT_EQ(permissions().scopeOwnerUid(), "owner-2");
  EXPECT_TRUE(permissions().hasPermission("sales.view"));
  EXPECT_FALSE(permissions().isTenantOwner());
}

TEST_F(PermissionSessionTest, RecheckingStoredAccess) {
  // No session, and a guest: nothing to recheck.
  EXPECT_FALSE(permissions().reloadIfChanged());
  permissions().initializeGuestOfflineSession("Guest");
  EXPECT_FALSE(permissions().reloadIfChanged());
  EXPECT_FALSE(permissions().isTenantOwner());

  // The owner holding every key: a change of its own records changes nothing.
  startOwner();
  // Rebuilding with this record would change the version, so the unchanged 1,000,000 below shows
  // that no rebuild took place.
  user(kOwner, kRole, 9);
  EXPECT_FALSE(permissions().reloadIfChanged());
  EXPECT_EQ(permissions().version(), 1'000'000);

  // Role version 2 and user version 4 make the combined version 2,000,004, the starting point for
  // the changes below.
  role("Custom", 2);
  AppUser staff = user(kStaff, kRole, 4);
  link("sales.view");
  startStaff();
  // The rows build on one another and must stay in this order. The link added in the second row
  // stays unseen until the third raises the role version. In the last row both roles have version
  // 3, so the combined version stays 3,000,005 and only the different role id can reveal the
  // change.
  const struct {
    const char* name;
    std::function<void()> change;
    bool rebuilt;
  } changes[] = {
      {"nothing changed", [] {}, false},
      {"a new link alone does not show without a version change", [&] { link("parties.view"); }, false},
      {"the role's version changed", [&] { role("Custom", 3); }, true},
      {"the user's version changed",
       [&] {
         staff.permissionVersion = 5;
         store().upsertAppUser(staff);
       },
       true},
      {"the user got another role",
       [&] {
         role("Viewer", 3, "role-2");
         staff.roleId = "role-2";
         store().upsertAppUser(staff);
       },
       true},
  };
  for (const auto& c : changes) {
    c.change();
    // Created after the change and anew for each row, so it records only what the recheck itself
    // publishes. A recheck that finds nothing must not notify anyone.
    StateLog log(permissions());
    EXPECT_EQ(permissions().reloadIfChanged(), c.rebuilt) << c.name;
    EXPECT_EQ(log.states.empty(), !c.rebuilt) << c.name;
  }
  // Ten viewer keys and six module access keys.
  EXPECT_EQ(permissions().permissions().size(), 16) << "the viewer list of the new role";
  EXPECT_EQ(permissions().version(), 3'000'005);

  // The user made inactive: the session ends.
  staff.isActive = false;
  store().upsertAppUser(staff);
  // Ending the session also counts as a change, so the answer is true although no new set was
  // built.
  EXPECT_TRUE(permissions().reloadIfChanged());
  EXPECT_EQ(permissions().state(), PermissionState::unauthenticated());
  for (const QString& key : PermissionKeys::fullPermissionKeys()) EXPECT_FALSE(permissions().hasPermission(key));
  EXPECT_FALSE(permissions().reloadIfChanged()) << "no session any more";
}

TEST_F(PermissionSessionTest, RecheckingAfterTheRoleOrUserIsGoneEndsTheSession) {
  for (const char* gone : {"role", "user"}) {
    // Both rounds use the same ids, so the records of the first must be gone before the second
    // begins.
    store().clearAll();
    // The stored records are kept in variables because deletion is written as a changed copy of
    // the same record, not as a removed row.
    Role r = role("Viewer");
    AppUser u = user();
    startStaff();
    // Without keys at the start, the end of the session would prove nothing.
    ASSERT_FALSE(permissions().permissions().isEmpty());
    if (QString(gone) == "role") {
      r.deleted = true;
      store().upsertRole(r);
    } else {
      u.deleted = true;
      store().upsertAppUser(u);
    }
    EXPECT_TRUE(permissions().reloadIfChanged()) << gone;
    EXPECT_FALSE(permissions().state()->isAuthenticated) << gone;
  }
}

TEST_F(PermissionSessionTest, TheGuestOfflineSession) {
  startOwner();
  // The name is trimmed before use. The trimmed form "Ali" serves both as the user id and as the
  // owner the store is bound to.
  permissions().initializeGuestOfflineSession("  Ali  ");
  const PermissionState& s = *permissions().state();
  EXPECT_TRUE(s.isAuthenticated && s.isOffline);
  EXPECT_EQ(s.userId, "Ali");
  // The full set of 50 less the five keys for managing users and roles and viewing audit logs. All
  // six modules stay open.
  EXPECT_EQ(s.permissions.size(), 45);
  EXPECT_EQ(s.moduleAccesses.size(), 6);
  EXPECT_EQ(s.version, 0);
  EXPECT_EQ(store().currentOwnerUid(), "Ali");
  EXPECT_TRUE(permissions().isGuestOffline());
  EXPECT_FALSE(permissions().isTenantOwner());
  EXPECT_FALSE(permissions().hasPermission("admin.manage_users"));

  permissions().initializeGuestOfflineSession("   ");
  EXPECT_EQ(permissions().state(), PermissionState::unauthenticated());
  EXPECT_FALSE(permissions().isGuestOffline());
  EXPECT_EQ(store().currentOwnerUid(), "Ali") << "a blank name only clears";
}

TEST_F(PermissionSessionTest, AFailedBuildGivesTheOwnerEveryKeyAndAnyoneElseNoneWithTheError) {
  role("Admin");
  user(kStaff);
  // The owner's record is stored before the damage so that the same statement ruins it too. The
  // owner's start further down depends on that.
  user(kOwner);
  runSql(databasePath(), "UPDATE \"AppUser\" SET \"data\" = x'ff00'");
  startStaff();
  const PermissionState& staff = *permissions().state();
  EXPECT_TRUE(staff.isAuthenticated);
  EXPECT_FALSE(staff.isLoading);
  EXPECT_TRUE(staff.permissions.isEmpty());
  // Fatal, because the next check reads the error text through the optional.
  ASSERT_TRUE(staff.error.has_value());
  EXPECT_TRUE(staff.error->startsWith("Failed to load permissions: Local database error (read)"))
      << staff.error->toStdString();
  EXPECT_FALSE(store().getByKey<CachedPermissions>(kStaff)) << "no cache row for a failed build";
  // The failed read itself reaches whoever rechecks.
  EXPECT_THROW(permissions().reloadIfChanged(), StoreError);

  // The owner's unreadable record counts as none.
  startOwner();
  EXPECT_EQ(permissions().permissions().size(), 50);
  EXPECT_FALSE(permissions().state()->error.has_value());
  // The version of an owner without any record: role version 1 and user version 0.
  EXPECT_EQ(permissions().version(), 1'000'000);

  // No owner to read under (a staff session without one) fails the build too.
  auth.startStaffSession({kStaff, "s@example.com"}, {"", "token", kStaff});
  permissions().initializeSession(kStaff);
  EXPECT_EQ(permissions().state()->error, "Failed to load permissions: Bad state: LocalStorageService: no user bound");
}

TEST_F(PermissionSessionTest, EachSessionStartWritesTheUsersCacheRow) {
  role("Custom", 2);
  user(kStaff, kRole, 3);
  for (const char* key : {"sales.view", "customers.view", "inventory.view"}) link(key);
  startStaff();
  std::optional<CachedPermissions> row = store().getByKey<CachedPermissions>(kStaff);
  ASSERT_TRUE(row);
  // The row holds the finished set in alphabetical order, not the order of the links. It includes
  // derived keys: inventory.view alone brings in inventory.access and ledger.access.
  EXPECT_EQ(row->permissions, (QList<QString>{"customers.view", "inventory.access", "inventory.view", "ledger.access",
                                              "sales.access", "sales.view"}));
  EXPECT_EQ(row->ownerUid, kOwner);
  EXPECT_EQ(row->roleId, kRole);
  EXPECT_EQ(row->permissionVersion, 2'000'003);
  EXPECT_FALSE(row->isStale);
  // An exact match is possible only while the clock stands still between writing the row and this
  // check.
  EXPECT_EQ(row->cachedAt, DateTime::now());

  // A later start replaces the row; other users' rows stay beside it.
  startOwner();
  // Moving the clock lets the later time in the row prove that it was written again and not just
  // left in place.
  Clock::setFixed(DateTime::local(2026, 3, 5, 11, 0));
  role("Custom", 4);
  startStaff();
  // One row for the staff user and one for the owner. The second staff start replaced its own row
  // and did not add a third.
  EXPECT_EQ(store().count<CachedPermissions>(), 2);
  row = store().getByKey<CachedPermissions>(kStaff);
  EXPECT_EQ(row->permissionVersion, 4'000'003);
  EXPECT_EQ(row->cachedAt, DateTime::local(2026, 3, 5, 11, 0));
  EXPECT_EQ(store().getByKey<CachedPermissions>(kOwner)->permissions.size(), 50);

  // A blank user id under its own blank scope writes nothing.
  startOwner("   ");
  EXPECT_EQ(store().count<CachedPermissions>(), 2);
}

TEST_F(PermissionSessionTest, ADamagedCacheRowIsReplacedAndAFailedCacheWriteKeepsTheSet) {
  role("Viewer");
  user();
  startStaff();
  runSql(databasePath(), "UPDATE \"CachedPermissions\" SET \"data\" = x'ff00'");
  // Makes sure the damage took hold. Otherwise the restart below would pass over a row that was
  // still readable.
  EXPECT_THROW(store().getByKey<CachedPermissions>(kStaff), StoreError) << "the row is damaged";
  startStaff();
  EXPECT_EQ(permissions().permissions().size(), 16);
  EXPECT_EQ(store().getByKey<CachedPermissions>(kStaff)->permissions.size(), 16) << "rewritten whole";

  // The cache is never read back: a write it refuses must not cost the user the set.
  runSql(databasePath(),
         "CREATE TRIGGER refuse_cache BEFORE UPDATE ON \"CachedPermissions\" "
         "BEGIN SELECT RAISE(ABORT, 'cache refused'); END");
  // The trigger fires on updates only, so it depends on the row the previous start left behind.
  // The write now fails, and the set must be published without an error all the same.
  startStaff();
  EXPECT_EQ(permissions().permissions().size(), 16);
  EXPECT_FALSE(permissions().state()->error.has_value());
  EXPECT_TRUE(permissions().hasPermission("sales.view"));
}

}  // namespace
