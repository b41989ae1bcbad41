#pragma once

// The sale receipt and the out pass of one sale, as a ReceiptDocument: its printed lines (the
// live ones), the five or six columns (six when a line carries tax), the total with or without
// tax, the customer's balance now, the registration number (the sale's, else the setting's), the
// credit tag, the stamp and the file's base name.

#include "base/date_time.h"
#include "documents/receipt_document.h"
#include "records/sale.h"

#include <QImage>
#include <optional>

struct SaleReceiptInput {
  Sale sale;
  // The lines to print: the sale's stored ones, or lines made from a card's unsaved rows.
  QList<SaleLine> lines;
  // The customer's name the card shows and the phone of the stored customer (empty: none).
  QString customerName;
  QString phone;
  double customerBalance = 0;
  DateTime date;
  // The current setting, used when the sale holds no registration number.
  QString settingTaxRegistrationNumber;
  QString appName;
  // The stamp set (a source exists), and its picture when it could be read.
  bool hasStamp = false;
  QImage stamp;
  // An out pass, with the driver and vehicle typed (blank: "N/A").
  bool outPass = false;
  QString driverName;
  QString vehicleNumber;
  QStringList urduFamilies;
};

namespace SaleReceipts {

ReceiptDocument document(const SaleReceiptInput& input);

}  // namespace SaleReceipts
