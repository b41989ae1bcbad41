#include "ui/shell/module_pages.h"

#include "async/spawn.h"
#include "ui/items/add_item_page.h"
#include "ui/kit/navigator.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/ledger/ledger_page.h"
#include "ui/purchases/party_list_page.h"
#include "ui/purchases/purchase_texts.h"
#include "ui/sales/sale_form_page.h"
#include "ui/sales/sale_page.h"
#include "ui/shell/module_routes.h"
#include "ui/shell/shell_context.h"
#include "ui/staff/employee_page.h"

namespace {

// Closes the page's route: the page itself, or the first-load wrapper around it, on top.
void closeRouteOf(Navigator& navigator, QWidget* page) {
  QWidget* top = navigator.top();
  if (top == page || (top != nullptr && top->isAncestorOf(page))) navigator.pop();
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

// The party list. Its purchase sheet is not part of this application yet: opening a party says so
// rather than doing nothing.
QWidget* purchasePage(ShellContext& c) {
  auto* page = closablePage<PartyListPage>(c);
  SnackBarHost& snackBars = c.snackBars;
  QObject::connect(page, &PartyListPage::purchaseSheetRequested, page,
                   [&snackBars] { snackBars.showMessage(PurchaseTexts::kSheetComing); });
  return page;
}

}  // namespace

void addModulePages(ModuleRoutes& routes, ShellContext& context) {
  routes.add(QStringLiteral("items"), [&context] { return closablePage<AddItemPage>(context); });
  routes.add(QStringLiteral("purchase"), [&context] { return purchasePage(context); });
  routes.add(QStringLiteral("sale"), [&context] { return salesPage(context); });
  routes.add(QStringLiteral("ledger"), [&context] { return closablePage<LedgerPage>(context); });
  routes.add(QStringLiteral("employee"), [&context] { return closablePage<EmployeePage>(context); });
  context.openSaleForm = [&context](Sale seed) { openSaleForm(context, seed); };
}
