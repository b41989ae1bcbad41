#pragma once

#include "domain/ledger/inventory_ledger.h"
#include "domain/ledger/ledger_display.h"
#include "domain/ledger/ledger_records.h"
#include "domain/ledger/stock_report.h"

#include <QList>
#include <atomic>
#include <optional>

// The inventory ledger and the daily stock report, computed from the business records on every
// request: nothing is stored or kept between calls, and the records are only read.
class LedgerService {
public:
  // One movement per purchase line, sale line, manual or adjustment batch, legacy item, item
  // quantity edit and purchase-linked expense line, newest first, each with the item's running
  // balance after it (none for a movement that does not affect inventory). The ledger keeps
  // `records` (shared, not copied) to make each movement's texts when it is asked for.
  InventoryLedger generateLedger(const LedgerRecords& records) const;

  // The movements every given filter accepts, in their input order.
  QList<InventoryMovement> filterMovements(const QList<InventoryMovement>& movements, const LedgerFilter& filter) const;
  InventoryLedger filterMovements(const InventoryLedger& movements, const LedgerFilter& filter) const;
  // Display rows for the view mode, latest first; purchase-linked expenses are folded into
  // their purchase's row.
  QList<LedgerDisplayRow> buildDisplayRows(const QList<InventoryMovement>& movements, LedgerViewMode mode) const;
  QList<LedgerDisplayRow> buildDisplayRows(const InventoryLedger& movements, LedgerViewMode mode) const;
  LedgerDisplaySummary calculateDisplaySummary(const QList<LedgerDisplayRow>& rows) const;

  // One row per product for the report day (the calendar day of `reportDate`; every movement
  // counts as on the day when there is none), filtered by `itemQuery`, sorted by description
  // and numbered from 1. A large shop's report takes seconds, so it is built on a worker: once
  // `cancelled` is set the walk stops and the rows are empty.
  QList<StockReportRow> buildStockReportRows(const LedgerRecords& records, const QString& itemQuery = {},
                                             std::optional<DateTime> reportDate = std::nullopt,
                                             const std::atomic<bool>* cancelled = nullptr) const;
  StockReportSummary calculateStockReportSummary(const QList<StockReportRow>& rows) const;
};
