#pragma once

#include "access/permission_build.h"
#include "access/permission_set.h"
#include "access/permission_state.h"
#include "base/value_notifier.h"

#include <QString>
#include <cstdint>
#include <optional>

class AuthService;
class LocalStorageService;

// The permission session of the signed-in user: the effective set of permission keys, the module
// access keys resolved from it and a combined version that tells whether the user's access
// changed. Every guarded screen and operation asks it.
//
// What other services use:
//   hasPermission(key)   the one check before showing or doing anything guarded; synchronous,
//                        never fails, false for every key without a session
//   permissions(), moduleAccesses(), version()   the current session's sets and version
//   state() / stateChanges()   the published PermissionState and its change notification (a new
//                        object on every change; listeners compare by identity)
//   initializeSession(userId)  at sign-in, session restore and staff login
//   reloadIfChanged()    after access records were stored (a sync, a realtime change, a token
//                        refresh, a guarded page opening)
//   clear()              at sign-out
//
// The set is built from the access records in the local store under the session's owner. The
// owner of the account holds every key. A failed build never reaches the caller: the owner then
// still holds every key, anyone else none, with the error in the published state.
//
// The composition root builds the one service; tests build their own. UI thread only.
class PermissionService {
public:
  // `store` and `auth` must outlive the service.
  PermissionService(LocalStorageService& store, const AuthService& auth);
  PermissionService(const PermissionService&) = delete;
  PermissionService& operator=(const PermissionService&) = delete;

  const PermissionStatePtr& state() const { return state_.value(); }
  ChangeNotifier& stateChanges() { return state_; }

  bool hasPermission(const QString& key) const { return permissions_.contains(key); }
  const PermissionSet& permissions() const { return permissions_; }
  const PermissionSet& moduleAccesses() const { return moduleAccesses_; }
  std::int64_t version() const { return version_; }
  const std::optional<QString>& userId() const { return userId_; }
  const std::optional<QString>& scopeOwnerUid() const { return scopeOwnerUid_; }
  bool isGuestOffline() const { return isGuestOffline_; }
  // The session is the account owner's own: not a guest, not a staff session, and the user is
  // the owner whose records scope the session.
  bool isTenantOwner() const;

  // Starts the session of `userId` under the auth session's owner (or the user itself): binds the
  // local store to that owner, publishes unauthenticated, then loading with the previous keys,
  // then the built set; writes the user's cache row. Never throws.
  void initializeSession(const QString& userId);
  // Rebuilds when the stored access of the session's user changed (another role, a role or user
  // version change), and ends the session when the user or its role is gone or the user is
  // inactive. Answers whether it rebuilt or ended the session; false for a guest or without a
  // session. Read failures of the check itself propagate.
  bool reloadIfChanged();
  // Ends the session and publishes unauthenticated. The local store stays bound as it was.
  void clear();
  // The guest offline session of `name` (trimmed; blank only clears): the store is bound to the
  // name and the session holds the offline business set.
  void initializeGuestOfflineSession(const QString& name);

private:
  void adopt(const BuiltPermissions& built);
  void publish(PermissionStatePtr state) { state_.setValue(std::move(state)); }
  void cacheResolvedPermissions(const QString& userId, const BuiltPermissions& built);

  LocalStorageService& store_;
  const AuthService& auth_;
  ValueNotifier<PermissionStatePtr> state_{PermissionState::unauthenticated()};
  PermissionSet permissions_;
  PermissionSet moduleAccesses_;
  std::int64_t version_ = 0;
  std::optional<QString> userId_;
  std::optional<QString> scopeOwnerUid_;
  std::optional<QString> roleId_;
  std::int64_t rolePermissionVersion_ = 0;
  std::int64_t userPermissionVersion_ = 0;
  bool isGuestOffline_ = false;
};
