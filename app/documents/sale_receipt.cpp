#include "documents/sale_receipt.h"

#include "base/formatting.h"
#include "base/number_text.h"
#include "domain/tax_utils.h"

#include <algorithm>

namespace {

// The receipt's and the out pass's colours: deep orange and dark orange.
constexpr unsigned int kSaleReceiptAccent = 0xFFFF5722;
constexpr unsigned int kOutPassAccent = 0xFFE65100;

QString orNotAvailable(const QString& text) {
  const QString trimmed = text.trimmed();
  return trimmed.isEmpty() ? QStringLiteral("N/A") : trimmed;
}

}  // namespace

namespace SaleReceipts {

ReceiptDocument document(const SaleReceiptInput& input) {
  QList<SaleLine> lines;
  for (const SaleLine& line : input.lines)
    if (!line.deleted) lines.append(line);
  const bool hasTax = TaxUtils::hasTax(lines);

  ReceiptDocument doc;
  doc.appName = input.appName.trimmed();
  doc.heading = input.outPass ? QStringLiteral("Out Pass") : QStringLiteral("Sale Receipt");
  doc.accent = input.outPass ? kOutPassAccent : kSaleReceiptAccent;
  doc.padding = input.outPass ? 24 : 40;
  doc.headingLines << QStringLiteral("Receipt #: ") + QString::number(input.sale.receiptNo)
                   << QStringLiteral("Date: ") + formatDate(input.date);
  QString registration = input.sale.taxRegistrationNumber.trimmed();
  if (registration.isEmpty()) registration = input.settingTaxRegistrationNumber.trimmed();
  if (hasTax && !registration.isEmpty()) doc.headingLines << QStringLiteral("Tax Reg: ") + registration;
  if (input.outPass) {
    doc.driverLine = QStringLiteral("Driver: ") + orNotAvailable(input.driverName);
    doc.vehicleLine = QStringLiteral("Vehicle: ") + orNotAvailable(input.vehicleNumber);
  }
  doc.partyName = input.customerName;
  if (const QString phone = input.phone.trimmed(); !phone.isEmpty()) doc.phoneLine = QStringLiteral("Phone: ") + phone;
  doc.balanceCaption = QStringLiteral("Customer Balance");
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
    if (hasTax)
      cells << numberTextFixed2(TaxUtils::lineTaxAmount(line)) << numberTextFixed2(TaxUtils::lineTotalWithTax(line));
    else
      cells << numberTextFixed2(line.quantity * line.rate);
    doc.rows.append(cells);
  }
  doc.totalText = QStringLiteral("Total: ") +
                  numberTextFixed2(hasTax ? TaxUtils::totalWithTax(lines) : TaxUtils::subtotal(lines));
  doc.inclTax = hasTax;
  doc.credit = std::any_of(lines.cbegin(), lines.cend(), [](const SaleLine& line) { return line.isLoan; });
  doc.hasStamp = input.hasStamp;
  doc.stamp = input.stamp;
  doc.footer = input.outPass ? QStringLiteral("Goods Dispatched") : QStringLiteral("Thank you!");
  doc.urduFamilies = input.urduFamilies;
  doc.fileBaseName = receiptFileBaseName(input.outPass ? QStringLiteral("sale_outpass_") : QStringLiteral("sale_receipt_"),
                                         input.sale.receiptNo, input.customerName);
  return doc;
}

}  // namespace SaleReceipts
