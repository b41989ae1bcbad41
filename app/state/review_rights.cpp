/*
 * Lets guest mode through before looking at the session, then refuses a signed-out session first
 * and a staff session second.
 */
#include "state/review_rights.h"

#include "base/errors.h"

void requireReviewDecisionRights(const StateSession& session, const SessionScope& scope) {
  if (scope.offlineMode) return;
  if (!session.isAuthenticated()) throw StateError(QStringLiteral("Authentication required."));
  if (session.isStaffSession())
    throw StateError(QStringLiteral("Only the owner or an admin can decide on changes awaiting review."));
}
