#pragma once

#include "base/date_time.h"
#include "records/audited_record.h"
#include "records/sale_line_allocations.h"
#include "records/record_schema.h"

#include <QList>
#include <QString>

// One product row of a sale. It has no identity of its own and lives only inside its sale.
struct SaleLine : AuditedRecord {
  // The fields a pass over every line reads (the ledger, totals, stock) lie together, ahead of
  // the texts it seldom reads.
  QString itemName;
  double quantity = 0;
  double rate = 0;
  DateTime dateTime;
  // Stock is consumed and journalled only for saved lines.
  bool isSaved = false;
  // Sold on credit: counts towards the customer's balance.
  bool isLoan = false;
  // Removed from its sale but kept in the list.
  bool deleted = false;
  // Not kept in stock: no batch is consumed for it.
  bool nonInventory = false;
  double taxPercentage = 0;
  // The quantities taken from each stock batch, in the order taken.
  SaleLineAllocations stockBatchAllocations;
  QString category;
  QString itemId;

  // A new line dated now; the caller fills in the rest.
  static SaleLine create();

  double total() const { return quantity * rate; }
  // The amount times (percentage / 100 + 1), in that order; deleted lines still report it.
  double totalWithTax() const;
  double totalCogs() const;
  bool hasBatchAllocations() const { return !stockBatchAllocations.isEmpty(); }

  static const RecordSchema<SaleLine>& schema();
};

// A tax percentage as it counts in any amount: not-a-number, infinite, negative or above 100
// counts as 0.
double sanitizedTaxPercentage(double percentage);
