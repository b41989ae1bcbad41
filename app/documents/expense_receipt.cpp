/*
 * Turns the given expense lines into a ReceiptDocument: branding goes in first, then the fixed
 * wording, one row per line and the sum of the amounts.
 */
#include "documents/expense_receipt.h"

#include "base/formatting.h"
#include "base/number_text.h"

namespace {

constexpr unsigned int kExpenseReceiptOrange = 0xFFFF5722;

}  // namespace

namespace ExpenseReceipts {

QString lineDateTime(const DateTime& value) {
  const auto two = [](int number) { return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')); };
  return two(value.day()) + QLatin1Char('/') + two(value.month()) + QLatin1Char('/') + QString::number(value.year()) +
         QLatin1Char(' ') + two(value.hour()) + QLatin1Char(':') + two(value.minute());
}

ReceiptDocument document(const ExpenseReceiptInput& input) {
  ReceiptDocument doc;
  // Comes first, so that the heading, accent and footer set below stand over anything it wrote to
  // them.
  applyBranding(doc, input.branding);
  doc.heading = QStringLiteral("Expense Receipt");
  doc.accent = kExpenseReceiptOrange;
  doc.footer = QStringLiteral("Thank you!");
  doc.headingLines << QStringLiteral("Date: ") + formatDate(input.date);
  doc.columns = {{QStringLiteral("Expense Name"), 1.5}, {QStringLiteral("Date/Time"), 1.0}, {QStringLiteral("Amount"), 0.8}};
  double total = 0;
  for (const ExpenseLine& line : input.lines) {
    // A name of only spaces counts as missing; any other name is printed untrimmed.
    doc.rows.append({line.name.trimmed().isEmpty() ? QStringLiteral("Expense Item") : line.name,
                     lineDateTime(line.dateTime), numberTextFixed2(line.amount())});
    // Adds the amounts themselves, not their two-decimal texts.
    total += line.amount();
  }
  doc.totalText = QStringLiteral("Total: ") + numberTextFixed2(total);
  // An id shorter than eight characters is used whole.
  doc.fileBaseName = QStringLiteral("expense_receipt_") + input.sheetId.left(8);
  return doc;
}

}  // namespace ExpenseReceipts
