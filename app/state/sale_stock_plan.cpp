/*
 * Works on two parallel copies of the chosen batches: giveBack and consume edit working_, and
 * comparing it with original_ tells what to store. Stock given back first can be taken again by a
 * later consume.
 */
#include "state/sale_stock_plan.h"

SaleStockPlan::SaleStockPlan(const QList<StockBatch>& held, QList<qsizetype> positions,
                             std::function<bool(const StockBatch&)> allocatable)
    : allocatable_(std::move(allocatable)), positions_(std::move(positions)) {
  original_.reserve(positions_.size());
  for (const qsizetype i : std::as_const(positions_)) original_.append(held.at(i));
  working_ = original_;
}

void SaleStockPlan::giveBack(const QList<StockBatchAllocation>& allocations) {
  service_.allocationService.revertAllocationsFromBatches(allocations, working_);
}

StockAllocationResult SaleStockPlan::consume(const QString& productName, double quantity) {
  QList<qsizetype> pooled;
  QList<StockBatch> pool;
  // The pool is a filtered copy, so pooled remembers where each batch belongs: if batch 1 of 0, 1,
  // 2 is not allocatable, pooled is {0, 2} and pool[1] returns to working_[2].
  for (qsizetype i = 0; i < working_.size(); ++i) {
    if (!allocatable_(working_[i])) continue;
    pooled.append(i);
    pool.append(working_[i]);
  }
  StockAllocationResult result = service_.consumeStock(pool, productName, quantity);
  // On a shortfall the pool is dropped, so working_ keeps its earlier steps.
  if (result.success())
    for (qsizetype i = 0; i < pooled.size(); ++i) working_[pooled[i]] = std::move(pool[i]);
  return result;
}

// A batch taken from and refilled to its old quantity still counts if its updatedAt moved.
bool SaleStockPlan::changed(qsizetype i) const {
  return working_[i].remainingQuantity != original_[i].remainingQuantity ||
         working_[i].updatedAt != original_[i].updatedAt;
}

QList<StockBatch> SaleStockPlan::changedBatches() const {
  QList<StockBatch> batches;
  for (qsizetype i = 0; i < working_.size(); ++i)
    if (changed(i)) batches.append(working_[i]);
  return batches;
}

QList<qsizetype> SaleStockPlan::changedPositions() const {
  QList<qsizetype> positions;
  for (qsizetype i = 0; i < working_.size(); ++i)
    if (changed(i)) positions.append(positions_[i]);
  return positions;
}
