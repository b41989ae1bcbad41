/*
 * Makes a receipt's base file name and turns a filled receipt into an out pass.
 */
#include "documents/receipt_document.h"

QString receiptFileBaseName(const QString& prefix, qint64 number, const QString& name) {
  QString base = prefix + QString::number(number) + QLatin1Char('_') + name;
  // "Ali/Sons" under number 12 ends as "12_Ali_Sons"; the prefix is cleaned as well.
  for (QChar& c : base)
    if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c)) c = QLatin1Char('_');
  return base;
}

// Call it after the receipt's own heading, accent, padding and footer are set, or they replace the
// out pass's.
void makeOutPass(ReceiptDocument& document, const QString& driverName, const QString& vehicleNumber) {
  const auto orNotAvailable = [](const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("N/A") : trimmed;
  };
  document.heading = QStringLiteral("Out Pass");
  document.accent = kOutPassAccent;
  document.padding = 24;
  document.driverLine = QStringLiteral("Driver: ") + orNotAvailable(driverName);
  document.vehicleLine = QStringLiteral("Vehicle: ") + orNotAvailable(vehicleNumber);
  document.footer = QStringLiteral("Goods Dispatched");
}
