#pragma once

// A customer's separate payment as a row of the sale form, without widgets: the row of a stored
// payment, a new row, the checks before a Save, the payment a Save stores, and the method as a
// locked row shows it. The row's fields, its method choice and its label are every payment
// card's, the purchase sheet's too (ui/kit/payment_row.h).
//
// A Save stores the row under its own payment id, a new one as well as an edit: an edit replaces
// the stored payment in one write, so a refused edit leaves the payment as it was.

#include "base/date_time.h"
#include "records/customer_payment.h"
#include "ui/kit/payment_row.h"

#include <QString>
#include <memory>
#include <optional>

// A payment row being written or edited. The page keeps it by payment id while it is open, and
// the list shows it as an editor card; a stored payment that is not open is painted.
struct CustomerPaymentRowHolder {
  PaymentRow row{};
  // The stored payment the row edits; for a new row a fresh payment whose id the row will take.
  CustomerPayment base{};
  // A Save or Delete of this row is running.
  bool busy = false;
};
using CustomerPaymentRowPtr = std::shared_ptr<CustomerPaymentRowHolder>;

namespace CustomerPaymentRules {

// The row of a stored payment: saved (locked), its amount with two decimals, its method read back.
PaymentRow rowOf(const CustomerPayment& payment);
// A stored payment opened with Edit.
CustomerPaymentRowPtr editRow(const CustomerPayment& payment);
// A new row: dated `now`, cash, no amount, editable, under a fresh payment id.
CustomerPaymentRowPtr newRow(const DateTime& now);
// The refusal of a Save: an amount that is no number above 0, or a new payment above a positive
// pending balance. An edit of a stored payment has no cap.
std::optional<QString> saveRefusal(const PaymentRow& row, double pendingBalance);
// The payment a Save stores: the row's base with the row's date, amount and method, for the
// page's customer, under the base's payment id.
CustomerPayment paymentOf(const CustomerPaymentRowHolder& holder, const QString& customerName, const QString& scope);
// "Cash", "Meezan Bank", "Bank", "Cheque · Meezan Bank #501", "Cheque": a method text as a
// locked row shows it.
QString methodLabel(const QString& methodText);

}  // namespace CustomerPaymentRules
