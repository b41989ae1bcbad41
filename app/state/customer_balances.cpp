#include "state/customer_balances.h"

#include "domain/tax_utils.h"
#include "records/review_status.h"
#include "state/held_records.h"

#include <QSet>
#include <numeric>

namespace {

const QString kRetail = QStringLiteral("RETAIL");

}  // namespace

QString CustomerBalances::balanceKeyOf(const std::optional<QString>& customerId) {
  return (!customerId || customerId->isEmpty()) ? kRetail : *customerId;
}

bool CustomerBalances::counts(const Sale& sale) { return !sale.deleted && !isPendingDelete(sale.reviewStatus); }

bool CustomerBalances::counts(const CustomerPayment& payment) {
  return !payment.deleted && !isPendingDelete(payment.reviewStatus);
}

double CustomerBalances::debitOf(const Sale& sale) {
  double debit = 0;
  for (const SaleLine& line : sale.lines)
    if (!line.deleted && line.isLoan) debit += line.quantity * line.rate + TaxUtils::lineTaxAmount(line);
  return debit;
}

double CustomerBalances::creditOf(const Sale& sale) {
  // A payment made with a sale counts with its sale; its own review state is not looked at.
  double credit = 0;
  for (const CustomerPayment& payment : sale.payments)
    if (!payment.deleted) credit += payment.amount;
  return credit;
}

bool CustomerBalances::customerPendingDelete(const QString& customerId) const {
  // Asked at every save of a sale: the status is looked at first, so a shop of thousands of
  // customers, hardly any pending delete, compares almost no ids.
  for (const Customer& customer : customers_)
    if (isPendingDelete(customer.reviewStatus) && customer.customerId == customerId) return true;
  return false;
}

QHash<QString, double> CustomerBalances::all() const {
  QSet<QString> pendingDelete;
  for (const Customer& customer : customers_)
    if (isPendingDelete(customer.reviewStatus)) pendingDelete.insert(customer.customerId);
  QHash<QString, double> balances;
  for (const Sale& sale : sales_) {
    if (!counts(sale)) continue;
    const QString key = balanceKeyOf(sale.customerId);
    if (pendingDelete.contains(key)) continue;
    balances[key] += debitOf(sale) - creditOf(sale);
  }
  for (const CustomerPayment& payment : payments_) {
    if (!counts(payment)) continue;
    const QString key = balanceKeyOf(payment.customerId);
    if (!pendingDelete.contains(key)) balances[key] -= payment.amount;
  }
  return balances;
}

bool CustomerBalances::belongsTo(const std::optional<QString>& customerId, const QString& key) {
  if (!customerId || customerId->isEmpty()) return key == kRetail;
  return sameText(*customerId, key);
}

double CustomerBalances::ofWith(const QString& customerId, qsizetype position, const Sale* sale) const {
  HeldPositions everySale(sales_.size());
  std::iota(everySale.begin(), everySale.end(), qsizetype(0));
  HeldPositions everyPayment(payments_.size());
  std::iota(everyPayment.begin(), everyPayment.end(), qsizetype(0));
  return ofWith(customerId, everySale, everyPayment, position, sale);
}

double CustomerBalances::ofWith(const QString& customerId, const HeldPositions& salePositions,
                                const HeldPositions& paymentPositions, qsizetype position, const Sale* sale) const {
  const QString id = customerId.trimmed();
  if (id.isEmpty()) return 0;
  // The walk-in customer has no record, so it can never be pending delete.
  if (id != kRetail && customerPendingDelete(id)) return 0;
  const auto saleBalance = [&](const Sale& s) {
    return counts(s) && belongsTo(s.customerId, id) ? debitOf(s) - creditOf(s) : 0.0;
  };
  // Summed in list order, the sale being saved in its place, so the total is the same to the
  // last bit as a sum over the whole list.
  double balance = 0;
  const bool replaces = sale && position >= 0;
  bool saleCounted = !sale;
  for (const qsizetype i : salePositions) {
    if (replaces && !saleCounted && position <= i) {
      balance += saleBalance(*sale);
      saleCounted = true;
      if (i == position) continue;
    }
    balance += saleBalance(sales_.at(i));
  }
  if (!saleCounted) balance += saleBalance(*sale);
  for (const qsizetype i : paymentPositions) {
    const CustomerPayment& payment = payments_.at(i);
    if (counts(payment) && belongsTo(payment.customerId, id)) balance -= payment.amount;
  }
  return balance;
}
