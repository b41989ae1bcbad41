#include "state/customer_balances.h"

#include "domain/tax_utils.h"
#include "records/review_status.h"
#include "state/held_records.h"

#include <QSet>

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
  for (const Customer& customer : customers_)
    if (customer.customerId == customerId && isPendingDelete(customer.reviewStatus)) return true;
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
  const QString id = customerId.trimmed();
  if (id.isEmpty()) return 0;
  // The walk-in customer has no record, so it can never be pending delete.
  if (id != kRetail && customerPendingDelete(id)) return 0;
  const auto saleBalance = [&](const Sale& s) {
    return counts(s) && belongsTo(s.customerId, id) ? debitOf(s) - creditOf(s) : 0.0;
  };
  double balance = 0;
  for (qsizetype i = 0; i < sales_.size(); ++i) balance += saleBalance(i == position && sale ? *sale : sales_[i]);
  if (position < 0 && sale) balance += saleBalance(*sale);
  for (const CustomerPayment& payment : payments_)
    if (counts(payment) && belongsTo(payment.customerId, id)) balance -= payment.amount;
  return balance;
}
