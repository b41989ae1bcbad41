/*
 * Names a payment's method, applies a change of method and checks the typed amount, all on plain
 * values and with exact comparison of the method strings.
 */
#include "ui/kit/payment_row.h"

#include "base/number_text.h"

#include <QStringList>

namespace PaymentRowRules {

QString methodLabel(const PaymentRow& row) {
  const QString bank = row.bankName.value_or(QString());
  if (row.method == QStringLiteral("cash")) return QStringLiteral("Cash");
  if (row.method == QStringLiteral("cheque")) {
    QStringList parts;
    if (!bank.isEmpty()) parts << bank;
    // A number of spaces only is left out, so the label has no lone "#".
    if (const QString number = row.chequeText.trimmed(); !number.isEmpty()) parts << QLatin1Char('#') + number;
    return parts.isEmpty() ? QStringLiteral("Cheque") : QStringLiteral("Cheque \u00B7 ") + parts.join(QLatin1Char(' '));
  }
  // Any method other than cash and cheque ends up here.
  return bank.isEmpty() ? QStringLiteral("Bank") : bank;
}

void chooseMethod(PaymentRow& row, const QString& method) {
  row.method = method;
  // Clearing keeps details of an earlier bank or cheque choice from staying on a cash payment.
  if (method == QStringLiteral("cash")) {
    row.bankName.reset();
    row.chequeText.clear();
  }
}

bool asksForBank(const QString& method) { return method == QStringLiteral("bank") || method == QStringLiteral("cheque"); }

std::optional<QString> amountRefusal(const QString& amountText, double pendingBalance) {
  const double amount = parseTypedNumber(amountText).value_or(0);
  // Unreadable text counts as 0 and is refused here; the negated test also refuses a NaN.
  if (!(amount > 0)) return QStringLiteral("Enter a valid payment amount");
  // With 500 pending, 500 passes and 500.01 is refused; a zero or negative balance sets no upper
  // limit.
  if (pendingBalance > 0 && amount > pendingBalance)
    return QStringLiteral("Amount exceeds pending balance (") + numberTextFixed2(pendingBalance) + QLatin1Char(')');
  return std::nullopt;
}

}  // namespace PaymentRowRules
