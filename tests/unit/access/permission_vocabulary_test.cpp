// The access vocabulary: the key catalogue, the module list and the rules that derive and widen
// keys, the standard roles' lists and the guest offline set.

#include "access/default_roles.h"
#include "access/permission_keys.h"
#include "access/permission_modules.h"

#include <gtest/gtest.h>

namespace {

using namespace PermissionModules;

// Lets the tables below give keys as plain literals. The order written matters wherever a test
// compares keys() as lists.
PermissionSet set(std::initializer_list<QString> keys) { return PermissionSet(keys); }

// The full list is the six module access keys followed by the 44 others, 50 in total. Other tests
// cut the access keys off its front by position, so this order is part of the contract.
TEST(PermissionVocabulary, TheCatalogueAndTheModulesFitTogether) {
  const QList<QString>& all = PermissionKeys::allPermissionKeys();
  const QList<QString>& full = PermissionKeys::fullPermissionKeys();
  EXPECT_EQ(all.size(), 44);
  EXPECT_EQ(PermissionSet(all).size(), 44) << "no key twice";
  // Fatal, because the slices below assume the full length.
  ASSERT_EQ(full.size(), 50);
  EXPECT_EQ(full.mid(0, 6), (QList<QString>{"purchase.access", "sales.access", "inventory.access", "expense.access",
                                            "employees.access", "ledger.access"}));
  EXPECT_EQ(full.mid(6), all);

  ASSERT_EQ(PermissionModules::all().size(), 6);
  QStringList pageKeys;
  // Must be a reference. The lookups below are compared by address, which proves that they point
  // into this same list and do not hand out copies.
  for (const PermissionModuleDefinition& m : PermissionModules::all()) {
    pageKeys << m.pageKey;
    EXPECT_EQ(m.permissions, m.entryPermissions) << m.title.toStdString();
    EXPECT_EQ(forAccessPermission(m.accessPermission), &m);
    EXPECT_EQ(forPageKey(m.pageKey), &m);
    // A module naming a key outside the catalogue would grant something that no role could list.
    for (const QString& key : m.permissions) EXPECT_TRUE(all.contains(key)) << key.toStdString();
  }
  EXPECT_EQ(pageKeys, (QStringList{"purchase", "sale", "items", "expense", "employee", "ledger"}));
  // Every module looks different on the home page.
  for (int i = 0; i < 6; ++i)
    for (int j = i + 1; j < 6; ++j) {
      EXPECT_NE(PermissionModules::all()[i].icon, PermissionModules::all()[j].icon);
      EXPECT_NE(PermissionModules::all()[i].color, PermissionModules::all()[j].color);
    }
  // Lookup is exact, case included. An unknown name gives a null pointer, which callers have to
  // check for.
  EXPECT_EQ(forAccessPermission("Sales.access"), nullptr);
  EXPECT_EQ(forPageKey("settings"), nullptr);
}

// The rules share one signature, so a plain function pointer lets a single table run all five of
// them.
struct RuleCase {
  const char* name;
  PermissionSet (*rule)(const PermissionSet&);
  PermissionSet keys;
  PermissionSet expected;  // in order
};

// Resolving takes held access keys first and then adds derived ones in module order. From
// expenses.view, ledger.access and parties.view it gives ledger.access, then purchase.access, then
// expense.access, whatever the order of the input. The create rule returns only the additions, so
// parties.create itself is absent from its result, while expanding a module does include the
// access key. Implied keys missing from the catalogue are left out: payments.create yields view
// and delete but no update.
TEST(PermissionVocabulary, DeriveResolveExpandAndCreateRules) {
  const PermissionSet viewer(DefaultRoles::getPermissionsForRole("viewer"));
  const RuleCase cases[] = {
      {"one key enters both inventory and ledger", resolveModuleAccesses, set({"inventory.view"}),
       set({"inventory.access", "ledger.access"})},
      {"a held access key resolves without any module key", resolveModuleAccesses, set({"employees.access"}),
       set({"employees.access"})},
      {"explicit access keys come first, derived ones follow in module order", resolveModuleAccesses,
       set({"expenses.view", "ledger.access", "parties.view"}),
       set({"ledger.access", "purchase.access", "expense.access"})},
      {"the viewer list enters all six modules", resolveModuleAccesses, viewer,
       set({"purchase.access", "sales.access", "inventory.access", "expense.access", "employees.access",
            "ledger.access"})},
      {"settings and administration keys enter no module", resolveModuleAccesses,
       set({"settings.manage_users", "admin.view_audit_logs"}), set({})},
      {"a case variant is no access key", explicitModuleAccesses, set({"Sales.access", "sales.view"}), set({})},
      {"derivation ignores held access keys", deriveModuleAccessesFromEntryPermissions, set({"sales.access"}), set({})},
      {"an access key expands to its whole module", expandModuleAccesses, set({"employees.access"}),
       set({"employees.access", "employees.view", "employees.create", "employees.update", "employees.delete",
            "employees.manage", "attendance.view", "attendance.mark", "salary.view", "salary.process"})},
      {"the ledger expands to the inventory keys it reads", expandModuleAccesses, set({"ledger.access"}),
       set({"ledger.access", "inventory.view", "stock_batches.view"})},
      {"only access keys expand", expandModuleAccesses, set({"sales.view", "admin.manage_users"}), set({})},
      {"create implies view, update and delete", expandCreateImplications, set({"parties.create"}),
       set({"parties.view", "parties.update", "parties.delete"})},
      {"only the implied keys that exist", expandCreateImplications,
       set({"payments.create", "customer_payments.create", "expenses.create"}),
       set({"payments.view", "payments.delete", "customer_payments.view", "expenses.view", "expenses.delete"})},
      {"an empty resource or an unknown resource implies nothing", expandCreateImplications,
       set({".create", "admin.create", "reports.create", "Sales.create"}), set({})},
      {"keys without create imply nothing", expandCreateImplications, set({"sales.update", "sales.view"}), set({})},
  };
  for (const RuleCase& c : cases) {
    // Taken before the call, so that a rule changing its input is caught as well as one returning
    // a wrong result.
    const PermissionSet before = c.keys;
    // Compares lists and not sets, so a right answer in the wrong order fails.
    EXPECT_EQ(c.rule(c.keys).keys(), c.expected.keys()) << c.name;
    EXPECT_EQ(c.keys, before) << c.name << ": the argument is left alone";
  }
  EXPECT_TRUE(isModuleAccessPermission("ledger.access"));
  EXPECT_FALSE(isModuleAccessPermission("sales.view"));
  EXPECT_FALSE(isModuleAccessPermission("Sales.access"));
}

// The lookup does not fold case or trim. A caller with a stored role name such as "Manager" has to
// lower-case it first, or it gets an empty list, the same answer as for an unknown role.
TEST(PermissionVocabulary, StandardRolesAreChosenByTheExactLowerCaseName) {
  EXPECT_EQ(DefaultRoles::getPermissionsForRole("admin"), PermissionKeys::fullPermissionKeys());
  const QList<QString> manager = DefaultRoles::getPermissionsForRole("manager");
  EXPECT_EQ(manager.size(), 29);
  EXPECT_EQ(manager.first(), "parties.view");
  EXPECT_EQ(manager.last(), "settings.view");
  EXPECT_FALSE(manager.contains("parties.delete"));
  const QList<QString> viewer = DefaultRoles::getPermissionsForRole("viewer");
  // With the six module access keys these list entries open, a viewer ends up with 16 keys, the
  // number the session tests expect.
  EXPECT_EQ(viewer.size(), 10);
  for (const QString& key : viewer) EXPECT_TRUE(key.endsWith(".view")) << key.toStdString();
  for (const char* other : {"Manager", "ADMIN", " viewer", "cashier", ""})
    EXPECT_TRUE(DefaultRoles::getPermissionsForRole(other).isEmpty()) << other;
}

TEST(PermissionVocabulary, TheGuestSetHoldsTheBusinessButNoAdministration) {
  const PermissionSet& offline = offlineBusinessPermissions();
  EXPECT_EQ(offline.size(), 45);
  PermissionSet rest(PermissionKeys::fullPermissionKeys());
  // Subtracting the guest set from the full one leaves exactly what a guest lacks: 50 less 45 is
  // five keys. A new administration key that slipped into the guest set would show up here.
  rest.removeAll(offline);
  EXPECT_EQ(rest.keys(), (QList<QString>{"settings.manage_users", "settings.manage_roles", "admin.manage_users",
                                         "admin.manage_roles", "admin.view_audit_logs"}));
  EXPECT_EQ(offline.keys().first(), "purchase.access");
  // Positions 43 and 44 are the last two of 45. The guest set keeps the order of the full list,
  // with the five keys simply left out.
  EXPECT_EQ(offline.keys().mid(43), (QList<QString>{"settings.view", "settings.edit"}));
}

// The tile check looks for the access key itself and derives nothing. Holding sales.view is not
// enough here, so callers must pass a set whose module access keys are already resolved. The
// settings tile needs no key.
TEST(PermissionVocabulary, HomePageTilesNeedTheirModulesAccessKey) {
  EXPECT_TRUE(canAccessHomePage("settings", set({})));
  EXPECT_FALSE(canAccessHomePage("sale", set({"sales.view", "sales.create"})));
  EXPECT_TRUE(canAccessHomePage("sale", set({"sales.access"})));
  EXPECT_FALSE(canAccessHomePage("ledger", set({"inventory.access"})));
}

}  // namespace
