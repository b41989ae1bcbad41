#pragma once

// The receipt and the out pass of one purchase row, as a ReceiptDocument: the row alone (never
// the whole purchase), the party's pending balance, the amount paid for the row ("Total Paid"),
// no tax marks, and the file's base name, the same for every row of one purchase.

#include "base/date_time.h"
#include "documents/receipt_branding.h"
#include "documents/receipt_document.h"
#include "records/purchase.h"

struct PurchaseReceiptInput {
  Purchase purchase;
  // The one row printed, as it stands on the screen (saved or not).
  PurchaseLine line;
  double pendingBalance = 0;
  // The stored party's phone (empty: none).
  QString phone;
  DateTime date;
  ReceiptBranding branding;
  bool outPass = false;
  QString driverName;
  QString vehicleNumber;
};

namespace PurchaseReceipts {

ReceiptDocument document(const PurchaseReceiptInput& input);

}  // namespace PurchaseReceipts
