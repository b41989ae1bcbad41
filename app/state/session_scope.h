#pragma once

#include <QString>
#include <optional>

// Whose data the business state holds: the bound owner scope and user, and the guest mode.
struct SessionScope {
  // The owner uid whose data is loaded and written; also the scope of the per-owner settings.
  std::optional<QString> scopeOwnerUid;
  // The user bound by bindUser.
  std::optional<QString> boundUserId;
  // The guest owner id whose offline data waits to be merged into a signed-in account.
  std::optional<QString> pendingGuestOwnerUid;
  // Guest offline mode: no permission checks, no synchronisation, no settings push.
  bool offlineMode = false;
};
