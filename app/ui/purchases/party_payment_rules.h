#pragma once

// A payment row of the purchase sheet, without widgets: the row as typed, the label of a stored
// row's method, the checks before a payment is stored, and the Payment a tick stores. A tick
// stores the row under its own payment id whenever it has one, so ticking a row again after
// unlocking it replaces the stored payment instead of adding a second one.

#include "base/date_time.h"
#include "records/party.h"
#include "records/payment.h"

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

namespace PartyPaymentRules {

// The row of a stored payment: locked, its amount with two decimals (empty at 0).
PaymentRow rowOf(const Payment& payment);
// "Cash"; "Cheque · Meezan Bank #123" (the present parts), or "Cheque"; else the bank, or "Bank".
QString methodLabel(const PaymentRow& row);
// Choosing a method: cash clears the bank and the cheque number; bank and cheque keep both.
void chooseMethod(PaymentRow& row, const QString& method);
// Whether the bank list opens at once for this method.
bool asksForBank(const QString& method);

// "There is no pending payment." while nothing is owed to the party.
std::optional<QString> addRefusal(double pendingBalance);
// The refusal of a tick for the typed amount: not a positive number, or above a positive balance.
std::optional<QString> amountRefusal(const QString& amountText, double pendingBalance);
// The payment a tick stores: under the row's payment id, or `newId` for a row never stored.
Payment paymentOf(const PaymentRow& row, const Party& party, const QString& newId);

}  // namespace PartyPaymentRules
