/*
 * Turns one row of the retail list into the card that shows it. cardOf fills what all kinds of row
 * share, lets a switch on the kind add the icon, text lines and permitted actions, and then places
 * the open action. Rights decide which buttons exist, while a running operation only disables the
 * edit, delete and open buttons. The icons are passed in, so building a card draws none.
 */
#include "ui/sales/retail_cards.h"

#include "ui/access/review_controls.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/sales/customer_page_rules.h"
#include "ui/sales/retail_texts.h"

namespace {

constexpr int kRetailIconSize = 22;
const QColor kRetailBlue(theme_colors::kBlue800);
const QColor kRetailRed(theme_colors::kRed800);
const QColor kRetailGrey(theme_colors::kMutedText);

}  // namespace

// Blue is for the main rows and editing, red for deleting, grey for the rest. The initialisers
// must keep the order in which the struct declares its fields.
RetailCardIcons RetailCardIcons::make() {
  return {.cart = Icons::icon(QStringLiteral("shopping_cart"), kRetailBlue, kRetailIconSize),
          .person = Icons::icon(QStringLiteral("person"), kRetailBlue, kRetailIconSize),
          .agent = Icons::icon(QStringLiteral("badge"), kRetailBlue, kRetailIconSize),
          .brought = Icons::icon(QStringLiteral("person_outline"), kRetailGrey, kRetailIconSize),
          .edit = Icons::icon(QStringLiteral("edit"), kRetailBlue, kRetailIconSize),
          .remove = Icons::icon(QStringLiteral("delete"), kRetailRed, kRetailIconSize),
          .open = Icons::icon(QStringLiteral("arrow_forward"), kRetailGrey, kRetailIconSize),
          .unfold = Icons::icon(QStringLiteral("expand_more"), kRetailGrey, kRetailIconSize),
          .fold = Icons::icon(QStringLiteral("expand_less"), kRetailGrey, kRetailIconSize)};
}

namespace RetailCards {

RecordCard cardOf(const RetailRows::Entry& entry, double balance, const RetailRowRights& rights,
                  const RetailCardIcons& icons) {
  using RetailRows::Kind;
  const Customer& customer = entry.customer;
  RecordCard card{.id = entry.id(),
                  .iconBackground = QColor::fromRgb(theme_colors::kAccentContainer),
                  .title = entry.kind == Kind::walkIn ? RetailRows::kWalkInName : customer.name,
                  .primaryAction = RetailActions::kOpen,
                  .searchKeys = entry.searchKeys()};
  // Built once for all kinds but added after the switch, because its place among the actions
  // depends on the kind.
  const CardAction open{.name = RetailActions::kOpen, .icon = icons.open, .tip = RetailTexts::kOpenSales,
                        .enabled = !rights.busy};
  switch (entry.kind) {
    case Kind::walkIn:
      card.icon = icons.cart;
      card.lines = {{.text = RetailRows::retailPhoneLine(nullptr)}, CustomerPageRules::balanceLine(balance)};
      break;
    case Kind::retail: {
      card.icon = icons.person;
      card.tint = reviewTint(customer.reviewStatus);
      card.lines = {{.text = RetailRows::retailPhoneLine(&customer)}, CustomerPageRules::balanceLine(balance)};
      // Both rights are needed here: with `mayUpdate` set but `changeable` false, the row has no
      // edit button, and deleting follows the same pattern.
      if (rights.changeable && rights.mayUpdate)
        card.actions.append({.name = RetailActions::kEdit, .icon = icons.edit, .tip = RetailTexts::kEditRetailRow,
                             .enabled = !rights.busy, .key = Qt::Key_F2});
      if (rights.changeable && rights.mayDelete)
        card.actions.append({.name = RetailActions::kDelete, .icon = icons.remove, .tip = RetailTexts::kDeleteRetailRow,
                             .enabled = !rights.busy, .key = Qt::Key_Delete});
      break;
    }
    case Kind::agent: {
      card.icon = icons.agent;
      card.lines = {{.text = RetailRows::agentPhoneLine(customer)},
                    CustomerPageRules::balanceLine(balance),
                    {.text = RetailRows::broughtCountLine(entry.brought.size()), .colour = kRetailGrey}};
      // `changeable` is not asked for agents, so the update and delete rights alone decide.
      if (rights.mayUpdate)
        card.actions.append({.name = RetailActions::kEdit, .icon = icons.edit, .tip = RetailTexts::kEditAgentRow,
                             .enabled = !rights.busy, .key = Qt::Key_F2});
      if (rights.mayDelete)
        card.actions.append({.name = RetailActions::kDelete, .icon = icons.remove, .tip = RetailTexts::kDeleteAgentRow,
                             .enabled = !rights.busy, .key = Qt::Key_Delete});
      // This action is added whatever the rights and must stay the last one, because the code
      // after the switch inserts open at size - 1. With edit, delete and fold there, open goes to
      // index 2 and fold moves to 3; with fold alone, open goes to 0.
      card.actions.append({.name = RetailActions::kFold,
                           .icon = entry.expanded ? icons.fold : icons.unfold,
                           .tip = entry.expanded ? RetailTexts::kHideCustomers : RetailTexts::kShowCustomers,
                           .key = Qt::Key_Plus});
      break;
    }
    case Kind::brought:
      card.icon = icons.brought;
      // An invalid colour replaces the accent background set above. The row has a single line,
      // which takes the balance as well, and open is its only action.
      card.iconBackground = QColor();
      card.lines = {RetailRows::broughtCustomerLine(customer, balance)};
      break;
  }
  // An agent opens from its card; its fold button is its last action.
  if (entry.kind == Kind::agent) card.actions.insert(card.actions.size() - 1, open);
  else card.actions.append(open);
  return card;
}

}  // namespace RetailCards
