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
const QColor kGreen(theme_colors::kGreen800);
const QColor kOrange(theme_colors::kOrange900);
const CardBadge kPendingBadge{.foreground = QColor(theme_colors::kOnWarningContainer),
                              .background = QColor(theme_colors::kPendingContainer),
                              .border = QColor(theme_colors::kPendingBorder)};

}  // namespace

ItemCardIcons ItemCardIcons::make() {
  return {.item = Icons::icon(QStringLiteral("inventory_2"), kPriceBlue, kIconSize),
          .edit = Icons::icon(QStringLiteral("edit"), kPriceBlue, kIconSize),
          .remove = Icons::icon(QStringLiteral("delete"), kNoStockRed, kIconSize),
          .confirm = Icons::icon(QStringLiteral("check_circle"), kGreen, kIconSize),
          .restore = Icons::icon(QStringLiteral("restore"), kOrange, kIconSize),
          .revert = Icons::icon(QStringLiteral("undo"), kOrange, kIconSize)};
}

namespace ItemCards {

RecordCard cardOf(const Item& item, const ItemCardRights& rights, const ItemCardIcons& icons) {
  const bool noStock = item.quantity <= 0;
  RecordCard card{.id = item.itemId,
                  .icon = icons.item,
                  .iconBackground = kIconCircle,
                  .title = item.name,
                  .lines = {{.text = item.category + ItemTexts::kStockSeparator + ItemPageRules::stockText(item.quantity),
                             .colour = noStock ? kNoStockRed : QColor(),
                             .bold = noStock}},
                  .amount = {.text = numberTextFixed2(item.price), .colour = kPriceBlue},
                  .tint = reviewTint(item.reviewStatus),
                  .searchKeys = {item.name.toLower(), item.category.toLower()}};
  const bool deleting = isPendingDelete(item.reviewStatus);
  if (rights.underReview && rights.staffSession) {
    CardBadge badge = kPendingBadge;
    badge.text = deleting ? QStringLiteral("Pending delete") : QStringLiteral("Pending edit");
    card.badges.append(badge);
  }
  if (rights.underReview && !rights.staffSession) {
    card.actions.append({.name = ItemActions::kConfirm,
                         .icon = icons.confirm,
                         .tip = deleting ? QStringLiteral("Confirm deletion") : QStringLiteral("Confirm edit"),
                         .enabled = !rights.deciding});
    card.actions.append({.name = ItemActions::kReject,
                         .icon = deleting ? icons.restore : icons.revert,
                         .tip = deleting ? QStringLiteral("Restore") : QStringLiteral("Revert edit"),
                         .enabled = !rights.deciding});
  }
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
