#include "ui/purchases/party_payment_rules.h"

#include "base/number_text.h"

#include <QStringList>
#include <cmath>

namespace PartyPaymentRules {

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

QString methodLabel(const PaymentRow& row) {
  const QString bank = row.bankName.value_or(QString());
  if (row.method == QStringLiteral("cash")) return QStringLiteral("Cash");
  if (row.method == QStringLiteral("cheque")) {
    QStringList parts;
    if (!bank.isEmpty()) parts << bank;
    if (const QString number = row.chequeText.trimmed(); !number.isEmpty()) parts << QLatin1Char('#') + number;
    return parts.isEmpty() ? QStringLiteral("Cheque") : QStringLiteral("Cheque \u00B7 ") + parts.join(QLatin1Char(' '));
  }
  return bank.isEmpty() ? QStringLiteral("Bank") : bank;
}

void chooseMethod(PaymentRow& row, const QString& method) {
  row.method = method;
  if (method == QStringLiteral("cash")) {
    row.bankName.reset();
    row.chequeText.clear();
  }
}

bool asksForBank(const QString& method) { return method == QStringLiteral("bank") || method == QStringLiteral("cheque"); }

std::optional<QString> addRefusal(double pendingBalance) {
  if (pendingBalance > 0) return std::nullopt;
  return QStringLiteral("There is no pending payment.");
}

std::optional<QString> amountRefusal(const QString& amountText, double pendingBalance) {
  const double amount = parseTypedNumber(amountText).value_or(0);
  if (!(amount > 0)) return QStringLiteral("Enter a valid payment amount");
  if (pendingBalance > 0 && amount > pendingBalance)
    return QStringLiteral("Amount exceeds pending balance (") + numberTextFixed2(pendingBalance) + QLatin1Char(')');
  return std::nullopt;
}

Payment paymentOf(const PaymentRow& row, const Party& party, const QString& newId) {
  const QString cheque = row.chequeText.trimmed();
  return Payment::create(row.receiptNo, row.date, party.name, party.partyId, party.phone,
                         parseTypedNumber(row.amountText).value_or(0), paymentTypeFromName(row.method), row.bankName,
                         cheque.isEmpty() ? std::nullopt : std::optional<QString>(cheque),
                         row.paymentId.value_or(newId));
}

}  // namespace PartyPaymentRules
