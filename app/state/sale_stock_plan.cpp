#include "state/sale_stock_plan.h"

#include "domain/stock_candidates.h"

#include <QSet>
#include <algorithm>

SaleStockPlan::SaleStockPlan(const QList<StockBatch>& held, const QStringList& productNames,
                             const QList<StockBatchAllocation>& earlierAllocations,
                             std::function<bool(const StockBatch&)> allocatable)
    : allocatable_(std::move(allocatable)) {
  QList<ProductKey> keys;
  for (const QString& name : productNames) keys.append(ProductKey(name));
  QSet<qsizetype> picked;
  const StockCandidates candidates(held, keys);
  for (qsizetype k = 0; k < keys.size(); ++k)
    for (const qsizetype at : candidates.oldestFirst(k)) picked.insert(at);
  QSet<QString> named;
  for (const StockBatchAllocation& allocation : earlierAllocations)
    if (allocation.hasBatchReference()) named.insert(allocation.batchId.trimmed());
  if (!named.isEmpty()) {
    for (qsizetype i = 0; i < held.size(); ++i)
      if (named.contains(held[i].batchId)) picked.insert(i);
  }
  positions_ = QList<qsizetype>(picked.cbegin(), picked.cend());
  std::sort(positions_.begin(), positions_.end());
  for (const qsizetype at : std::as_const(positions_)) original_.append(held[at]);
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

void SaleStockPlan::restore(QList<StockBatch>& held) const {
  for (qsizetype i = 0; i < working_.size(); ++i)
    if (changed(i)) held[positions_[i]] = original_[i];
}
