/*
 * Turns an item, the rights that apply to it and a set of ready icons into the record the list
 * paints. It reads no page or application state: AddItemPage works out the rights first, and
 * cardOf only translates them into parts and actions. The same search keys go into the card and
 * are available alone through searchKeysOf, so rows can be searched without building their cards.
 */
#include "ui/items/item_cards.h"

#include "base/number_text.h"
#include "records/review_status.h"
#include "ui/access/review_controls.h"
#include "ui/items/item_page_rules.h"
#include "ui/items/item_texts.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/icons.h"

namespace {

constexpr int kIconSize = 22;
const QColor kNoStockRed(theme_colors::kRed700);
// Figures in a blue dark enough for small text on white and on the review tints (5.7:1).
const QColor kPriceBlue(theme_colors::kBlue800);
const QColor kIconCircle = QColor::fromRgb(theme_colors::kAccentContainer);

}  // namespace

// Meant to be called once and its result shared: AddItemPage keeps the set for its lifetime, so
// building a card renders no icons.
ItemCardIcons ItemCardIcons::make() {
  return {.item = Icons::icon(QStringLiteral("inventory_2"), kPriceBlue, kIconSize),
          .edit = Icons::icon(QStringLiteral("edit"), kPriceBlue, kIconSize),
          .remove = Icons::icon(QStringLiteral("delete"), kNoStockRed, kIconSize),
          .review = ReviewCardIcons::make(kIconSize)};
}

namespace ItemCards {

// The keys are in lower case, so a query matches only if it is in lower case too.
QStringList searchKeysOf(const Item& item) { return {item.name.toLower(), item.category.toLower()}; }

RecordCard cardOf(const Item& item, const ItemCardRights& rights, const ItemCardIcons& icons) {
  // A negative quantity counts as no stock as well, and its line turns red and bold.
  const bool noStock = item.quantity <= 0;
  RecordCard card{.id = item.itemId,
                  .icon = icons.item,
                  .iconBackground = kIconCircle,
                  .title = item.name,
                  .lines = {{.text = item.category + ItemTexts::kStockSeparator + ItemPageRules::stockText(item.quantity),
                             .colour = noStock ? kNoStockRed : QColor(),
                             .bold = noStock}},
                  .amount = {.text = numberTextFixed2(item.price), .colour = kPriceBlue},
                  .searchKeys = searchKeysOf(item)};
  // Outside a review the status is replaced by 0 here, while the tint below uses the item's stored
  // status as it is.
  addReviewParts(card, rights.underReview ? item.reviewStatus : 0, rights.staffSession, rights.deciding, icons.review);
  card.tint = reviewTint(item.reviewStatus);
  // A missing right leaves the action out, while a busy page keeps it but disables it, so the
  // buttons do not jump during an operation. Someone who may update but not adjust gets Edit with
  // F2 and no Delete.
  if (rights.changeable && rights.mayUpdate)
    card.actions.append({.name = ItemActions::kEdit,
                         .icon = icons.edit,
                         .tip = ItemTexts::kEditItemTip,
                         .enabled = !rights.busy,
                         .key = Qt::Key_F2});
  if (rights.changeable && rights.mayAdjust)
    card.actions.append({.name = ItemActions::kDelete,
                         .icon = icons.remove,
                         .tip = ItemTexts::kDeleteItemTip,
                         .enabled = !rights.busy,
                         .key = Qt::Key_Delete});
  return card;
}

}  // namespace ItemCards
