#pragma once

// What a painted list card of a record under review shows (the painted counterpart of
// ReviewControls): the review tint, and the owner's two decision actions or, in a staff session,
// the "Pending delete" / "Pending edit" badge. Item, customer and party cards share it.
//
// The owner's actions: `ReviewCardActions::kConfirm` ("Confirm deletion" / "Confirm edit") and
// `kReject` ("Restore" for a pending delete, "Revert edit" for a pending edit). The page answers
// them through ReviewDecisions.

#include "ui/kit/record_card.h"

#include <QIcon>

namespace ReviewCardActions {
inline const QString kConfirm = QStringLiteral("reviewConfirm");
// Restore for a pending delete, revert for a pending edit.
inline const QString kReject = QStringLiteral("reviewReject");
}  // namespace ReviewCardActions

// The decision icons every card shares: made once, so an unchanged card compares equal.
struct ReviewCardIcons {
  QIcon confirm, restore, revert;
  static ReviewCardIcons make(int size);
};

// Sets the card's tint and adds the badge or the owner's actions for `reviewStatus` (nothing for a
// record not under review). `deciding`: a decision on this record runs, its actions take no press.
// `revertible`: a pending edit can be put back; without it the card offers no "Revert edit",
// since confirming already keeps the edit and nothing else could be run.
void addReviewParts(RecordCard& card, int reviewStatus, bool staffSession, bool deciding, const ReviewCardIcons& icons,
                    bool revertible = true);
