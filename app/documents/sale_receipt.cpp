/*
 * Builds the ReceiptDocument for one sale from the values in its input, drawing nothing itself.
 * Lines marked deleted are dropped first, and the columns, rows, total, tax flag and credit flag
 * all come from the lines that remain. One tax decision, taken once for the whole receipt, keeps
 * the column list, the row cells and the total in step. The receipt and the out pass share this
 * path and differ by makeOutPass and the prefix of the file name.
 */
#include "documents/sale_receipt.h"

#include "base/formatting.h"
#include "base/number_text.h"
#include "domain/tax_utils.h"

#include <algorithm>

namespace {

// The receipt's colour: deep orange.
constexpr unsigned int kSaleReceiptAccent = 0xFFFF5722;

}  // namespace

namespace SaleReceipts {

ReceiptDocument document(const SaleReceiptInput& input) {
  QList<SaleLine> lines;
  for (const SaleLine& line : input.lines)
    if (!line.deleted) lines.append(line);
  // Asked of the kept lines, so a deleted line that carried tax cannot bring in the Tax column.
  const bool hasTax = TaxUtils::hasTax(lines);

  ReceiptDocument doc;
  doc.appName = input.appName.trimmed();
  doc.heading = QStringLiteral("Sale Receipt");
  doc.accent = kSaleReceiptAccent;
  doc.footer = QStringLiteral("Thank you!");
  if (input.outPass) makeOutPass(doc, input.driverName, input.vehicleNumber);
  doc.headingLines << QStringLiteral("Receipt #: ") + QString::number(input.sale.receiptNo)
                   << QStringLiteral("Date: ") + formatDate(input.date);
  QString registration = input.sale.taxRegistrationNumber.trimmed();
  if (registration.isEmpty()) registration = input.settingTaxRegistrationNumber.trimmed();
  if (hasTax && !registration.isEmpty()) doc.headingLines << QStringLiteral("Tax Reg: ") + registration;
  doc.partyName = input.customerName;
  if (const QString phone = input.phone.trimmed(); !phone.isEmpty()) doc.phoneLine = QStringLiteral("Phone: ") + phone;
  doc.balanceCaption = QStringLiteral("Customer Balance");
  // Only an exact zero reads as no balance; a negative balance is printed as a number but is not
  // flagged as owed.
  doc.balanceText =
      input.customerBalance == 0 ? QStringLiteral("No balance") : numberTextFixed2(input.customerBalance);
  doc.balanceOwed = input.customerBalance > 0;

  if (hasTax)
    doc.columns = {{QStringLiteral("Item"), 0.7}, {QStringLiteral("Category"), 1.0}, {QStringLiteral("Qty"), 0.6},
                   {QStringLiteral("Rate"), 0.7}, {QStringLiteral("Tax"), 0.7},      {QStringLiteral("Total"), 0.8}};
  else
    doc.columns = {{QStringLiteral("Item"), 1.0}, {QStringLiteral("Category"), 1.2}, {QStringLiteral("Qty"), 0.7},
                   {QStringLiteral("Rate"), 0.8}, {QStringLiteral("Total"), 0.9}};
  for (const SaleLine& line : lines) {
    QStringList cells{line.itemName.trimmed().isEmpty() ? QStringLiteral("New Item") : line.itemName, line.category,
                      numberTextFixed2(line.quantity), numberTextFixed2(line.rate)};
    // The cells must follow the column order chosen above: four shared ones, then tax and taxed
    // total, or just quantity times rate, so 2 at 50 gives 100.
    if (hasTax)
      cells << numberTextFixed2(TaxUtils::lineTaxAmount(line)) << numberTextFixed2(TaxUtils::lineTotalWithTax(line));
    else
      cells << numberTextFixed2(line.quantity * line.rate);
    doc.rows.append(cells);
  }
  doc.totalText = QStringLiteral("Total: ") +
                  numberTextFixed2(hasTax ? TaxUtils::totalWithTax(lines) : TaxUtils::subtotal(lines));
  doc.inclTax = hasTax;
  // One loan line among the kept ones marks the whole receipt as credit.
  doc.credit = std::any_of(lines.cbegin(), lines.cend(), [](const SaleLine& line) { return line.isLoan; });
  doc.hasStamp = input.hasStamp;
  doc.stamp = input.stamp;
  doc.urduFamilies = input.urduFamilies;
  doc.fileBaseName = receiptFileBaseName(input.outPass ? QStringLiteral("sale_outpass_") : QStringLiteral("sale_receipt_"),
                                         input.sale.receiptNo, input.customerName);
  return doc;
}

}  // namespace SaleReceipts
