#pragma once

// How an item shows as a card of the item list: the name, the category and stock line (red and
// bold without stock), the price, the review tint, the "Pending edit" / "Pending delete" badge of
// a staff session, and the actions the session may take on it: the owner's review decisions on an
// item under review, else "Edit item" and "Delete item" on an item the session may change.

#include "records/item.h"
#include "ui/access/review_card_parts.h"
#include "ui/kit/record_card.h"

#include <QIcon>

// The names of the card actions the page answers.
namespace ItemActions {
inline const QString kEdit = QStringLiteral("editItem");
inline const QString kDelete = QStringLiteral("deleteItem");
inline const QString kConfirm = ReviewCardActions::kConfirm;
inline const QString kReject = ReviewCardActions::kReject;
}  // namespace ItemActions

// What the session may do with one item right now.
struct ItemCardRights {
  // Not purchase-managed, the session may change it, and not under review.
  bool changeable = false;
  bool underReview = false;
  bool staffSession = false;
  bool mayUpdate = false;  // "inventory.update"
  bool mayAdjust = false;  // "inventory.adjust"
  // Another change runs: Edit and Delete take no press.
  bool busy = false;
  // A review decision on this item runs: its decision buttons take no press.
  bool deciding = false;
};

// The icons every card shares: made once, so an unchanged card compares equal.
struct ItemCardIcons {
  QIcon item, edit, remove;
  ReviewCardIcons review;
  static ItemCardIcons make();
};

namespace ItemCards {

RecordCard cardOf(const Item& item, const ItemCardRights& rights, const ItemCardIcons& icons);
// What the item page's search matches: the name and the category, lower-cased.
QStringList searchKeysOf(const Item& item);

}  // namespace ItemCards
