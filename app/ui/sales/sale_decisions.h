#pragma once

// The decisions a sale card offers on a stored sale, whether the card is a widget (unfolded) or
// a painted row (folded): delete it (asked first; a staff user's delete becomes a request), and
// the owner's confirm or restore/revert of a staff user's change. Each runs as the page's one
// change at a time (runBusy) and shows its refusal; a sale that is gone is taken off the page
// (SaleCardHost::cardDeleted). The page may be gone after any await.

#ifndef Q_MOC_RUN
#include "async/task.h"
#endif
#include "ui/sales/sale_card_host.h"

namespace SaleDecisions {

// What the card shows afterwards: its sale anew, or nothing (gone, refused, or the page left).
enum class Outcome { unchanged, changed };

Task<Outcome> deleteSale(SaleCardHost* host, SaleCardHolderPtr holder);
Task<Outcome> confirmReview(SaleCardHost* host, SaleCardHolderPtr holder);
Task<Outcome> restoreOrRevertReview(SaleCardHost* host, SaleCardHolderPtr holder);

}  // namespace SaleDecisions
