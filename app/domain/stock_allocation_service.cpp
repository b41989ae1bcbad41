/*
 * Splits a requested quantity over stock batches oldest first, takes planned quantities out of the
 * batches, and puts them back on reversal. Planning only reads the batches and records its picks
 * by list position; applyResolved lowers the batches at those positions. Stored allocations, which
 * know only a batch id, have their positions looked up first and then take the same path.
 * Positions hold only while the list is neither reordered nor shortened between planning and
 * applying. Quantities are doubles, so kStockTolerance decides when a remainder counts as nothing.
 */
#include "domain/stock_allocation_service.h"

#include "base/errors.h"
#include "base/later_than.h"
#include "base/number_text.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

const QString kApplyContext = QStringLiteral("allocation application");
const QString kRevertContext = QStringLiteral("allocation reversion");

void validateAllocation(const StockBatchAllocation& allocation, const QString& context) {
  // Written as a negated comparison so that NaN, which compares false with everything, is refused
  // too; isfinite then stops infinity.
  if (!(allocation.quantity > 0) || !std::isfinite(allocation.quantity)) {
    throw StateError(QStringLiteral("StockBatchAllocation has invalid quantity for %1: %2")
                         .arg(context, numberText(allocation.quantity)));
  }
  if (!allocation.hasBatchReference()) {
    throw StateError(QStringLiteral("StockBatchAllocation is missing batchId for %1: qty=%2, cost=%3")
                         .arg(context, numberText(allocation.quantity), numberText(allocation.costPrice)));
  }
}

// The position of the first batch whose id equals the trimmed allocation id, or -1.
qsizetype findBatch(const QList<StockBatch>& batches, const QString& trimmedId) {
  // Soft-deleted batches are not skipped, so an allocation still reaches its batch after that
  // batch was deleted.
  for (qsizetype i = 0; i < batches.size(); ++i) {
    if (batches[i].batchId == trimmedId) return i;
  }
  return -1;
}

}  // namespace

StockAllocationService::Plan StockAllocationService::plan(const QList<StockBatch>& batches,
                                                          const QList<qsizetype>& candidates, const ProductKey& key,
                                                          const StockRequest& request) const {
  const QString& productName = request.productName;
  const double quantity = request.quantity;
  // A quantity that is not a finite positive number is refused like any other non-positive one.
  if (!(quantity > 0) || !std::isfinite(quantity)) {
    // The first argument is the quantity left uncovered: 0 for a malformed request, the full
    // quantity when nothing is in stock, the rest when stock runs short.
    return {StockAllocationResult::failed(0, QStringLiteral("Requested quantity must be greater than zero")), {}};
  }
  if (key.isEmpty()) return {StockAllocationResult::failed(0, QStringLiteral("Product name cannot be empty")), {}};
  // Reads the remainder at the time of the call, so stock taken by an earlier request on the same
  // list is already missing here.
  const auto hasStock = [&](qsizetype index) { return batches[index].remainingQuantity > kStockTolerance; };
  if (std::none_of(candidates.begin(), candidates.end(), hasStock)) {
    return {StockAllocationResult::failed(quantity, QStringLiteral("No stock available for \"%1\"").arg(productName)),
            {}};
  }

  QList<StockBatchAllocation> allocations;
  QList<qsizetype> used;
  double left = quantity;
  for (const qsizetype index : candidates) {
    if (left <= 0) break;
    if (!hasStock(index)) continue;
    const StockBatch& batch = batches[index];
    // Takes the smaller of the need and the remainder. A request for 5 over batches of 3 and 4
    // takes 3, then 2, and stops before a third batch.
    const double take = left <= batch.remainingQuantity ? left : batch.remainingQuantity;
    allocations.append(StockBatchAllocation{
        .movementId = QString(""), .batchId = batch.batchId, .quantity = take, .costPrice = batch.costPrice});
    // Appended together with the allocation, so both lists stay parallel as applyResolved needs.
    used.append(index);
    left -= take;
  }
  // A rest within the tolerance, such as one left by rounding in the subtractions, counts as
  // covered.
  if (left <= kStockTolerance) return {StockAllocationResult::succeeded(std::move(allocations)), std::move(used)};
  // The partial picks are dropped. A request for 10 over batches of 3 and 4 ends with 3 left, so
  // the text reports 10 - 3 = 7 available.
  return {StockAllocationResult::failed(
              left, QStringLiteral("Insufficient stock for \"%1\". Available: %2, Requested: %3")
                        .arg(productName, numberTextFixed2(quantity - left), numberTextFixed2(quantity))),
          {}};
}

StockAllocationResult StockAllocationService::allocateFifo(const QList<StockBatch>& batches, const QString& productName,
                                                           double quantity) const {
  const QList<ProductKey> keys{ProductKey(productName)};
  const StockCandidates candidates(batches, keys);
  return plan(batches, candidates.oldestFirst(0), keys.front(), {productName, quantity}).result;
}

void StockAllocationService::applyResolved(const QList<StockBatchAllocation>& allocations,
                                           const QList<qsizetype>& batchIndexes, QList<StockBatch>& batches) const {
  // Work out every new remainder first (an allocation sees the ones before it on the same batch),
  // so that a refused allocation leaves every batch as it was.
  QHash<qsizetype, double> remainders;
  for (qsizetype i = 0; i < allocations.size(); ++i) {
    const StockBatchAllocation& allocation = allocations[i];
    const StockBatch& batch = batches[batchIndexes[i]];
    const double remaining = remainders.value(batchIndexes[i], batch.remainingQuantity);
    // With 5 remaining, two allocations of 3 on one batch fail at the second, which sees only 2.
    // The negated form refuses NaN as well.
    if (!(allocation.quantity <= remaining + kStockTolerance)) {
      throw StateError(QStringLiteral("Failed to consume %1 from batch %2 (remaining: %3)")
                           .arg(numberText(allocation.quantity), batch.batchId, numberText(remaining)));
    }
    double after = remaining - allocation.quantity;
    // Snaps a tiny rest of either sign to zero, so an allocation that exceeds the remainder within
    // the tolerance does not leave a negative one.
    if (std::fabs(after) <= kStockTolerance) after = 0;
    remainders.insert(batchIndexes[i], after);
  }
  // Nothing can be refused from here on. Each touched batch is written and stamped once, however
  // many allocations it had.
  for (auto it = remainders.cbegin(); it != remainders.cend(); ++it) {
    StockBatch& batch = batches[it.key()];
    batch.remainingQuantity = it.value();
    batch.updatedAt = laterThan(batch.updatedAt);
  }
}

bool StockAllocationService::applyAllocationsToBatches(const QList<StockBatchAllocation>& allocations,
                                                       QList<StockBatch>& batches) const {
  QList<qsizetype> indexes;
  indexes.reserve(allocations.size());
  for (const StockBatchAllocation& allocation : allocations) {
    validateAllocation(allocation, kApplyContext);
    const QString id = allocation.batchId.trimmed();
    const qsizetype index = findBatch(batches, id);
    if (index < 0) throw StateError(QStringLiteral("Batch %1 not found for allocation").arg(id));
    // The index at position i belongs to allocation i; applyResolved pairs them that way.
    indexes.append(index);
  }
  applyResolved(allocations, indexes, batches);
  return true;
}

QStringList StockAllocationService::revertAllocationsFromBatches(const QList<StockBatchAllocation>& allocations,
                                                                 QList<StockBatch>& batches) const {
  // A stored allocation whose quantity was lost reads back as 0 (or NaN): nothing to give back.
  const auto givesNothingBack = [](const StockBatchAllocation& a) { return a.quantity == 0 || std::isnan(a.quantity); };
  // A separate pass, because a bad entry found while restoring would leave the batches before it
  // already changed.
  for (const StockBatchAllocation& allocation : allocations) {
    if (!givesNothingBack(allocation)) validateAllocation(allocation, kRevertContext);
  }
  QStringList missing;
  for (const StockBatchAllocation& allocation : allocations) {
    if (givesNothingBack(allocation)) continue;
    const QString id = allocation.batchId.trimmed();
    const qsizetype index = findBatch(batches, id);
    if (index < 0) {
      // An id is added once per allocation, so it can appear more than once.
      missing.append(id);
      continue;
    }
    StockBatch& batch = batches[index];
    const double restored = batch.remainingQuantity + allocation.quantity;
    // With a total of 10 and 8 remaining, giving back 5 makes 13 and is cut to 10.
    batch.remainingQuantity = restored > batch.totalQuantity ? batch.totalQuantity : restored;
    batch.updatedAt = laterThan(batch.updatedAt);
  }
  return missing;
}
