#include "ui/shell/module_pages.h"

#include "access/permission_keys.h"
#include "async/spawn.h"
#include "ui/items/add_item_page.h"
#include "ui/kit/navigator.h"
#include "ui/ledger/ledger_page.h"
#include "ui/sales/sale_form_page.h"
#include "ui/sales/sale_page.h"
#include "ui/settings/settings_page.h"
#include "ui/shell/module_routes.h"
#include "ui/shell/shell_context.h"
#include "ui/staff/employee_page.h"
#include "ui/users/access_control_page.h"
#include "ui/users/access_routes.h"
#include "ui/users/guarded_route.h"
#include "ui/users/user_management_page.h"

namespace {

// Closes the page's route: the page itself, or the first-load wrapper around it, on top.
void closeRouteOf(Navigator& navigator, QWidget* page, const QVariant& result = QVariant()) {
  QWidget* top = navigator.top();
  if (top == page || (top != nullptr && top->isAncestorOf(page))) navigator.pop(result);
}

PageServices pageServices(ShellContext& c) {
  return {.state = c.services.state,
          .permissions = c.services.permissions,
          .auth = c.services.auth,
          .dialogs = c.dialogs,
          .snackBars = c.snackBars};
}

// A module page whose Back closes its route.
template <class ModulePage>
ModulePage* closablePage(ShellContext& c) {
  auto* page = new ModulePage(pageServices(c));
  Navigator& navigator = c.navigator;
  QObject::connect(page, &ModulePage::closeRequested, page, [&navigator, page] { closeRouteOf(navigator, page); });
  return page;
}

// Pushes a customer's sale form; Back leaves it once no card holds unsaved rows.
void openSaleForm(ShellContext& c, const Sale& seed) {
  auto* form = new SaleFormPage(pageServices(c), seed, {});
  Navigator& navigator = c.navigator;
  QObject::connect(form, &SaleFormPage::closeRequested, form, [&navigator, form] { closeRouteOf(navigator, form); });
  spawn(navigator.push(form));
}

QWidget* salesPage(ShellContext& c) {
  auto* page = closablePage<SalePage>(c);
  QObject::connect(page, &SalePage::saleFormRequested, page, [&c](const Sale& seed) { openSaleForm(c, seed); });
  return page;
}

// The settings page: its access control entry opens that page over it, and a confirmed log out
// closes its route with the result that ends the session.
QWidget* settingsPage(ShellContext& c) {
  auto* page = closablePage<SettingsPage>(c);
  Navigator& navigator = c.navigator;
  QObject::connect(page, &SettingsPage::accessControlRequested, page,
                   [&c] { AccessRoutes::open(c.routes, c.navigator, AccessRoutes::kAccessControl); });
  QObject::connect(page, &SettingsPage::logoutConfirmed, page,
                   [&navigator, page] { closeRouteOf(navigator, page, QStringLiteral("logout")); });
  return page;
}

UsersPageServices usersPageServices(ShellContext& c) {
  return {.permissions = c.services.permissions,
          .users = c.services.userAdministration,
          .dialogs = c.dialogs,
          .snackBars = c.snackBars,
          .navigator = c.navigator,
          .routes = c.routes};
}

// An access administration page behind its guard on `key`.
template <class AccessPage>
QWidget* accessPage(ShellContext& c, const QString& key) {
  return guardedRoute(c.services.permissions, key, new AccessPage(usersPageServices(c)), c.navigator);
}

}  // namespace

void addModulePages(ModuleRoutes& routes, ShellContext& context) {
  routes.add(QStringLiteral("items"), [&context] { return closablePage<AddItemPage>(context); });
  routes.add(QStringLiteral("sale"), [&context] { return salesPage(context); });
  routes.add(QStringLiteral("ledger"), [&context] { return closablePage<LedgerPage>(context); });
  routes.add(QStringLiteral("employee"), [&context] { return closablePage<EmployeePage>(context); });
  routes.add(QStringLiteral("settings"), [&context] { return settingsPage(context); });
  routes.add(AccessRoutes::kAccessControl, [&context] {
    return accessPage<AccessControlPage>(context, PermissionKeys::kSettingsManageUsers);
  });
  routes.add(AccessRoutes::kUsers,
             [&context] { return accessPage<UserManagementPage>(context, PermissionKeys::kAdminManageUsers); });
  context.openSaleForm = [&context](Sale seed) { openSaleForm(context, seed); };
}
