/*
 * Turns batch allocations into text, describes them for storage and sums up the outcome of a stock
 * request. The totals are worked out from the allocations on each call, so a result made by
 * failed, which holds none, gives 0 for both.
 */
#include "records/stock_batch_allocation.h"

#include "base/number_text.h"

QString StockBatchAllocation::toString() const {
  return QStringLiteral("StockBatchAllocation(batchId: %1, qty: %2, cost: %3)")
      .arg(batchId.toString(), numberText(quantity), numberText(costPrice));
}

const RecordSchema<StockBatchAllocation>& StockBatchAllocation::schema() {
  using A = StockBatchAllocation;
  static const auto s = RecordSchema<A>()
                            .field("batchId", &A::batchId)
                            .field("costPrice", &A::costPrice, {.readDefault = 0.0})
                            .computed("hasBatchReference", [](const A& a) { return a.hasBatchReference(); })
                            .field("movementId", &A::movementId)
                            .field("quantity", &A::quantity, {.readDefault = 0.0})
                            .computed("totalCost", [](const A& a) { return a.totalCost(); });
  return s;
}

double StockAllocationResult::allocatedQuantity() const {
  double sum = 0;
  for (const auto& allocation : allocations_) sum += allocation.quantity;
  return sum;
}

double StockAllocationResult::totalCogs() const {
  double sum = 0;
  // Weighted by batch: 5 at 20 and 3 at 22 cost 166, for an allocated quantity of 8.
  for (const auto& allocation : allocations_) sum += allocation.quantity * allocation.costPrice;
  return sum;
}

QString StockAllocationResult::toString() const {
  if (success_) {
    return QStringLiteral("StockAllocationResult(success: true, allocated: %1, cogs: %2)")
        .arg(numberText(allocatedQuantity()), numberText(totalCogs()));
  }
  // failed always sets an error, so "null" shows only for a result built through the constructor
  // without one.
  return QStringLiteral("StockAllocationResult(success: false, shortfall: %1, error: %2)")
      .arg(numberText(shortfall_), error_.value_or(QStringLiteral("null")));
}
