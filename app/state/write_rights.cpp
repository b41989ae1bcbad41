/*
 * Gates writes that one permission key cannot decide: one check asks who holds the session, the
 * other accepts either of two keys.
 */
#include "state/write_rights.h"

#include "access/permission_keys.h"
#include "base/errors.h"
#include "state/app_state.h"

void requireReviewAuthority(const AppState& state) {
  if (!state.isOwnerAdminSession())
    throw StateError(QStringLiteral("Permission denied: only an owner or admin can decide on a review."));
}

void requirePurchaseRowRight(const WriteFrame& frame) {
  // The first refusal is swallowed, so a user without either right gets the error about updating.
  try {
    frame.requirePermission(PermissionKeys::kPurchasesCreate);
  } catch (const StateError&) {
    frame.requirePermission(PermissionKeys::kPurchasesUpdate);
  }
}
