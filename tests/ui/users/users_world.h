#pragma once

// The access administration pages over the application's real services (no backend): the owner
// "owner-1" with a staff user "staff-1" on the role "Counter", and the routes the test names.

#include "access/permission_build.h"
#include "common/page_world.h"
#include "common/screenshots.h"
#include "ui/access/permission_guard.h"
#include "ui/kit/module_routes.h"
#include "ui/users/guarded_route.h"
#include "ui/users/users_page_services.h"

class UsersWorld : public PageWorld {
public:
  UsersPageServices pageServices() {
    return {.permissions = services.permissions,
            .users = services.userAdministration,
            .dialogs = *presenter,
            .snackBars = *snackBars,
            .navigator = *navigator,
            .routes = routes};
  }

  // Pushes `page` behind its guard on `key` and reads its list (if any) from now on.
  template <class GuardedPage>
  PermissionGuard* open(GuardedPage* page, const QString& key, RecordListPanel* list = nullptr) {
    PermissionGuard* guard = guardedRoute(services.permissions, key, page, *navigator);
    show(guard, list);
    QTest::qWait(10);  // the guard's first reload
    return guard;
  }

  // Stores roles and users of the owner, as a synchronisation would have brought them.
  Role storeRole(const QString& id, const QString& name, bool system = false) {
    Role role = Role::create(name, name + QStringLiteral(" role"), id);
    role.isSystemRole = system;
    services.store.upsertRole(role);
    return role;
  }
  AppUser storeUser(const QString& id, const std::optional<QString>& name, const QString& roleId,
                    const QString& email = QString(), bool active = true) {
    AppUser user =
        AppUser::create(id, email.isEmpty() ? id + QStringLiteral("@example.com") : email, name, roleId, active);
    services.store.upsertAppUser(user);
    return user;
  }
  void storeLink(const QString& roleId, const QString& key) {
    RolePermission link = RolePermission::create(QStringLiteral("perm-") + key, key, roleId);
    services.store.upsertRolePermission(link);
  }
  AppUser storedUser(const QString& id) { return *services.store.getAppUserById(id); }
  PermissionSet effective(const QString& userId) { return buildMemberPermissions(services.store, userId).permissions; }

  // Saves the window at 1280x720 and at 800x600 as users/<name>_<width>x<height>.png.
  void screenshots(const QString& name) {
    for (const QSize size : {QSize(1280, 720), QSize(800, 600)}) {
      window.resize(size);
      QTest::qWait(20);
      EXPECT_FALSE(saveScreenshot(window, QStringLiteral("users"),
                                  name + QStringLiteral("_%1x%2").arg(size.width()).arg(size.height()))
                       .isNull());
    }
  }

  ModuleRoutes routes;
};
