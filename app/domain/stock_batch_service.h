#pragma once

#include "records/sale.h"
#include "records/stock_batch.h"
#include "records/stock_batch_allocation.h"
#include "domain/stock_allocation_service.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// The operations on stock batches around sales, manual quantity changes, purchases and
// deletions. It works on the caller's list and changes the batch objects in place; the caller
// saves every batch returned or created.
class StockBatchService {
public:
  // The engine (it keeps no state); callers give stock back through its revertAllocationsFromBatches.
  StockAllocationService allocationService;

  // Plans first in, first out and takes the stock in one step. On success the batches are
  // already lowered; a failure leaves every batch as it was.
  StockAllocationResult consumeStock(QList<StockBatch>& batches, const QString& productName, double quantity) const;
  // The same as consumeStock for each request in turn (a later line meets the stock the earlier
  // ones left; a failed line changes nothing), with one pass over the batches for the whole sale.
  QList<StockAllocationResult> consumeStockForLines(QList<StockBatch>& batches,
                                                    const QList<StockRequest>& requests) const;

  // The batch of a manual quantity increase, or none for a blank product name or a quantity that
  // is not a finite positive number.
  std::optional<StockBatch> createBatchFromManualAdd(const QString& category, double costPrice, const QString& ownerUid,
                                                     const QString& productName, double quantity) const;

  // Soft-deletes the live batches of a product, whatever their source, and returns them.
  QList<StockBatch> deleteBatchesForProduct(QList<StockBatch>& batches, const QString& productName) const;
  // Soft-deletes the live batches of every row of a purchase and returns them.
  QList<StockBatch> deleteBatchesForPurchase(QList<StockBatch>& batches, const QString& purchaseId) const;

  // A purchase batch whose source id is the purchase id, or begins with it and "::".
  static bool matchesPurchaseBatch(const StockBatch& batch, const QString& purchaseId);
  // "<purchase id>::<line id>", both trimmed; the trimmed purchase id alone when either is empty.
  static QString buildPurchaseRowSourceId(const QString& purchaseId, const QString& purchaseLineId);

  // The live batches of one purchase row: those carrying the row's own source id, else the
  // purchase's bare-id batches of the row's product. A row without a line id only ever reaches
  // batches of its own product.
  QList<StockBatch> getBatchesForPurchaseRow(const QList<StockBatch>& batches, const QString& purchaseLineId,
                                             const QString& productName, const QString& purchaseId) const;
  // The refusal text when some batch of the row was consumed by sales; none when it may go.
  std::optional<QString> canDeletePurchaseRow(const QHash<QString, double>& batchConsumption,
                                              const QList<StockBatch>& batches, const QString& purchaseLineId,
                                              const QString& productName, const QString& purchaseId) const;
  // Batch id (as written in the allocations) -> quantity taken by live, saved lines of live sales.
  QHash<QString, double> buildBatchConsumptionMap(const QList<Sale>& sales) const;
  // Soft-deletes the batches of one purchase row and returns them.
  QList<StockBatch> deleteBatchesForPurchaseRow(QList<StockBatch>& batches, const QString& purchaseLineId,
                                                const QString& productName, const QString& purchaseId) const;
  // The positions of the live batches of one purchase row, in list order.
  QList<qsizetype> purchaseRowBatchIndexes(const QList<StockBatch>& batches, const QString& purchaseLineId,
                                           const QString& productName, const QString& purchaseId) const;
};
