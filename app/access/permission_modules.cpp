/*
 * Holds one static table of modules and works out module access from it. Derivation goes from held
 * operation keys up to access keys; expansion goes from access keys down to operation keys.
 * resolveModuleAccesses joins the explicit and the derived access keys, and PermissionService
 * passes its owner fallback and guest sets through it. Answers are built with PermissionSet
 * inserts, so duplicates fall away and the first insertion fixes the order. The two expand
 * functions answer only what they add, so a caller that wants to keep its other keys must merge
 * the answer into its own set.
 */
#include "access/permission_modules.h"

#include "access/permission_keys.h"

namespace PermissionModules {

namespace {

PermissionModuleDefinition module(const QString& accessPermission, const char* pageKey, const char* title,
                                  const char* description, const char* icon, QColor color, const PermissionSet& keys) {
  // Every module is entered through exactly the keys it owns.
  return {accessPermission, pageKey, title, description, icon, color, keys, keys};
}

}  // namespace

const QList<PermissionModuleDefinition>& all() {
  using namespace PermissionKeys;
  // Built on the first call and const from then on, so the pointers that the lookups give out stay
  // valid while the program runs.
  static const QList<PermissionModuleDefinition> modules{
      module(kPurchaseAccess, "purchase", "Purchase", "Parties, purchases, and purchase payments.",
             "shopping_bag_outlined", QColor(0x21, 0x96, 0xF3),
             {kPartiesView, kPartiesCreate, kPartiesUpdate, kPartiesDelete, kPurchasesView, kPurchasesCreate,
              kPurchasesUpdate, kPurchasesDelete, kPaymentsView, kPaymentsCreate, kPaymentsDelete}),
      module(kSalesAccess, "sale", "Sales", "Customers, sales, and customer payments.", "point_of_sale_outlined",
             QColor(0x4C, 0xAF, 0x50),
             {kSalesView, kSalesCreate, kSalesUpdate, kSalesDelete, kCustomersView, kCustomersCreate, kCustomersUpdate,
              kCustomersDelete, kCustomerPaymentsView, kCustomerPaymentsCreate}),
      module(kInventoryAccess, "items", "Inventory", "Items, stock updates, and stock adjustments.",
             "inventory_2_outlined", QColor(0x00, 0x96, 0x88),
             {kInventoryView, kInventoryUpdate, kInventoryAdjust, kStockBatchesView}),
      module(kExpenseAccess, "expense", "Expense", "Factory expenses and expense history.",
             "account_balance_wallet_outlined", QColor(0xFF, 0x57, 0x22),
             {kExpensesView, kExpensesCreate, kExpensesDelete}),
      module(kEmployeesAccess, "employee", "Employees", "Employees, attendance, and salary management.",
             "people_outlined", QColor(0x3F, 0x51, 0xB5),
             {kEmployeesView, kEmployeesCreate, kEmployeesUpdate, kEmployeesDelete, kEmployeesManage, kAttendanceView,
              kAttendanceMark, kSalaryView, kSalaryProcess}),
      // The ledger owns no key of its own: it reads the inventory module's.
      module(kLedgerAccess, "ledger", "Ledger", "Inventory movement ledger and reporting.", "menu_book_outlined",
             QColor(0x79, 0x55, 0x48), {kInventoryView, kStockBatchesView}),
  };
  return modules;
}

const PermissionModuleDefinition* forAccessPermission(const QString& key) {
  for (const PermissionModuleDefinition& m : all())
    if (m.accessPermission == key) return &m;
  return nullptr;
}

// Page keys are separate names, not the resource words of the permission keys: sales is "sale" and
// inventory is "items".
const PermissionModuleDefinition* forPageKey(const QString& pageKey) {
  for (const PermissionModuleDefinition& m : all())
    if (m.pageKey == pageKey) return &m;
  return nullptr;
}

bool isModuleAccessPermission(const QString& key) { return forAccessPermission(key) != nullptr; }

PermissionSet explicitModuleAccesses(const PermissionSet& keys) {
  PermissionSet accesses;
  for (const QString& key : keys)
    if (isModuleAccessPermission(key)) accesses.insert(key);
  return accesses;
}

// The outer loop runs over the modules, so the answer is in module order whatever the order of the
// input. "inventory.view" alone gives "inventory.access" and then "ledger.access", since both
// modules list it.
PermissionSet deriveModuleAccessesFromEntryPermissions(const PermissionSet& keys) {
  PermissionSet accesses;
  for (const PermissionModuleDefinition& m : all()) {
    for (const QString& entry : m.entryPermissions) {
      if (keys.contains(entry)) {
        accesses.insert(m.accessPermission);
        break;
      }
    }
  }
  return accesses;
}

PermissionSet resolveModuleAccesses(const PermissionSet& keys) {
  PermissionSet accesses = explicitModuleAccesses(keys);
  // Explicit keys keep the front places: "inventory.view" with "sales.access" gives sales,
  // inventory, ledger, not the module order. Access keys already present are skipped.
  accesses.insertAll(deriveModuleAccessesFromEntryPermissions(keys));
  return accesses;
}

// "ledger.access" gives itself, "inventory.view" and "stock_batches.view". "inventory.access" is
// not in that answer, but deriving from the answer afterwards would add it.
PermissionSet expandModuleAccesses(const PermissionSet& keys) {
  PermissionSet expanded;
  for (const QString& key : keys) {
    const PermissionModuleDefinition* m = forAccessPermission(key);
    if (!m) continue;
    expanded.insert(m->accessPermission);
    expanded.insertAll(m->permissions);
  }
  return expanded;
}

PermissionSet expandCreateImplications(const PermissionSet& keys) {
  static const QString kCreate = QStringLiteral(".create");
  const QList<QString>& catalogue = PermissionKeys::allPermissionKeys();
  PermissionSet implied;
  for (const QString& key : keys) {
    if (!key.endsWith(kCreate)) continue;
    // "sales.create" without its last 7 characters leaves "sales".
    const QString resource = key.chopped(kCreate.size());
    // A bare ".create" names no resource.
    if (resource.isEmpty()) continue;
    for (const char* action : {"view", "update", "delete"}) {
      const QString candidate = resource + QLatin1Char('.') + QLatin1String(action);
      // The catalogue check keeps invented keys out: "expenses.create" yields "expenses.view" and
      // "expenses.delete", while the candidate "expenses.update" is dropped because no such key
      // exists.
      if (catalogue.contains(candidate)) implied.insert(candidate);
    }
  }
  return implied;
}

const PermissionSet& offlineBusinessPermissions() {
  // The table gives 6 access keys and 37 distinct operation keys, the ledger's two being the
  // inventory's as well; the two settings keys bring the total to 45.
  static const PermissionSet keys = [] {
    PermissionSet offline;
    for (const PermissionModuleDefinition& m : all()) {
      offline.insert(m.accessPermission);
      offline.insertAll(m.permissions);
    }
    offline.insert(PermissionKeys::kSettingsView);
    offline.insert(PermissionKeys::kSettingsEdit);
    return offline;
  }();
  return keys;
}

// Looks for the access key alone. A set with "sales.view" but without "sales.access" does not open
// "sale", so access keys must be resolved before the set is passed in.
bool canAccessHomePage(const QString& pageKey, const PermissionSet& keys) {
  const PermissionModuleDefinition* m = forPageKey(pageKey);
  return !m || keys.contains(m->accessPermission);
}

}  // namespace PermissionModules
