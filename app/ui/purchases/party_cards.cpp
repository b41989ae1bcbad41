/*
 * Turns a party into the card the list paints, from the record, its balance, the session's rights
 * and icons made beforehand. The page keeps one icon set and passes it to every cardOf call, so
 * building a card creates no icon of its own.
 */
#include "ui/purchases/party_cards.h"

#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/purchases/party_page_rules.h"
#include "ui/purchases/purchase_texts.h"

namespace {

constexpr int kPartyIconSize = 22;
const QColor kPartyBlue(theme_colors::kBlue800);
const QColor kPartyRed(theme_colors::kRed800);
const QColor kPartyGrey(theme_colors::kMutedText);

}  // namespace

PartyCardIcons PartyCardIcons::make() {
  // The action names are the strings PartyListPage::act compares, so an action added here needs a
  // branch there as well.
  return {.store = Icons::icon(QStringLiteral("storefront"), kPartyBlue, kPartyIconSize),
          .actions = {.edit = {.name = PartyActions::kEdit,
                               .icon = Icons::icon(QStringLiteral("edit"), kPartyBlue, kPartyIconSize),
                               .tip = PurchaseTexts::kEditPartyTip},
                      .remove = {.name = PartyActions::kDelete,
                                 .icon = Icons::icon(QStringLiteral("delete"), kPartyRed, kPartyIconSize),
                                 .tip = PurchaseTexts::kDeletePartyTip},
                      .open = {.name = PartyActions::kOpen,
                               .icon = Icons::icon(QStringLiteral("arrow_forward"), kPartyGrey, kPartyIconSize),
                               .tip = PurchaseTexts::kOpenPurchasesTip},
                      .review = ReviewCardIcons::make(kPartyIconSize)}};
}

namespace PartyCards {

RecordCard cardOf(const Party& party, double balance, const PartyCardRights& rights, const PartyCardIcons& icons) {
  // Designated initialisers must follow the order in which RecordCard declares its fields.
  RecordCard card{.id = party.partyId,
                  .icon = icons.store,
                  .iconBackground = QColor::fromRgb(theme_colors::kAccentContainer),
                  .title = party.name,
                  .lines = {{.text = PartyPageRules::phoneLine(party)}, PartyPageRules::balanceLine(balance)},
                  .primaryAction = PartyActions::kOpen,
                  .searchKeys = PartyPageRules::searchKeysOf(party)};
  // The review status and the rights are applied here, on top of the finished card; opening is
  // already set as the primary action, whatever the rights are.
  addListedRecordActions(card, party.reviewStatus, rights, icons.actions);
  return card;
}

}  // namespace PartyCards
