/*
 * Turns a route name into a page on the navigator, returning without waiting for that page to
 * close.
 */
#include "ui/users/access_routes.h"

#include "async/spawn.h"
#include "ui/kit/module_routes.h"
#include "ui/kit/navigator.h"

namespace AccessRoutes {

bool open(const ModuleRoutes& routes, Navigator& navigator, const QString& name) {
  const ModulePageFactory factory = routes.factory(name);
  if (!factory) return false;
  spawn(navigator.push(factory()));
  return true;
}

}  // namespace AccessRoutes
