#pragma once

// The receipt button of a sale card: "Receipt" or "Out Pass" (with the driver and vehicle asked
// first), the document drawn from the sale and the current settings, a last look with Save and
// Cancel, and the JPEG saved where the user chooses; "Receipt saved to file" or "Unable to save
// Receipt" after a Save, nothing after a Cancel. Nothing of it is stored.

#ifndef Q_MOC_RUN
#include "async/task.h"
#endif
#include "documents/sale_receipt.h"
#include "ui/kit/page_services.h"

class QWidget;

struct SaleReceiptSource {
  Sale sale;
  // The stored lines of a saved sale, or lines made from the card's rows.
  QList<SaleLine> lines;
  // The customer's name the card shows, and the date it shows.
  QString customerName;
  DateTime date;
};

// What the receipt prints besides the sale: the stored customer's phone (the sale's own name and
// phone for a customer not stored), the customer's balance now, the settings' registration
// number, business name and stamp, and the Urdu fonts.
SaleReceiptInput saleReceiptInput(AppState& state, const SaleReceiptSource& source);

// The whole flow; `owner` parents its dialogs, and when it goes the flow ends silently.
Task<> offerSaleReceipt(QWidget* owner, PageServices services, SaleReceiptSource source);
