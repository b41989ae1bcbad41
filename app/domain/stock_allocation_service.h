#pragma once

#include "records/stock_batch.h"
#include "records/stock_batch_allocation.h"
#include "domain/stock_candidates.h"

#include <QList>
#include <QString>
#include <QStringList>

// One line's request for stock: how much of which item.
struct StockRequest {
  QString productName;
  double quantity = 0;
};

// Decides from which batches a quantity of an item is taken, first in, first out; takes the
// allocated quantities out of those batches, and gives them back when the consuming record goes.
// It never adds, removes or reorders batches; apply and revert change the batch objects in place.
class StockAllocationService {
public:
  // Plans the consumption without changing anything. Never throws: every failure comes back as
  // a result with `success` false and no allocations.
  StockAllocationResult allocateFifo(const QList<StockBatch>& batches, const QString& productName,
                                     double quantity) const;

  // Takes every allocation out of its batch. All or nothing: every allocation is checked first
  // (valid quantity, batch present, enough remaining), and the first bad one throws a StateError
  // before any batch has changed. Returns true once all are applied.
  bool applyAllocationsToBatches(const QList<StockBatchAllocation>& allocations, QList<StockBatch>& batches) const;

  // Gives every allocation back to its batch, never above the batch's total. The whole list is
  // checked first: a negative or infinite quantity or a blank batch id throws a StateError before
  // anything changes. An allocation whose quantity is 0 or not a number gives nothing back.
  // Returns the (trimmed) batch ids of the allocations whose batch is not in the list; those
  // allocations are not given back.
  QStringList revertAllocationsFromBatches(const QList<StockBatchAllocation>& allocations,
                                           QList<StockBatch>& batches) const;

private:
  friend class StockBatchService;

  struct Plan {
    StockAllocationResult result;
    QList<qsizetype> batchIndexes;  // the batch of each allocation, by position in the list
  };
  // Plans one request from the product's candidate batches (oldest first) as they stand now:
  // batches emptied since the candidates were found are passed over.
  Plan plan(const QList<StockBatch>& batches, const QList<qsizetype>& candidates, const ProductKey& key,
            const StockRequest& request) const;
  // Checks every allocation against its batch, then applies them all; throws before any change.
  void applyResolved(const QList<StockBatchAllocation>& allocations, const QList<qsizetype>& batchIndexes,
                     QList<StockBatch>& batches) const;
};
