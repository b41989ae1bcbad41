#pragma once

#include "async/task.h"

#include <QString>
#include <optional>

// What the business state reads of the signed-in session and its permissions, and the two
// permission changes of the guest offline mode. The composition root answers it from the session
// and permission services; tests answer it themselves.
class StateSession {
public:
  virtual ~StateSession() = default;

  // The owner uid that scopes data and synchronisation (a staff user's claimed owner, an owner's own
  // uid); none when nobody is signed in.
  virtual std::optional<QString> syncOwnerUid() const = 0;
  // Whether a staff session (QR token or one-time code) is bound.
  virtual bool isStaffSession() const = 0;
  // The staff user id of a staff session; none for an owner.
  virtual std::optional<QString> staffUserId() const = 0;
  // Whether the permission service's published state is authenticated.
  virtual bool isAuthenticated() const = 0;
  virtual bool hasPermission(const QString& key) const = 0;

  // The fixed guest permission set for the guest owner id.
  virtual void enterGuestSession(const QString& guestOwnerUid) = 0;
  // Empties the permissions (signed-out state).
  virtual void clearPermissions() = 0;
};

// Whether an account already holds business data in the backend. Answers only what it knows: when
// any of the backend's tables cannot be asked, it throws, because "no data" would then be a guess
// (a guest's books must never be merged into an account that may hold data).
class OwnedDataProbe {
public:
  virtual ~OwnedDataProbe() = default;
  virtual Task<bool> hasAnyOwnedData(QString ownerUid) = 0;
};

// Sends the bound owner's settings row to the backend; reports its own failures (a failed push is
// sent again by the next synchronisation, which compares the local change stamp).
class SettingsPush {
public:
  virtual ~SettingsPush() = default;
  virtual Task<> pushSettingsToCloud() = 0;
};

// The loads of the bound scope's settings that follow a change of scope (the app-lock settings).
class ScopeSettingsLoader {
public:
  virtual ~ScopeSettingsLoader() = default;
  virtual Task<> loadScopeSettings() = 0;
};

// What a reset of all data asks of the synchronisation: whether a sync runs now (the reset waits
// for it) and whether the backend can be reached. The composition root answers it from the sync
// service; tests answer it themselves.
class SyncActivity {
public:
  virtual ~SyncActivity() = default;
  virtual bool isSyncing() const = 0;
  virtual Task<bool> isOnline() = 0;
};
