// How a session's effective permission set is built from the owner's access records in the local
// store: the owner's full set, a staff user's role links or standard list, the user's grants and
// denials, and the users and roles that hold nothing.

#include "access_world.h"

#include "access/default_roles.h"
#include "access/permission_keys.h"
#include "access/permission_modules.h"

namespace {

using PermissionBuildTest = AccessWorldTest;

// Takes the first list by value, so the caller's list stays as it was. Keys that end up in it
// twice do no harm, because holdsExactly turns the result into a PermissionSet before comparing.
QList<QString> plus(QList<QString> keys, const QList<QString>& more) {
  keys.append(more);
  return keys;
}

// Relies on the full list opening with the six module access keys. If that order changed, the
// expectations built from this constant would name the wrong keys.
const QList<QString> kAllAccessKeys = PermissionKeys::fullPermissionKeys().mid(0, 6);

::testing::AssertionResult holdsExactly(const PermissionSet& actual, const QList<QString>& expected) {
  if (actual.sameMembers(PermissionSet(expected))) return ::testing::AssertionSuccess();
  // Copies, because removeAll changes the set it is called on. Subtracting in both directions lets
  // one failure message name the keys that were lost as well as those that should not be there.
  PermissionSet missing(expected), extra = actual;
  missing.removeAll(actual);
  extra.removeAll(PermissionSet(expected));
  return ::testing::AssertionFailure() << "missing: " << missing.keys().join(", ").toStdString()
                                       << "; extra: " << extra.keys().join(", ").toStdString();
}

// The three starts run over one growing store: first without records, then with an inactive owner
// record and a role without links, then as a staff session under the same uid. The order matters,
// since the last step needs the inactive record written in the middle one.
TEST_F(PermissionBuildTest, TheOwnerHoldsEveryKeyWithOrWithoutRecords) {
  startOwner();
  EXPECT_TRUE(holdsExactly(permissions().permissions(), PermissionKeys::fullPermissionKeys()));
  EXPECT_TRUE(holdsExactly(permissions().moduleAccesses(), kAllAccessKeys));
  EXPECT_EQ(permissions().version(), 1'000'000) << "role version 1 without a role, user version 0";
  EXPECT_TRUE(permissions().isTenantOwner());
  EXPECT_FALSE(permissions().state()->error.has_value());

  // The owner's own records set the version only; an inactive record or a role without links
  // takes nothing away.
  role("Viewer", 3);
  // User version 7 with role version 3 gives 3 * 1,000,000 + 7 = 3,000,007, so the version shows
  // that the record was read even though its inactive flag costs the owner no key.
  user(kOwner, kRole, 7, false);
  startOwner();
  EXPECT_EQ(permissions().permissions().size(), 50);
  EXPECT_EQ(permissions().version(), 3'000'007);

  // A staff session is never the owner, even under the owner's own uid.
  auth.startStaffSession({kOwner, "x@example.com"}, {kOwner, "token", kOwner});
  permissions().initializeSession(kOwner);
  EXPECT_FALSE(permissions().isTenantOwner());
  EXPECT_TRUE(permissions().permissions().isEmpty()) << "an inactive user holds nothing";
}

// One row describes a role, its links and the user's overrides. The expected list is complete: a
// key missing from the result fails the case, and so does a key too many.
struct BuildCase {
  const char* name;
  QString roleName;
  QList<QString> links;   // "~key": a deleted link
  QList<QString> grants;  // overrides allowing; "~key": a deleted override
  QList<QString> denials;
  QList<QString> expected;
};

// The rows run against one store without clearing it. They stay apart because each gets its own
// user id and role id.
TEST_F(PermissionBuildTest, AStaffUsersSetComesFromTheRoleAndTheOverrides) {
  // The standard lists are looked up by lower-case name, while the rows below store "Manager",
  // "Viewer" and "ADMIN". The build therefore has to match a role name without regard to case.
  const QList<QString> manager = DefaultRoles::getPermissionsForRole("manager");
  const QList<QString> viewer = DefaultRoles::getPermissionsForRole("viewer");
  // The ten keys that sales.access opens, written out here so that the expectation does not come
  // from the code under test.
  const QList<QString> sales{
      "sales.view",       "sales.create",     "sales.update",     "sales.delete",           "customers.view",
      "customers.create", "customers.update", "customers.delete", "customer_payments.view", "customer_payments.create"};
  // The rows also fix the order of the steps. Widening comes before denials: a granted
  // sales.create adds sales.update and sales.delete, and denying sales.create then removes that
  // one key only. Module access is derived before denials too: inventory.view yields
  // inventory.access and ledger.access, the denied ledger takes away ledger.access and
  // inventory.view, and inventory.access remains. Derived access keys are not expanded in turn, so
  // salary.view gives employees.access but no other employee key.
  const BuildCase cases[] = {
      {"a Manager role without links starts from the manager list, widened by its create keys",
       "Manager",
       {},
       {},
       {},
       plus(plus(manager, {"parties.delete", "purchases.delete", "sales.delete", "customers.delete", "payments.delete",
                           "employees.delete", "expenses.delete"}),
            kAllAccessKeys)},
      {"one link replaces the standard list", "Manager", {"sales.view"}, {}, {}, {"sales.view", "sales.access"}},
      {"a role whose links are all deleted has none: the standard list applies",
       "Viewer",
       {"~sales.create"},
       {},
       {},
       plus(viewer, kAllAccessKeys)},
      {"the viewer list opens all six modules but no write", "viewer", {}, {}, {}, plus(viewer, kAllAccessKeys)},
      {"an Admin role without links holds every key", "ADMIN", {}, {}, {}, PermissionKeys::fullPermissionKeys()},
      {"any other role name without links holds nothing", "Cashier", {}, {}, {}, {}},
      {"a module access key grants the whole module",
       "Custom",
       {"sales.access"},
       {},
       {},
       plus(sales, {"sales.access"})},
      {"a denied access key takes its module away, also keys granted by links",
       "Custom",
       {"sales.access", "sales.create", "parties.view"},
       {},
       {"sales.access"},
       {"parties.view", "purchase.access"}},
      {"a denied view leaves what create implies otherwise",
       "Custom",
       {"parties.create"},
       {},
       {"parties.view"},
       {"parties.create", "parties.update", "parties.delete", "purchase.access"}},
      {"a granted create key is widened like a linked one",
       "Viewer",
       {},
       {"expenses.create"},
       {},
       plus(plus(viewer, {"expenses.create", "expenses.delete"}), kAllAccessKeys)},
      {"a denial wins over a grant of the same key",
       "Viewer",
       {},
       {"sales.create"},
       {"sales.create"},
       plus(plus(viewer, {"sales.update", "sales.delete"}), kAllAccessKeys)},
      {"a denied ledger takes the inventory keys it reads",
       "Custom",
       {"inventory.view"},
       {},
       {"ledger.access"},
       {"inventory.access"}},
      {"a derived access key does not widen to its module",
       "Custom",
       {"salary.view"},
       {},
       {},
       {"salary.view", "employees.access"}},
      {"empty and deleted links and overrides count for nothing",
       "Custom",
       {"sales.view", "", "~purchases.view"},
       {"", "~expenses.view"},
       {"", "~sales.view"},
       {"sales.view", "sales.access"}},
      {"unknown keys and case variants grant nothing further",
       "Custom",
       {"reports.create", "Sales.access", "sales"},
       {"SALES.VIEW"},
       {"Sales.view"},
       {"reports.create", "Sales.access", "sales", "SALES.VIEW"}},
  };
  int index = 0;
  for (const BuildCase& c : cases) {
    const QString staff = QStringLiteral("staff-%1").arg(index);
    // The increment belongs to the second id, so both ids of a row carry the same number, such as
    // staff-0 with role-0.
    const QString roleId = QStringLiteral("role-%1").arg(index++);
    role(c.roleName, 1, roleId);
    user(staff, roleId);
    for (const QString& key : c.links) link(key, roleId);
    for (const QString& key : c.grants) override_(key, true, staff);
    for (const QString& key : c.denials) override_(key, false, staff);
    // Started only after the role, user, links and overrides are stored, because the set is built
    // from the records present at session start.
    startStaff(staff);
    EXPECT_TRUE(holdsExactly(permissions().permissions(), c.expected)) << c.name;
    // The published module list must equal what resolving the final set gives, so a module cannot
    // stay open after a denial has removed both its access key and the keys that lead to it.
    EXPECT_TRUE(holdsExactly(permissions().moduleAccesses(),
                             PermissionModules::resolveModuleAccesses(permissions().permissions()).keys()))
        << c.name;
    EXPECT_EQ(permissions().state()->permissions, permissions().permissions()) << c.name;
    EXPECT_FALSE(permissions().state()->error.has_value()) << c.name;
    for (const QString& key : c.expected) EXPECT_TRUE(permissions().hasPermission(key)) << c.name;
  }
}

// The callback fills an empty store through the fixture. The role id is what the cache row should
// record, which tells a user that was found from one that was not.
struct NothingCase {
  const char* name;
  std::function<void(AccessWorldTest&)> records;
  std::optional<QString> roleId;  // as found
};

TEST_F(PermissionBuildTest, UsersAndRolesThatAreGoneOrInactiveHoldNothing) {
  const NothingCase cases[] = {
      {"no user record", [](AccessWorldTest&) {}, std::nullopt},
      {"an inactive user",
       [](AccessWorldTest& w) {
         // An Admin role would give every key if it counted, so an empty set can only come from
         // the user being inactive.
         w.role("Admin");
         w.user(kStaff, kRole, 1, false);
       },
       QString(kRole)},
      {"a deleted user reads as none",
       [](AccessWorldTest& w) {
         w.role("Admin");
         AppUser u = w.user();
         // A deleted user leaves no role id in the cache row, whereas an inactive one keeps it.
         // Both hold nothing.
         u.deleted = true;
         w.store().upsertAppUser(u);
       },
       std::nullopt},
      {"the user's role is missing", [](AccessWorldTest& w) { w.user(); }, QString(kRole)},
      {"the user's role is deleted",
       [](AccessWorldTest& w) {
         Role r = w.role("Admin");
         r.deleted = true;
         w.store().upsertRole(r);
         w.user();
       },
       QString(kRole)},
      {"the records belong to another owner",
       [](AccessWorldTest& w) {
         // Same user and role ids as in the other rows, but stored under owner-2, so only the
         // owner scope keeps them from being found.
         w.role("Admin", 1, kRole, "owner-2");
         w.user(kStaff, kRole, 1, true, "owner-2");
       },
       std::nullopt},
  };
  for (const NothingCase& c : cases) {
    // The rows share one user id. Without clearing, the records and the cache row of the previous
    // case would answer for this one.
    store().clearAll();
    c.records(*this);
    startStaff();
    EXPECT_TRUE(permissions().permissions().isEmpty()) << c.name;
    EXPECT_TRUE(permissions().moduleAccesses().isEmpty()) << c.name;
    EXPECT_EQ(permissions().version(), 0) << c.name;
    EXPECT_FALSE(permissions().state()->error.has_value()) << c.name;
    EXPECT_TRUE(permissions().state()->isAuthenticated) << c.name;
    const std::optional<CachedPermissions> cached = store().getByKey<CachedPermissions>(kStaff);
    // Has to be fatal, since the lines below read through the optional.
    ASSERT_TRUE(cached) << c.name;
    EXPECT_EQ(cached->roleId, c.roleId) << c.name;
    EXPECT_TRUE(cached->permissions.isEmpty()) << c.name;
    EXPECT_EQ(cached->permissionVersion, 0) << c.name;
  }
}

// The role version counts millions and the user version is wrapped into 0 to 999,999. So 2 with
// 1,000,003 gives 2,000,003, and 1 with -1 gives 1,999,999. User versions exactly a million apart
// look the same under one role version.
TEST_F(PermissionBuildTest, TheCombinedVersion) {
  const struct {
    std::int64_t role, user, combined;
  } cases[] = {{3, 7, 3'000'007}, {2, 1'000'003, 2'000'003}, {1, -1, 1'999'999}, {0, 0, 0}, {5, 999'999, 5'999'999}};
  for (const auto& c : cases) {
    // Checks the arithmetic alone first. The session below then has to arrive at the same number
    // from stored records.
    EXPECT_EQ(combinedPermissionVersion(c.role, c.user), c.combined) << c.role << "/" << c.user;
    store().clearAll();
    role("Viewer", c.role);
    user(kStaff, kRole, c.user);
    startStaff();
    EXPECT_EQ(permissions().version(), c.combined);
    EXPECT_EQ(permissions().state()->version, c.combined);
  }
}

}  // namespace
