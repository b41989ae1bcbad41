#include "state/sale_stock_plan.h"

#include "domain/stock_candidates.h"

#include <QSet>

SaleStockPlan::SaleStockPlan(const QList<StockBatch>& held, const QStringList& productNames,
                             const QList<StockBatchAllocation>& earlierAllocations,
                             std::function<bool(const StockBatch&)> allocatable)
    : allocatable_(std::move(allocatable)) {
  const QList<ProductKey> keys = distinctProductKeys(productNames);
  const ProductKeyIndex index(keys);
  QSet<QString> named;
  for (const StockBatchAllocation& allocation : earlierAllocations)
    if (allocation.hasBatchReference()) named.insert(allocation.batchId.trimmed());
  // One pass: every live batch of the products (empty ones too, so that item quantities can be
  // counted from the plan alone) and every batch an earlier allocation names.
  constexpr qsizetype kPrefetchAhead = 8;  // names live apart on the heap: fetch them early
  for (qsizetype i = 0; i < held.size(); ++i) {
    if (i + kPrefetchAhead < held.size()) __builtin_prefetch(held[i + kPrefetchAhead].productName.constData());
    const StockBatch& batch = held[i];
    if ((!batch.deleted && index.find(batch.productName) >= 0) || (!named.isEmpty() && named.contains(batch.batchId))) {
      positions_.append(i);
      original_.append(batch);
    }
  }
  working_ = original_;
}

void SaleStockPlan::giveBack(const QList<StockBatchAllocation>& allocations) {
  service_.allocationService.revertAllocationsFromBatches(allocations, working_);
}

StockAllocationResult SaleStockPlan::consume(const QString& productName, double quantity) {
  QList<qsizetype> pooled;
  QList<StockBatch> pool;
  for (qsizetype i = 0; i < working_.size(); ++i) {
    if (!allocatable_(working_[i])) continue;
    pooled.append(i);
    pool.append(working_[i]);
  }
  StockAllocationResult result = service_.consumeStock(pool, productName, quantity);
  if (result.success())
    for (qsizetype i = 0; i < pooled.size(); ++i) working_[pooled[i]] = std::move(pool[i]);
  return result;
}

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

void SaleStockPlan::applyTo(QList<StockBatch>& held, const QList<StockBatch>& stored) const {
  qsizetype next = 0;
  for (qsizetype i = 0; i < working_.size(); ++i)
    if (changed(i)) held[positions_[i]] = stored[next++];
}
