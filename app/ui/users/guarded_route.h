#pragma once

// An administration page as a route of its own: behind a PermissionGuard on `key`, closed when
// the page asks (its Back) or when the denial's "Go Back" is pressed.

#include "ui/access/permission_guard.h"
#include "ui/kit/navigator.h"

template <class GuardedPage>
PermissionGuard* guardedRoute(PermissionService& permissions, const QString& key, GuardedPage* page,
                              Navigator& navigator) {
  auto* guard = new PermissionGuard(permissions, {key}, page);
  const auto close = [&navigator, guard] {
    if (navigator.top() == guard) navigator.pop();
  };
  QObject::connect(guard, &PermissionGuard::closeRequested, guard, close);
  QObject::connect(page, &GuardedPage::closeRequested, guard, close);
  return guard;
}
