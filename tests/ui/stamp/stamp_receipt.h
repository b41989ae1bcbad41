#pragma once

// A receipt of a small cash sale drawn with the state's current settings (its stamp included),
// and a count of the pixels in a stamp's red ink, to tell a receipt with the stamp from one
// without.

#include "documents/receipt_painter.h"
#include "documents/sale_receipt.h"
#include "state/app_state.h"
#include "ui/kit/receipt_flow.h"
#include "ui/sales/sale_receipt_flow.h"

#include <QImage>

inline SaleReceiptInput stampReceiptInput(AppState& state) {
  Sale sale = Sale::create();
  sale.receiptNo = 7;
  sale.date = Clock::now();
  sale.customerName = QStringLiteral("Walk-in");
  SaleLine line = SaleLine::create();
  line.itemName = QStringLiteral("Sugar 50kg");
  line.quantity = 2;
  line.rate = 4300;
  line.isSaved = true;
  sale.lines = {line};
  return saleReceiptInput(state, {.sale = sale, .lines = sale.lines, .customerName = sale.customerName,
                                  .date = sale.date});
}

inline QImage renderStampReceipt(const SaleReceiptInput& input) {
  return renderReceipt(SaleReceipts::document(input));
}

// Pixels close to the red ink (0xC62828).
inline int redInkPixels(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (qRed(row[x]) > 150 && qGreen(row[x]) < 100 && qBlue(row[x]) < 100) ++count;
  }
  return count;
}
