#include "state/write_rights.h"

#include "base/errors.h"
#include "state/app_state.h"

void requireReviewAuthority(const AppState& state) {
  if (!state.isOwnerAdminSession())
    throw StateError(QStringLiteral("Permission denied: only an owner or admin can decide on a review."));
}

void requirePurchaseRowRight(const WriteFrame& frame) {
  try {
    frame.requirePermission(QStringLiteral("purchases.create"));
  } catch (const StateError&) {
    frame.requirePermission(QStringLiteral("purchases.update"));
  }
}
