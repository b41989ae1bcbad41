#include "ui/shell/module_pages.h"

#include "access/permission_keys.h"
#include "async/spawn.h"
#include "ui/access/permission_guard.h"
#include "ui/approvals/pending_approvals_page.h"
#include "ui/credentials/credential_generator_page.h"
#include "ui/credentials/credentials_page.h"
#include "ui/credentials/devices_page.h"
#include "ui/documents/show_preview.h"
#include "ui/expenses/expense_page.h"
#include "ui/items/add_item_page.h"
#include "ui/kit/module_routes.h"
#include "ui/kit/navigator.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/ledger/ledger_page.h"
#include "ui/purchases/party_list_page.h"
#include "ui/purchases/purchase_sheet_page.h"
#include "ui/sales/sale_form_page.h"
#include "ui/sales/sale_page.h"
#include "ui/settings/settings_page.h"
#include "ui/shell/shell_context.h"
#include "ui/stamp/stamp_section.h"
#include "ui/staff/employee_attendance_page.h"
#include "ui/staff/employee_page.h"
#include "ui/users/access_control_page.h"
#include "ui/users/access_routes.h"
#include "ui/users/guarded_route.h"
#include "ui/users/user_management_page.h"

#include <QPointer>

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

CredentialPageServices credentialServices(ShellContext& c) {
  return {.page = pageServices(c),
          .store = c.services.store,
          .credentials = c.services.credentials,
          .staffRoles = c.services.staffRoles,
          .devices = c.services.userDevices,
          .accessFunctions = c.services.accessFunctions};
}

// A staff administration page, shown only to a session that may manage users (the others see
// the access-denied page); its Back and the denial's Go Back close its route.
template <class AdminPage>
QWidget* guardedAdminPage(ShellContext& c) {
  return guardedRoute(c.services.permissions, PermissionKeys::kAdminManageUsers, new AdminPage(credentialServices(c)),
                      c.navigator);
}

// A module page whose Back closes its route. Pages are made inside the navigator, where they
// are shown: one made without a parent would be styled again, every widget of it, when pushed.
template <class ModulePage>
ModulePage* closablePage(ShellContext& c) {
  auto* page = new ModulePage(pageServices(c), c.navigator.pageParent());
  Navigator& navigator = c.navigator;
  QObject::connect(page, &ModulePage::closeRequested, page, [&navigator, page] { closeRouteOf(navigator, page); });
  return page;
}

// Pushes a customer's sale form (a retail row's with quick sell) opened from `opener`; Back leaves
// it once no card holds unsaved rows, and the opener builds its lists again.
void openSaleForm(ShellContext& c, SalePage* opener, const Sale& seed, SaleFormPage::Options options = {}) {
  auto* form = new SaleFormPage(pageServices(c), seed, options, c.navigator.pageParent());
  Navigator& navigator = c.navigator;
  QPointer<SalePage> list(opener);
  QObject::connect(form, &SaleFormPage::closeRequested, form, [&navigator, form, list] {
    if (list) list->saleFormLeft();
    closeRouteOf(navigator, form);
  });
  spawn(navigator.push(form));
}

// Pushes the employee's attendance page over the list; Back leaves it.
void openAttendance(ShellContext& c, const Employee& employee) {
  auto* page = new EmployeeAttendancePage(pageServices(c), employee, c.navigator.pageParent());
  Navigator& navigator = c.navigator;
  QObject::connect(page, &EmployeeAttendancePage::closeRequested, page,
                   [&navigator, page] { closeRouteOf(navigator, page); });
  spawn(navigator.push(page));
}

QWidget* employeesPage(ShellContext& c) {
  auto* page = closablePage<EmployeePage>(c);
  QObject::connect(page, &EmployeePage::attendanceRequested, page,
                   [&c](const Employee& employee) { openAttendance(c, employee); });
  return page;
}

QWidget* salesPage(ShellContext& c) {
  auto* page = closablePage<SalePage>(c);
  QObject::connect(page, &SalePage::saleFormRequested, page,
                   [&c, page](const Sale& seed) { openSaleForm(c, page, seed); });
  QObject::connect(page, &SalePage::retailFormRequested, page,
                   [&c, page](const Sale& seed) { openSaleForm(c, page, seed, {.retailMode = true}); });
  return page;
}

// The settings page: its access control entry opens that page over it, and a confirmed log out
// closes its route with the result that ends the session.
QWidget* settingsPage(ShellContext& c) {
  auto* page = new SettingsPage(pageServices(c), {.appLockStore = c.services.appLockStore,
                                                  .appLock = c.services.appLock,
                                                  .fonts = c.services.fonts,
                                                  .reset = c.services.resetAllData,
                                                  .signIn = c.services.signIn},
                                c.navigator.pageParent());
  auto* stamp = new StampSection(pageServices(c), c.services.stamps, c.motion);
  page->addStampSection(stamp, [stamp](bool changeable) { stamp->setChangeable(changeable); });
  Navigator& navigator = c.navigator;
  QObject::connect(page, &SettingsPage::closeRequested, page, [&navigator, page] { closeRouteOf(navigator, page); });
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

QWidget* ledgerPage(ShellContext& c) {
  auto* page = closablePage<LedgerPage>(c);
  Navigator& navigator = c.navigator;
  QObject::connect(page, &LedgerPage::previewRequested, page,
                   [&navigator](PdfPreviewPage* preview) { showPreview(navigator, preview); });
  return page;
}

// Pushes a party's purchase sheet; Back leaves it once its rows are stored (or the user agreed to
// leave after a failed save), and it closes by itself when its purchase is deleted.
void openPurchaseSheet(ShellContext& c, const Purchase& seed) {
  auto* sheet = new PurchaseSheetPage(pageServices(c), seed, c.navigator.pageParent());
  Navigator& navigator = c.navigator;
  QObject::connect(sheet, &PurchaseSheetPage::closeRequested, sheet,
                   [&navigator, sheet] { closeRouteOf(navigator, sheet, true); });
  QObject::connect(sheet, &PurchaseSheetPage::purchaseGone, sheet,
                   [&navigator, sheet] { closeRouteOf(navigator, sheet); });
  spawn(navigator.push(sheet));
}

// The party list; opening a party opens its purchase sheet.
QWidget* purchasePage(ShellContext& c) {
  auto* page = closablePage<PartyListPage>(c);
  QObject::connect(page, &PartyListPage::purchaseSheetRequested, page,
                   [&c](const Purchase& seed) { openPurchaseSheet(c, seed); });
  return page;
}

}  // namespace

void addModulePages(ModuleRoutes& routes, ShellContext& context) {
  routes.add(QStringLiteral("items"), [&context] { return closablePage<AddItemPage>(context); });
  routes.add(QStringLiteral("purchase"), [&context] { return purchasePage(context); });
  routes.add(QStringLiteral("sale"), [&context] { return salesPage(context); });
  routes.add(QStringLiteral("expense"), [&context] { return closablePage<ExpensePage>(context); });
  routes.add(QStringLiteral("ledger"), [&context] { return ledgerPage(context); });
  routes.add(QStringLiteral("employee"), [&context] { return employeesPage(context); });
  routes.add(QStringLiteral("settings"), [&context] { return settingsPage(context); });
  routes.add(AccessRoutes::kAccessControl, [&context] {
    return accessPage<AccessControlPage>(context, PermissionKeys::kSettingsManageUsers);
  });
  routes.add(AccessRoutes::kUsers,
             [&context] { return accessPage<UserManagementPage>(context, PermissionKeys::kAdminManageUsers); });
  routes.add(AccessRoutes::kApprovals, [&context] { return closablePage<PendingApprovalsPage>(context); });
  routes.add(AccessRoutes::kCredentials, [&context] { return guardedAdminPage<CredentialsPage>(context); });
  routes.add(AccessRoutes::kCredentialGenerator,
             [&context] { return guardedAdminPage<CredentialGeneratorPage>(context); });
  routes.add(AccessRoutes::kDevices, [&context] { return guardedAdminPage<DevicesPage>(context); });
  context.openSaleForm = [&context](Sale seed) { openSaleForm(context, nullptr, seed); };
}
