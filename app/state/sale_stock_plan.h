#pragma once

// The stock side of saving or deleting a sale, worked out on copies of the few batches it can
// touch: the live batches of the sale's products and those its earlier allocations name. The held
// batches change only when the caller applies the plan after its commit, so a refused sale (a
// shortfall on its third line, say) leaves every batch, the earlier consumption included, exactly
// as it was.

#include "domain/stock_batch_service.h"
#include "records/stock_batch.h"
#include "records/stock_batch_allocation.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class SaleStockPlan {
public:
  // The plan over the held batches at `positions` (ascending): the live batches of the sale's
  // products and those its earlier allocations name (StockBookkeeping::batchPositionsFor).
  // `allocatable` tells which batches a sale may take from (returning stock goes to any batch).
  SaleStockPlan(const QList<StockBatch>& held, QList<qsizetype> positions,
                std::function<bool(const StockBatch&)> allocatable);

  // Gives the allocations back to their batches (never above a batch's total).
  void giveBack(const QList<StockBatchAllocation>& allocations);
  // Takes the quantity first in, first out from the allocatable batches; a failed result changes
  // nothing.
  StockAllocationResult consume(const QString& productName, double quantity);

  // Every batch of the plan, with its value after the plan's steps.
  const QList<StockBatch>& batches() const { return working_; }
  // The batches whose stock the plan changed, with their new values.
  QList<StockBatch> changedBatches() const;
  // The held positions of the changed batches, in the order of changedBatches.
  QList<qsizetype> changedPositions() const;

private:
  bool changed(qsizetype i) const;

  StockBatchService service_;
  std::function<bool(const StockBatch&)> allocatable_;
  QList<qsizetype> positions_;  // held positions, ascending, so first-in-first-out ties keep their order
  QList<StockBatch> original_;
  QList<StockBatch> working_;
};
