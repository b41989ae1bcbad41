/*
 * Turns a customer, a balance or a list of sales into the text, colour or choice the customer list
 * needs, as plain functions that keep no state between calls. The search works as a pair: the
 * typed text and the customer's keys are both lower-cased, so matching ignores case. The sale
 * lookup and the add check answer with an empty optional when there is nothing to report.
 */
#include "ui/sales/customer_page_rules.h"

#include "base/number_text.h"
#include "ui/kit/theme_colors.h"
#include "ui/sales/sale_texts.h"

namespace CustomerPageRules {

namespace {

// Red for what the customer owes, green for none or a credit: dark enough for small text on
// white and on the review tints.
const QColor kOwedRed(theme_colors::kRed800);
const QColor kSettledGreen(theme_colors::kGreen800);

QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

}  // namespace

QString searchQuery(const QString& typed) { return typed.trimmed().toLower(); }

QStringList searchKeysOf(const Customer& customer) { return {customer.name.toLower(), customer.phone.toLower()}; }

QString phoneLine(const Customer& customer) {
  return customer.phone.isEmpty() ? SaleTexts::kNoPhone : SaleTexts::kPhonePrefix + customer.phone;
}

CardText balanceLine(double balance) {
  if (balance == 0) return {.text = SaleTexts::kNoPendingBalance, .colour = kSettledGreen};
  return {.text = SaleTexts::kBalancePrefix + numberTextFixed2(balance), .colour = balance > 0 ? kOwedRed : kSettledGreen};
}

std::optional<Sale> latestSaleOf(const QList<Sale>& sales, const QString& customerId) {
  const Sale* latest = nullptr;
  // The strict comparison keeps the first of equal numbers: receipts 7, 9, 9 give the first 9. A
  // sale without a customer id compares as an empty string.
  for (const Sale& sale : sales)
    if (!sale.deleted && sale.customerId.value_or(QString()) == customerId &&
        (!latest || sale.receiptNo > latest->receiptNo))
      latest = &sale;
  if (!latest) return std::nullopt;
  return *latest;
}

bool remembersTab(bool mayCreateSales, bool mayUpdateSales) { return mayCreateSales || mayUpdateSales; }

std::optional<QString> addCustomerRefusal(const QString& typedName, bool nameExists) {
  // The blank check comes first, so a name of spaces asks for a name whatever nameExists says.
  if (typedName.trimmed().isEmpty()) return SaleTexts::kEnterCustomerName;
  if (nameExists) return SaleTexts::kCustomerAlreadyExists;
  return std::nullopt;
}

QString deleteQuestion(const QString& name) {
  return QStringLiteral("Delete ") + quoted(name) + QStringLiteral(" and all its sales/payments?");
}

QString deletedMessage(const QString& name) { return QStringLiteral("Customer ") + quoted(name) + QStringLiteral(" deleted"); }

}  // namespace CustomerPageRules
