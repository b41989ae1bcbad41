#pragma once

// An administration page as a route of its own: behind a PermissionGuard on `key`, closed when
// the page asks (its Back) or when the denial's "Go Back" is pressed.

#include "ui/access/permission_guard.h"
#include "ui/kit/navigator.h"

template <class GuardedPage>
PermissionGuard* guardedRoute(PermissionService& permissions, const QString& key, GuardedPage* page,
                              Navigator& navigator) {
  // The guard holds the page, so the route is on top while the guard (or a wrapper around it) is.
  return guardedPage(permissions, {key}, page, [&navigator, page] {
    QWidget* top = navigator.top();
    if (top != nullptr && (top == page || top->isAncestorOf(page))) navigator.pop();
  });
}
