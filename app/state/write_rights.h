#pragma once

// Rights that a write needs beyond one permission key.

#include "state/write_frame.h"

class AppState;

// Review decisions (restore, revert, confirm, reject) belong to an owner or admin session: a staff
// user must never approve or undo review requests, their own included. Throws a StateError.
void requireReviewAuthority(const AppState& state);

// Moving a purchase row into or out of stock is part of saving the purchase: it needs the right to
// create or to update purchases. Throws the frame's StateError.
void requirePurchaseRowRight(const WriteFrame& frame);
