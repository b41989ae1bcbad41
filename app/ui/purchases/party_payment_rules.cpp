/*
 * Converts between stored payments and editable rows, and refuses a new row when nothing is owed.
 */
#include "ui/purchases/party_payment_rules.h"

#include "base/number_text.h"

namespace PartyPaymentRules {

// A missing cheque number becomes empty text, which paymentOf turns back into no number.
PaymentRow rowOf(const Payment& payment) {
  return PaymentRow{.date = payment.date,
                    .amountText = payment.amount == 0 ? QString() : numberTextFixed2(payment.amount),
                    .method = paymentTypeName(payment.type),
                    .bankName = payment.bankName,
                    .chequeText = payment.chequeNumber.value_or(QString()),
                    .receiptNo = payment.receiptNo,
                    .isSaved = true,
                    .paymentId = payment.paymentId};
}

std::optional<QString> addRefusal(double pendingBalance) {
  // A balance that is not a number fails this comparison and is refused as well.
  if (pendingBalance > 0) return std::nullopt;
  return QStringLiteral("There is no pending payment.");
}

Payment paymentOf(const PaymentRow& row, const Party& party, const QString& newId) {
  // A cheque field holding only spaces is stored as no cheque number. An amount that cannot be
  // read is passed on as 0.
  const QString cheque = row.chequeText.trimmed();
  return Payment::create(row.receiptNo, row.date, party.name, party.partyId, party.phone,
                         parseTypedNumber(row.amountText).value_or(0), paymentTypeFromName(row.method), row.bankName,
                         cheque.isEmpty() ? std::nullopt : std::optional<QString>(cheque),
                         row.paymentId.value_or(newId));
}

}  // namespace PartyPaymentRules
