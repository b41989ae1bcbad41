/*
 * Maps a permission state to what a gate or the page guard displays. Each gate rule reduces to a
 * granted flag and shares one helper for the fallback choice, while the guard takes the first of
 * its cases that matches.
 */
#include "ui/access/permission_gate_rules.h"

#include <algorithm>

namespace {

GateShows childOrFallback(bool granted, bool hasFallback) {
  if (granted) return GateShows::child;
  return hasFallback ? GateShows::fallback : GateShows::nothing;
}

}  // namespace

GateShows decidePermissionGate(const PermissionState& state, const QString& key, bool hasFallback) {
  if (state.isLoading) return GateShows::nothing;
  return childOrFallback(state.can(key), hasFallback);
}

GateShows decideAnyPermissionGate(const PermissionState& state, const QList<QString>& keys, bool hasFallback) {
  if (state.isLoading) return GateShows::nothing;
  return childOrFallback(state.canAny(keys), hasFallback);
}

GateShows decideAllPermissionsGate(const PermissionState& state, const QList<QString>& keys, bool hasFallback) {
  // Loading counts as not granted instead of ending early, so a fallback shows meanwhile. It also
  // holds back the child for an empty key list, for which holdsAll() is true.
  return childOrFallback(!state.isLoading && holdsAll(state, keys), hasFallback);
}

bool holdsAll(const PermissionState& state, const QList<QString>& keys) {
  return std::all_of(keys.begin(), keys.end(), [&](const QString& key) { return state.can(key); });
}

GuardShows decidePermissionGuard(const PermissionState& state, const QList<QString>& keys, const GuardInput& input) {
  if (!input.initialReloadDone) return GuardShows::progress;
  // Tested before the keys, so a session other than the owner's is denied even if it holds one.
  if (input.reloadFailed && !input.isTenantOwner) return GuardShows::accessDenied;
  return state.canAny(keys) ? GuardShows::page : GuardShows::accessDenied;
}
