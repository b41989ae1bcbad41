#include "ui/shell/module_pages.h"

#include "ui/items/add_item_page.h"
#include "ui/kit/navigator.h"
#include "ui/shell/module_routes.h"
#include "ui/shell/shell_context.h"

namespace {

// Closes the page's route: the page itself, or the first-load wrapper around it, on top.
void closeRouteOf(Navigator& navigator, QWidget* page) {
  QWidget* top = navigator.top();
  if (top == page || (top != nullptr && top->isAncestorOf(page))) navigator.pop();
}

QWidget* itemsPage(ShellContext& c) {
  auto* page = new AddItemPage({.state = c.services.state,
                                .permissions = c.services.permissions,
                                .auth = c.services.auth,
                                .dialogs = c.dialogs,
                                .snackBars = c.snackBars});
  Navigator& navigator = c.navigator;
  QObject::connect(page, &AddItemPage::closeRequested, page, [&navigator, page] { closeRouteOf(navigator, page); });
  return page;
}

}  // namespace

void addModulePages(ModuleRoutes& routes, ShellContext& context) {
  routes.add(QStringLiteral("items"), [&context] { return itemsPage(context); });
}
