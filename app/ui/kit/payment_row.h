#pragma once

// A payment row as typed on a payment card, without widgets, the same on the sale form (a
// customer's payment) and on the purchase sheet (a payment to a party): the row, the label of a
// stored row's method, the choice of a method and the check of the typed amount.

#include "base/date_time.h"

#include <QString>
#include <cstdint>
#include <optional>

struct PaymentRow {
  DateTime date{};
  QString amountText{};
  // "cash", "bank" or "cheque".
  QString method = QStringLiteral("cash");
  std::optional<QString> bankName{};
  QString chequeText{};
  std::int64_t receiptNo = 0;
  bool isSaved = false;
  // The stored payment this row edits; none until it is first stored.
  std::optional<QString> paymentId{};
};

namespace PaymentRowRules {

// "Cash"; "Cheque · Meezan Bank #123" (the present parts), or "Cheque"; else the bank, or "Bank".
QString methodLabel(const PaymentRow& row);
// Choosing a method: cash clears the bank and the cheque number; bank and cheque keep both.
void chooseMethod(PaymentRow& row, const QString& method);
// Whether the bank list opens at once for this method.
bool asksForBank(const QString& method);
// The refusal of the typed amount: not a positive number, or above a positive balance.
std::optional<QString> amountRefusal(const QString& amountText, double pendingBalance);

}  // namespace PaymentRowRules
