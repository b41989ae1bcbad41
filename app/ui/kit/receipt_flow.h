#pragma once

// The steps every receipt shares, from the choice to the saved file:
//   - chooseReceiptKind: "Receipt" or "Out Pass" (with the driver and vehicle asked next);
//     nothing when the user cancels either dialog;
//   - previewAndSaveReceipt: the document drawn, a last look with Save and Cancel, the JPEG saved
//     where the user chooses, then the saved or failed message (nothing after a Cancel);
//   - receiptBranding: the business's name, stamp and Urdu fonts from the settings now.
// `owner` parents the dialogs; when it goes, the flow ends silently.

#ifndef Q_MOC_RUN
#include "async/task.h"
#endif
#include "documents/receipt_branding.h"
#include "documents/receipt_document.h"
#include "ui/kit/page_services.h"

#include <QString>
#include <optional>

class QWidget;

struct ReceiptChoice {
  bool outPass = false;
  QString driverName;
  QString vehicleNumber;
};

struct ReceiptMessages {
  QString saved;
  QString failed;
};

Task<std::optional<ReceiptChoice>> chooseReceiptKind(QWidget* owner, DialogPresenter& dialogs, QString choicesText);
Task<> previewAndSaveReceipt(QWidget* owner, PageServices services, ReceiptDocument document, QString label,
                             ReceiptMessages messages);
ReceiptBranding receiptBranding(AppState& state);
