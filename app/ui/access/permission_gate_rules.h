#pragma once

// What the permission gates and the page guard show for a published permission state. Pure
// decisions, kept apart from the widgets so every case can be checked directly.

#include "access/permission_state.h"

#include <QList>
#include <QString>

enum class GateShows { nothing, child, fallback };

// One key: nothing while loading, the child when the key is held, else the fallback (nothing
// without one).
GateShows decidePermissionGate(const PermissionState& state, const QString& key, bool hasFallback);
// Any of the keys (never for an empty list): as decidePermissionGate.
GateShows decideAnyPermissionGate(const PermissionState& state, const QList<QString>& keys, bool hasFallback);
// All of the keys (always for an empty list): the child only when not loading; in every other case
// the fallback, also while loading.
GateShows decideAllPermissionsGate(const PermissionState& state, const QList<QString>& keys, bool hasFallback);

// Every key is held; true for an empty list.
bool holdsAll(const PermissionState& state, const QList<QString>& keys);

enum class GuardShows { progress, page, accessDenied };

struct GuardInput {
  bool initialReloadDone = false;
  // The reload on opening failed.
  bool reloadFailed = false;
  // The session is the account owner's own (no guest, no staff session).
  bool isTenantOwner = false;
};

// The page guard: progress until its first reload is done; then the denial for a failed reload
// outside the owner's session, the page when any key is held, else the denial. Loading states are
// judged by their keys like any other.
GuardShows decidePermissionGuard(const PermissionState& state, const QList<QString>& keys, const GuardInput& input);
