#pragma once

// The staff credential pages over PageWorld's real services, and their guard.

#include "common/page_world.h"
#include "access/permission_keys.h"
#include "ui/access/permission_guard.h"
#include "ui/credentials/credential_page_services.h"

inline CredentialPageServices credentialServicesOf(PageWorld& world) {
  return {.page = {world.state(), world.services.permissions, world.services.auth, *world.presenter, *world.snackBars},
          .store = world.services.store,
          .credentials = world.services.credentials,
          .staffRoles = world.services.staffRoles,
          .devices = world.services.userDevices,
          .accessFunctions = world.services.accessFunctions};
}

// Shows `page` behind the user administration guard, as its route does, and waits for the guard's
// first decision.
template <class AdminPage>
PermissionGuard* showGuarded(PageWorld& world, AdminPage* page, RecordListPanel* list) {
  auto* guard = guardedPage(world.services.permissions, {PermissionKeys::kAdminManageUsers}, page, [] {});
  world.show(guard, list);
  EXPECT_TRUE(QTest::qWaitFor([guard] { return guard->shows() != GuardShows::progress; }, 5000));
  return guard;
}
