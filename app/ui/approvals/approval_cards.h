#pragma once

// How the pending approvals page shows its list: a heading card per kind ("Sale (1)") and one
// card per entry with its tint, the request line and the owner's decisions (or, in a staff
// session, the pending badge).

#include "base/date_time.h"
#include "ui/access/review_card_parts.h"
#include "ui/kit/record_card.h"

struct PendingReviewEntry;

namespace ApprovalCards {

// The list id of an entry's card: its kind and record key.
QString idOf(const PendingReviewEntry& entry);
RecordCard headingCard(const QString& kind, const QString& heading);
RecordCard entryCard(const PendingReviewEntry& entry, const DateTime& now, bool staffSession, bool deciding,
                     const ReviewCardIcons& icons);

}  // namespace ApprovalCards
