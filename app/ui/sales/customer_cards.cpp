/*
 * Builds the list card of a customer from the record, the balance and the user's rights.
 * CustomerCardIcons::make prepares the icons and actions once, and cardOf takes that set by
 * reference, so a long list need not make them again for each card. The phone and balance lines
 * and the search keys come from CustomerPageRules.
 */
#include "ui/sales/customer_cards.h"

#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/sales/customer_page_rules.h"
#include "ui/sales/sale_texts.h"

namespace {

constexpr int kCustomerIconSize = 22;
// Blue marks the person and editing, red deleting, and grey opening.
const QColor kCustomerBlue(theme_colors::kBlue800);
const QColor kCustomerRed(theme_colors::kRed800);
const QColor kCustomerGrey(theme_colors::kMutedText);

}  // namespace

CustomerCardIcons CustomerCardIcons::make() {
  // Designated initialisers must follow the order in which the fields are declared, so reordering
  // the struct means reordering this too.
  return {.person = Icons::icon(QStringLiteral("person"), kCustomerBlue, kCustomerIconSize),
          .actions = {.edit = {.name = CustomerActions::kEdit,
                               .icon = Icons::icon(QStringLiteral("edit"), kCustomerBlue, kCustomerIconSize),
                               .tip = SaleTexts::kEditCustomerTip},
                      .remove = {.name = CustomerActions::kDelete,
                                 .icon = Icons::icon(QStringLiteral("delete"), kCustomerRed, kCustomerIconSize),
                                 .tip = SaleTexts::kDeleteCustomerTip},
                      .open = {.name = CustomerActions::kOpen,
                               .icon = Icons::icon(QStringLiteral("arrow_forward"), kCustomerGrey, kCustomerIconSize),
                               .tip = SaleTexts::kOpenSalesTip},
                      .review = ReviewCardIcons::make(kCustomerIconSize)}};
}

namespace CustomerCards {

RecordCard cardOf(const Customer& customer, double balance, const CustomerCardRights& rights,
                  const CustomerCardIcons& icons) {
  // The phone line stands above the balance line, in the order given here.
  RecordCard card{.id = customer.customerId,
                  .icon = icons.person,
                  .iconBackground = QColor::fromRgb(theme_colors::kAccentContainer),
                  .title = customer.name,
                  .lines = {{.text = CustomerPageRules::phoneLine(customer)}, CustomerPageRules::balanceLine(balance)},
                  .primaryAction = CustomerActions::kOpen,
                  .searchKeys = CustomerPageRules::searchKeysOf(customer)};
  // Runs on the finished card, as it adds to it according to the review status and the rights.
  addListedRecordActions(card, customer.reviewStatus, rights, icons.actions);
  return card;
}

}  // namespace CustomerCards
