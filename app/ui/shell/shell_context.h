#pragma once

// What the shell's screens share besides the services: the root navigator, the dialog presenter,
// the snack-bar host, the module pages and their cache, the motion switch, and the staff sign-in
// page (absent until it exists). Built once by the root; every member outlives the screens.

#include "records/sale.h"
#include "ui/kit/ui_motion.h"
#include "ui/shell/shell_services.h"

#include <QWidget>
#include <functional>

class DialogPresenter;
class ModulePageCache;
class ModuleRoutes;
class Navigator;
class SnackBarHost;

struct ShellContext {
  ShellServices services;
  Navigator& navigator;
  DialogPresenter& dialogs;
  SnackBarHost& snackBars;
  const ModuleRoutes& routes;
  ModulePageCache& pageCache;
  UiMotion motion;
  // Builds the staff code-entry page; empty while the application has none.
  std::function<QWidget*()> staffSignInPage = {};
  // Opens the sale form on a seed sale (set with the module pages).
  std::function<void(Sale seed)> openSaleForm = {};
};
