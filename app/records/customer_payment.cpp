#include "records/customer_payment.h"

#include "base/ids.h"

#include <QStringList>

CustomerPayment CustomerPayment::create() {
  CustomerPayment payment;
  payment.paymentId = newId();
  payment.date = DateTime::now();
  payment.createdAt = DateTime::now();
  payment.updatedAt = DateTime::now();
  return payment;
}

const RecordSchema<CustomerPayment>& CustomerPayment::schema() {
  using P = CustomerPayment;
  static const auto s = RecordSchema<P>()
                            .field("amount", &P::amount, {.readDefault = 0.0, .required = true})
                            .field("createdAt", &P::createdAt)
                            .auditFields()
                            .field("customerId", &P::customerId)
                            .field("customerName", &P::customerName)
                            .field("date", &P::date)
                            .field("deleted", &P::deleted)
                            .field("deletedAt", &P::deletedAt)
                            .field("method", &P::method, {.readDefault = QStringLiteral("Cash")})
                            .field("paymentId", &P::paymentId, {.unique = true, .newIdWhenMissing = true})
                            .reviewFields()
                            .field("updatedAt", &P::updatedAt);
  return s;
}

CustomerPaymentMethod CustomerPaymentMethod::read(const QString& method) {
  if (method.compare(QLatin1String("cash"), Qt::CaseInsensitive) == 0) return {Kind::cash, std::nullopt, std::nullopt};
  if (method.startsWith(QLatin1String("cheque|"))) {
    const QStringList parts = method.split(QLatin1Char('|'));
    CustomerPaymentMethod cheque{Kind::cheque, std::nullopt, std::nullopt};
    if (parts.size() >= 2 && !parts[1].isEmpty()) cheque.bankName = parts[1];
    if (parts.size() >= 3 && !parts[2].isEmpty()) cheque.chequeNumber = parts[2];
    return cheque;
  }
  if (method == QLatin1String("bank")) return {Kind::bank, std::nullopt, std::nullopt};
  return {Kind::bank, method, std::nullopt};
}
