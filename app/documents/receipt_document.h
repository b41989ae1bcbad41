#pragma once

// A receipt as plain data: what the receipt painter (receipt_painter.h) draws, whichever record
// it comes from (a sale, a purchase, a factory expense). The record's own builder fills it
// (sale_receipt.h); the painter knows nothing of sales.

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct ReceiptColumn {
  QString title;
  // The column's share of the table's width.
  double share = 1;
};

struct ReceiptDocument {
  // The business's name on top; nothing when empty.
  QString appName;
  // "Sale Receipt", "Out Pass": the heading at the left, in `accent`; a "\n" breaks it.
  QString heading;
  // The lines at the heading's right ("Receipt #: 12", "Date: 2026-12-01", "Tax Reg: …").
  QStringList headingLines;
  // An out pass's driver and vehicle box (shown when either is set).
  std::optional<QString> driverLine;
  std::optional<QString> vehicleLine;
  // The customer (or party) and the phone line under the name (empty: none). A document with
  // neither a party nor a balance caption has no party row.
  QString partyName;
  QString phoneLine;
  QString balanceCaption;
  QString balanceText;
  // The balance is owed (deep orange) or not (`settledColour`: green on a sale, blue on a purchase).
  bool balanceOwed = false;
  unsigned int settledColour = 0xFF2E7D32;
  QList<ReceiptColumn> columns;
  QList<QStringList> rows;
  // "Total: 550.00", and the notes under it.
  QString totalText;
  bool inclTax = false;
  bool credit = false;
  // The stamp: shown when `hasStamp`; a stamp that could not be read leaves its place empty.
  bool hasStamp = false;
  QImage stamp;
  QString footer;
  // The receipt (40) or out pass (24) padding inside the frame, in logical pixels.
  int padding = 40;
  // The heading's and footer's colour.
  unsigned int accent = 0xFFFF5722;
  // Families that draw the Urdu script, tried after the document's own font.
  QStringList urduFamilies;

  // The file name without its extension: "sale_receipt_12_Ali Traders".
  QString fileBaseName;
};

// `prefix` + number + "_" + name, with the characters a file name may not hold (\ / : * ? " < >
// | and control characters) replaced by "_", so a customer's name never breaks the save.
QString receiptFileBaseName(const QString& prefix, qint64 number, const QString& name);

// The out pass's dark orange.
inline constexpr unsigned int kOutPassAccent = 0xFFE65100;

// Turns a receipt into an out pass: its heading, colour, padding and closing line, and the
// driver's and vehicle's lines ("N/A" for a blank value, blanks around a value trimmed).
void makeOutPass(ReceiptDocument& document, const QString& driverName, const QString& vehicleNumber);
