/*
 * Carries a customer payment between its stored form and the row the sale form edits. Reading
 * splits the stored method text into separate fields; saving lays the row's values over a copy of
 * the holder's base payment, so whatever the row does not carry survives an edit. Run saveRefusal
 * before paymentOf, which does not check the amount itself. Nothing here writes to storage.
 */
#include "ui/sales/customer_payment_rules.h"

#include "base/number_text.h"

namespace {

QString paymentKindName(CustomerPaymentMethod::Kind kind) {
  switch (kind) {
    case CustomerPaymentMethod::Kind::cash:
      return QStringLiteral("cash");
    case CustomerPaymentMethod::Kind::bank:
      return QStringLiteral("bank");
    case CustomerPaymentMethod::Kind::cheque:
      return QStringLiteral("cheque");
  }
  return QStringLiteral("cash");
}

CustomerPaymentMethod::Kind paymentKindOf(const QString& name) {
  if (name == QStringLiteral("bank")) return CustomerPaymentMethod::Kind::bank;
  if (name == QStringLiteral("cheque")) return CustomerPaymentMethod::Kind::cheque;
  // An unknown or empty name counts as cash.
  return CustomerPaymentMethod::Kind::cash;
}

}  // namespace

namespace CustomerPaymentRules {

PaymentRow rowOf(const CustomerPayment& payment) {
  const CustomerPaymentMethod method = CustomerPaymentMethod::read(payment.method);
  return PaymentRow{.date = payment.date,
                    .amountText = numberTextFixed2(payment.amount),
                    .method = paymentKindName(method.kind),
                    .bankName = method.bankName,
                    .chequeText = method.chequeNumber.value_or(QString()),
                    .isSaved = true,
                    .paymentId = payment.paymentId};
}

CustomerPaymentRowPtr editRow(const CustomerPayment& payment) {
  auto holder = std::make_shared<CustomerPaymentRowHolder>(CustomerPaymentRowHolder{.row = rowOf(payment), .base = payment});
  // rowOf marks the row as saved, which locks it, so it is unlocked here. Its payment id stays,
  // and saveRefusal knows an edit by it.
  holder->row.isSaved = false;
  return holder;
}

CustomerPaymentRowPtr newRow(const DateTime& now) {
  // The fresh id stays in the base only. The row's own paymentId is left unset, so the pending
  // balance caps the amount: with 500 owed, a new 600 is refused while an edit to 600 is not.
  CustomerPayment base = CustomerPayment::create();
  base.date = now;
  return std::make_shared<CustomerPaymentRowHolder>(
      CustomerPaymentRowHolder{.row = PaymentRow{.date = now}, .base = std::move(base)});
}

std::optional<QString> saveRefusal(const PaymentRow& row, double pendingBalance) {
  // An edit of a stored payment may raise it above what is owed now: the payment itself was
  // already taken off the balance.
  return PaymentRowRules::amountRefusal(row.amountText, row.paymentId ? 0 : pendingBalance);
}

CustomerPayment paymentOf(const CustomerPaymentRowHolder& holder, const QString& customerName, const QString& scope) {
  const PaymentRow& row = holder.row;
  CustomerPayment payment = holder.base;
  payment.customerName = customerName;
  payment.customerId = scope;
  payment.date = row.date;
  // Text that is no number would become 0 here.
  payment.amount = parseTypedNumber(row.amountText).value_or(0);
  // A cheque number of spaces alone is stored as none.
  const QString cheque = row.chequeText.trimmed();
  payment.method = CustomerPaymentMethod{.kind = paymentKindOf(row.method),
                                         .bankName = row.bankName,
                                         .chequeNumber = cheque.isEmpty() ? std::nullopt : std::optional(cheque)}
                       .text();
  payment.updatedAt = DateTime::now();
  return payment;
}

QString methodLabel(const QString& methodText) {
  // A blank payment carries the text through rowOf, so it is read just as a stored payment's
  // method is.
  CustomerPayment payment;
  payment.method = methodText;
  return PaymentRowRules::methodLabel(rowOf(payment));
}

}  // namespace CustomerPaymentRules
