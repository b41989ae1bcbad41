/*
 * Picks the walk-in sale to open on and turns the customers into a flat list of rows with their
 * ids, search keys and texts. entries builds each Entry with its kind, and id and searchKeys then
 * switch on that kind. Nothing is kept between calls, so which agents are unfolded comes in as an
 * argument.
 */
#include "ui/sales/retail_rows.h"

#include "base/number_text.h"
#include "ui/kit/theme_colors.h"
#include "ui/sales/customer_page_rules.h"
#include "ui/sales/retail_texts.h"
#include "ui/sales/sale_texts.h"

namespace RetailRows {

std::optional<Sale> latestWalkInSale(const QList<Sale>& sales) {
  const Sale* latest = nullptr;
  for (const Sale& sale : sales) {
    if (sale.deleted) continue;
    // An absent id becomes an empty one, so a single test covers both.
    const QString id = sale.customerId.value_or(QString());
    if (!id.isEmpty() && id != kWalkInId) continue;
    // The comparison is strict, so of receipts 7, 9, 9 the first 9 stays.
    if (!latest || sale.receiptNo > latest->receiptNo) latest = &sale;
  }
  if (!latest) return std::nullopt;
  return *latest;
}

Sale newSaleOf(const QString& customerId, const QString& name, const QString& phone, std::int64_t receiptNo) {
  Sale sale = Sale::create();
  sale.customerId = customerId;
  sale.customerName = name;
  sale.phone = phone;
  sale.date = DateTime::now();
  sale.receiptNo = receiptNo;
  return sale;
}

QString Entry::id() const {
  switch (kind) {
    case Kind::walkIn:
      return kWalkInId;
    case Kind::brought:
      // Holding both ids keeps a customer brought by two agents, or also listed as a retail row,
      // distinct: agent A1 and customer C7 give "brought:A1/C7".
      return QStringLiteral("brought:") + agent.customerId + QLatin1Char('/') + customer.customerId;
    default:
      return customer.customerId;
  }
}

QStringList Entry::searchKeys() const {
  switch (kind) {
    case Kind::walkIn:
      return {QStringLiteral("retail")};
    case Kind::brought:
      return CustomerPageRules::searchKeysOf(agent);
    default:
      return CustomerPageRules::searchKeysOf(customer);
  }
}

QList<Entry> entries(const QList<Customer>& retailRows, const std::function<QList<Customer>(const QString&)>& broughtBy,
                     const QSet<QString>& expandedAgents) {
  // A default Entry is the walk-in row, so the list has one row even without customers.
  QList<Entry> list{Entry{}};
  for (const Customer& row : retailRows) {
    // Calling an empty std::function would throw, so without one no row counts as an agent.
    QList<Customer> brought = broughtBy ? broughtBy(row.customerId) : QList<Customer>();
    if (brought.isEmpty()) {
      list.append({.kind = Kind::retail, .customer = row});
      continue;
    }
    const bool expanded = expandedAgents.contains(row.customerId);
    list.append({.kind = Kind::agent, .customer = row, .brought = brought, .expanded = expanded});
    if (!expanded) continue;
    // Iterating as const avoids detaching the list, whose data the agent's entry shares.
    for (const Customer& customer : std::as_const(brought))
      list.append({.kind = Kind::brought, .customer = customer, .agent = row});
  }
  return list;
}

QString retailPhoneLine(const Customer* customer) {
  if (!customer) return RetailTexts::kDefaultRetailRow;
  return CustomerPageRules::phoneLine(*customer);
}

QString agentPhoneLine(const Customer& agent) {
  return agent.phone.isEmpty() ? RetailTexts::kAgent : SaleTexts::kPhonePrefix + agent.phone;
}

QString broughtCountLine(qsizetype count) {
  return QString::number(count) + (count == 1 ? QStringLiteral(" customer") : QStringLiteral(" customers")) +
         QStringLiteral(" brought");
}

CardText broughtCustomerLine(const Customer& customer, double balance) {
  const QColor grey = QColor::fromRgb(theme_colors::kMutedText);
  // Only a positive balance is red; a negative one is shown in grey.
  if (balance != 0)
    return {.text = SaleTexts::kBalancePrefix + numberTextFixed2(balance),
            .colour = balance > 0 ? QColor::fromRgb(theme_colors::kRed700) : grey};
  if (!customer.phone.isEmpty()) return {.text = SaleTexts::kPhonePrefix + customer.phone, .colour = grey};
  return {.text = SaleTexts::kNoPendingBalance, .colour = grey};
}

}  // namespace RetailRows
