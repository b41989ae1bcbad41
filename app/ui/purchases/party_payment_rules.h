#pragma once

// A payment row of the purchase sheet, without widgets: the row of a stored payment, the check
// before a row is added, and the Payment a tick stores (the row itself, its method label and the
// amount check are every payment card's: ui/kit/payment_row.h). A tick stores the row under its
// own payment id whenever it has one, so ticking a row again after unlocking it replaces the
// stored payment instead of adding a second one.

#include "records/party.h"
#include "records/payment.h"
#include "ui/kit/payment_row.h"

#include <QString>
#include <optional>

namespace PartyPaymentRules {

// The row of a stored payment: locked, its amount with two decimals (empty at 0).
PaymentRow rowOf(const Payment& payment);
// "There is no pending payment." while nothing is owed to the party.
std::optional<QString> addRefusal(double pendingBalance);
// The payment a tick stores: under the row's payment id, or `newId` for a row never stored.
Payment paymentOf(const PaymentRow& row, const Party& party, const QString& newId);

}  // namespace PartyPaymentRules
