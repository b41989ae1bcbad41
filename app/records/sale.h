#pragma once

#include "base/date_time.h"
#include "records/audited_record.h"
#include "records/customer_payment.h"
#include "records/sale_line.h"
#include "records/record_schema.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// One sale receipt: who bought, when, what (its lines) and what was paid with it.
struct Sale : AuditedRecord, ReviewableRecord {
  std::int64_t id = kAutoIncrementId;
  QString saleId;
  QString ownerUid;
  std::int64_t receiptNo = 0;
  DateTime date;
  // The one percentage shared by the taxed lines, or 0.
  double taxPercentage = 0;
  double taxAmount = 0;
  // Printed with the sale when it charges tax; "" otherwise.
  QString taxRegistrationNumber;
  QString customerName;
  // "RETAIL" or empty for the walk-in retail customer.
  std::optional<QString> customerId;
  QString phone;
  QList<SaleLine> lines;
  QList<CustomerPayment> payments;
  // This device has consumed the sale's stock.
  bool stockApplied = false;
  // The backend has applied the sale's stock (a staff sale saved without local consumption).
  bool cloudStockApplied = false;
  // The customer's outstanding balance when the sale was last saved.
  double pendingBalance = 0;
  DateTime createdAt;
  DateTime updatedAt;
  bool deleted = false;
  std::optional<DateTime> deletedAt;

  // A new sale: a fresh sale id, created and updated now. The caller fills in the rest.
  static Sale create();

  // Sum of quantity × rate over the live lines.
  double total() const;
  double totalWithTax() const;
  // Over every line, deleted ones included (a deleted line keeps no allocations).
  double totalCogs() const;
  double grossProfit() const { return total() - totalCogs(); }
  double profitMarginPercent() const;
  bool hasCompleteBatchData() const;
  // "Rice(1 batch), Sugar(3 batches)" for the live lines with allocations; "-" when none.
  QString batchSummary() const;

  static const RecordSchema<Sale>& schema();
};
