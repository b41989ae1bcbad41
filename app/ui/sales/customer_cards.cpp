#include "ui/sales/customer_cards.h"

#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/sales/customer_page_rules.h"
#include "ui/sales/sale_texts.h"

namespace {

constexpr int kCustomerIconSize = 22;
const QColor kCustomerBlue(theme_colors::kBlue800);
const QColor kCustomerRed(theme_colors::kRed800);
const QColor kCustomerGrey(theme_colors::kMutedText);

}  // namespace

CustomerCardIcons CustomerCardIcons::make() {
  return {.person = Icons::icon(QStringLiteral("person"), kCustomerBlue, kCustomerIconSize),
          .edit = Icons::icon(QStringLiteral("edit"), kCustomerBlue, kCustomerIconSize),
          .remove = Icons::icon(QStringLiteral("delete"), kCustomerRed, kCustomerIconSize),
          .open = Icons::icon(QStringLiteral("arrow_forward"), kCustomerGrey, kCustomerIconSize),
          .review = ReviewCardIcons::make(kCustomerIconSize)};
}

namespace CustomerCards {

RecordCard cardOf(const Customer& customer, double balance, const CustomerCardRights& rights,
                  const CustomerCardIcons& icons) {
  RecordCard card{.id = customer.customerId,
                  .icon = icons.person,
                  .iconBackground = QColor::fromRgb(theme_colors::kAccentContainer),
                  .title = customer.name,
                  .lines = {{.text = CustomerPageRules::phoneLine(customer)}, CustomerPageRules::balanceLine(balance)},
                  .primaryAction = CustomerActions::kOpen,
                  .searchKeys = CustomerPageRules::searchKeysOf(customer)};
  addReviewParts(card, rights.underReview ? customer.reviewStatus : 0, rights.staffSession, rights.deciding,
                 icons.review);
  if (!rights.underReview && rights.changeable && rights.mayUpdate)
    card.actions.append({.name = CustomerActions::kEdit,
                         .icon = icons.edit,
                         .tip = SaleTexts::kEditCustomerTip,
                         .enabled = !rights.busy,
                         .key = Qt::Key_F2});
  if (!rights.underReview && rights.changeable && rights.mayDelete)
    card.actions.append({.name = CustomerActions::kDelete,
                         .icon = icons.remove,
                         .tip = SaleTexts::kDeleteCustomerTip,
                         .enabled = !rights.busy,
                         .key = Qt::Key_Delete});
  card.actions.append({.name = CustomerActions::kOpen, .icon = icons.open, .tip = SaleTexts::kOpenSalesTip});
  return card;
}

}  // namespace CustomerCards
