#pragma once

// The receipt button of a purchase row: "Receipt" or "Out Pass" (with the driver and vehicle
// asked first) for that one row, the document drawn from the row as it stands on the screen, a
// last look with Save and Cancel, and the JPEG saved where the user chooses; "Receipt saved to
// file" or "Unable to save receipt" ("Out Pass saved to file", "Unable to save out pass") after a
// Save, nothing after a Cancel. Nothing of it is stored.

#ifndef Q_MOC_RUN
#include "async/task.h"
#endif
#include "documents/purchase_receipt.h"
#include "ui/kit/page_services.h"

class QWidget;

// What the receipt prints besides the row: the stored party's phone (none when the purchase
// names no live party) and the party's pending balance now, and the business's branding.
PurchaseReceiptInput purchaseReceiptInput(AppState& state, const Purchase& purchase, const PurchaseLine& line);

// The whole flow for the row `line` of `purchase`; `owner` parents its dialogs, and when it goes
// the flow ends silently.
Task<> offerPurchaseReceipt(QWidget* owner, PageServices services, Purchase purchase, PurchaseLine line);
