#pragma once

#include "state/session_scope.h"
#include "state/state_session.h"

// Deciding on a staff user's request (confirming or rejecting a delete, confirming or reverting
// an edit, restoring a record) is the owner's or an admin's call: a staff user must not approve
// their own change. Passes in guest mode and for a signed-in owner; otherwise a StateError.
void requireReviewDecisionRights(const StateSession& session, const SessionScope& scope);
