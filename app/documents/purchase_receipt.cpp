/*
 * Fills a receipt document from one purchase row: branding first, then the receipt's own texts,
 * then the out pass's changes if one is wanted, and last the balance, the table and the paid
 * amount.
 */
#include "documents/purchase_receipt.h"

#include "base/formatting.h"
#include "base/number_text.h"

#include <algorithm>

namespace {

constexpr unsigned int kPurchaseReceiptBlue = 0xFF1565C0;

}  // namespace

namespace PurchaseReceipts {

ReceiptDocument document(const PurchaseReceiptInput& input) {
  const PurchaseLine& line = input.line;
  ReceiptDocument doc;
  applyBranding(doc, input.branding);
  doc.heading = QStringLiteral("Purchase\nReceipt");
  doc.accent = kPurchaseReceiptBlue;
  doc.footer = QStringLiteral("Thank you!");
  // Must follow the heading, accent and footer set above, since it overwrites all three for an out
  // pass.
  if (input.outPass) makeOutPass(doc, input.driverName, input.vehicleNumber);
  doc.headingLines << QStringLiteral("Receipt #: ") + QString::number(input.purchase.receiptNo)
                   << QStringLiteral("Date: ") + formatDate(input.date);
  doc.partyName = input.purchase.partyName;
  if (const QString phone = input.phone.trimmed(); !phone.isEmpty()) doc.phoneLine = QStringLiteral("Phone: ") + phone;
  doc.balanceCaption = QStringLiteral("Pending Balance");
  doc.balanceText =
      input.pendingBalance == 0 ? QStringLiteral("No pending balance") : numberTextFixed2(input.pendingBalance);
  // Only a balance above zero counts as owed; a negative one is still printed as a figure, but in
  // the settled colour.
  doc.balanceOwed = input.pendingBalance > 0;
  doc.settledColour = kPurchaseReceiptBlue;
  doc.columns = {{QStringLiteral("Product"), 1.1}, {QStringLiteral("Category"), 1.2}, {QStringLiteral("Qty"), 0.65},
                 {QStringLiteral("Rate"), 0.75},   {QStringLiteral("Total"), 0.8}};
  doc.rows.append({line.product.trimmed().isEmpty() ? QStringLiteral("New Item") : line.product.trimmed(),
                   line.category, numberTextFixed2(line.quantity), numberTextFixed2(line.price),
                   numberTextFixed2(line.total())});
  // What was paid for the row, never more than the row is worth and never below nothing.
  const double paid = std::clamp(line.paidAmount, 0.0, std::max(0.0, line.total()));
  // For a row worth 500, a paid amount of 700 gives 500 and -20 gives 0. A negative row total
  // gives 0 too, because the upper bound is itself held at zero.
  doc.totalText = QStringLiteral("Total Paid: ") + numberTextFixed2(paid);
  doc.fileBaseName = (input.outPass ? QStringLiteral("purchase_outpass_") : QStringLiteral("purchase_receipt_")) +
                     QString::number(input.purchase.receiptNo);
  return doc;
}

}  // namespace PurchaseReceipts
