#pragma once

// The steps every receipt shares, from the choice to the saved file:
//   - chooseReceiptKind: "Receipt" (`receiptLine` says which receipt) or "Out Pass" (with the
//     driver and vehicle asked next);
//     nothing when the user cancels either dialog;
//   - previewAndSaveReceipt: the stamp fetched when it is kept as an address, the document drawn,
//     a last look with Save and Cancel, the JPEG saved where the user chooses, then the saved or
//     failed message (nothing after a Cancel);
//   - receiptBranding: the business's name, stamp and Urdu fonts from the settings now.
// `owner` parents the dialogs; when it goes, the flow ends silently.

#ifndef Q_MOC_RUN
#include "async/task.h"
#endif
#include "documents/receipt_branding.h"
#include "documents/receipt_document.h"
#include "ui/kit/page_services.h"

#include <QImage>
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

Task<std::optional<ReceiptChoice>> chooseReceiptKind(QWidget* owner, DialogPresenter& dialogs, QString receiptLine);
Task<> previewAndSaveReceipt(QWidget* owner, PageServices services, ReceiptDocument document, QString label,
                             ReceiptMessages messages);
ReceiptBranding receiptBranding(AppState& state);

// The picture of a stamp kept as an address, fetched over the network (8 seconds at most); a
// null picture for any other source and when it cannot be fetched (its place stays empty).
Task<QImage> fetchedStamp(QString source, QWidget* owner);
