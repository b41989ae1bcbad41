/*
 * Consumes stock for sale lines, builds the batch of a manual increase, and soft-deletes batches
 * by product, purchase or purchase row. Consumption finds the candidate batches once, then plans
 * and applies each request before planning the next, so the lines share what is left. Deletions
 * collect the positions of live batches first and then mark those batches, so the list keeps its
 * length and order. The row lookup, the sold check and the row deletion all depend on
 * purchaseRowBatchIndexes, so a change there affects all three.
 */
#include "domain/stock_batch_service.h"

#include "base/errors.h"

#include <cmath>

namespace {

// The batch stays in the list and keeps its remaining quantity, so code that looks for stock has
// to test the deleted flag as well.
void softDelete(StockBatch& batch) {
  batch.deleted = true;
  batch.deletedAt = DateTime::now();
  batch.updatedAt = DateTime::now();
}

// Soft-deletes the batches at `indexes` and returns them, in list order.
QList<StockBatch> softDeleteAt(QList<StockBatch>& batches, const QList<qsizetype>& indexes) {
  QList<StockBatch> deleted;
  deleted.reserve(indexes.size());
  for (const qsizetype index : indexes) {
    softDelete(batches[index]);
    // Copied after marking, so the returned batches carry the deletion flag and times.
    deleted.append(batches[index]);
  }
  return deleted;
}

// The deleted flag is tested before the predicate, so deleting the same thing twice returns
// nothing the second time and keeps the first deletion time.
template <class Predicate>
QList<qsizetype> liveBatchIndexes(const QList<StockBatch>& batches, Predicate matches) {
  QList<qsizetype> indexes;
  for (qsizetype i = 0; i < batches.size(); ++i)
    if (!batches[i].deleted && matches(batches[i])) indexes.append(i);
  return indexes;
}

}  // namespace

StockAllocationResult StockBatchService::consumeStock(QList<StockBatch>& batches, const QString& productName,
                                                      double quantity) const {
  // One request gives exactly one result, so front() has an element to return.
  return consumeStockForLines(batches, {StockRequest{productName, quantity}}).front();
}

QList<StockAllocationResult> StockBatchService::consumeStockForLines(QList<StockBatch>& batches,
                                                                     const QList<StockRequest>& requests) const {
  QList<ProductKey> keys;
  keys.reserve(requests.size());
  // Empty and repeated names keep their place, so position i means the same line in the keys,
  // candidates, requests and results. Dropping duplicates here would break that pairing.
  for (const StockRequest& request : requests) keys.append(ProductKey(request.productName));
  // Found before anything is consumed. The positions stay valid because applying changes only
  // quantities and times, and plan reads the current remainders again.
  const StockCandidates candidates(batches, keys);

  QList<StockAllocationResult> results;
  results.reserve(requests.size());
  for (qsizetype i = 0; i < requests.size(); ++i) {
    // With one batch of 5 and two lines asking 4 and 3 of it, the first leaves 1 and the second
    // fails with 2 uncovered.
    auto plan = allocationService.plan(batches, candidates.oldestFirst(i), keys[i], requests[i]);
    if (plan.result.success()) {
      try {
        allocationService.applyResolved(plan.result.allocations(), plan.batchIndexes, batches);
      } catch (const std::exception& error) {
        // applyResolved refuses before it changes a batch, so this line can be reported as failed,
        // with its whole quantity uncovered, and the next lines still run.
        plan.result = StockAllocationResult::failed(requests[i].quantity,
                                                    QStringLiteral("Failed to apply allocation: ") + errorText(error));
      }
    }
    // Failures are added too, one result per request. Lines that succeeded stay applied when a
    // later one fails; undoing them is left to the caller.
    results.append(std::move(plan.result));
  }
  return results;
}

std::optional<StockBatch> StockBatchService::createBatchFromManualAdd(const QString& category, double costPrice,
                                                                      const QString& ownerUid,
                                                                      const QString& productName,
                                                                      double quantity) const {
  const QString name = productName.trimmed();
  if (name.isEmpty() || !(quantity > 0) || !std::isfinite(quantity)) return std::nullopt;
  StockBatch batch = StockBatch::create();
  batch.productName = name;
  batch.category = category.trimmed().isEmpty() ? QStringLiteral("General") : category.trimmed();
  batch.ownerUid = ownerUid;
  batch.sourceType = StockSourceType::manualAdd;
  batch.sourceId = QStringLiteral("manual_%1").arg(DateTime::now().millisecondsSinceEpoch());
  batch.costPrice = costPrice;
  batch.totalQuantity = quantity;
  // The batch starts full; the total set with it is the ceiling when allocations are given back.
  // It is returned without being added to a list.
  batch.remainingQuantity = quantity;
  return batch;
}

QList<StockBatch> StockBatchService::deleteBatchesForProduct(QList<StockBatch>& batches,
                                                             const QString& productName) const {
  const QString key = productKey(productName);
  // Without this, a blank name would delete every live batch whose own key is empty.
  if (key.isEmpty()) return {};
  return softDeleteAt(batches,
                      liveBatchIndexes(batches, [&](const StockBatch& b) { return productKey(b.productName) == key; }));
}

QList<StockBatch> StockBatchService::deleteBatchesForPurchase(QList<StockBatch>& batches,
                                                              const QString& purchaseId) const {
  return softDeleteAt(
      batches, liveBatchIndexes(batches, [&](const StockBatch& b) { return matchesPurchaseBatch(b, purchaseId); }));
}

bool StockBatchService::matchesPurchaseBatch(const StockBatch& batch, const QString& purchaseId) {
  const QString id = purchaseId.trimmed();
  // A blank id must match nothing, since every source id starts with an empty text and one
  // beginning with "::" would pass below.
  if (id.isEmpty() || batch.sourceType != StockSourceType::purchase) return false;
  // The separator keeps purchases apart whose ids share a beginning: "P1" matches "P1::L2" but not
  // "P10::L2".
  return batch.sourceId == id || batch.sourceId.startsWith(id + QStringLiteral("::"));
}

QString StockBatchService::buildPurchaseRowSourceId(const QString& purchaseId, const QString& purchaseLineId) {
  const QString purchase = purchaseId.trimmed();
  const QString line = purchaseLineId.trimmed();
  if (purchase.isEmpty() || line.isEmpty()) return purchase;
  return purchase + QStringLiteral("::") + line;
}

QList<qsizetype> StockBatchService::purchaseRowBatchIndexes(const QList<StockBatch>& batches,
                                                            const QString& purchaseLineId, const QString& productName,
                                                            const QString& purchaseId) const {
  const auto isPurchase = [](const StockBatch& b) { return b.sourceType == StockSourceType::purchase; };
  // Without a line id the row's own source id would be the bare purchase id, which every
  // bare-id batch of the purchase carries: only the product can tell the row's batches apart.
  if (!purchaseLineId.trimmed().isEmpty()) {
    const QString rowSourceId = buildPurchaseRowSourceId(purchaseId, purchaseLineId);
    const auto own =
        liveBatchIndexes(batches, [&](const StockBatch& b) { return isPurchase(b) && b.sourceId == rowSourceId; });
    // Batches with the row's own id win outright; the product is compared only when there are
    // none.
    if (!own.isEmpty()) return own;
  }
  const QString key = productKey(productName);
  if (key.isEmpty()) return {};
  const QString bareId = purchaseId.trimmed();
  // Compares the whole source id, so for purchase "P7" a batch of another row, "P7::L3", is not
  // picked up even when it holds the same product.
  return liveBatchIndexes(batches, [&](const StockBatch& b) {
    return isPurchase(b) && b.sourceId == bareId && productKey(b.productName) == key;
  });
}

QList<StockBatch> StockBatchService::getBatchesForPurchaseRow(const QList<StockBatch>& batches,
                                                              const QString& purchaseLineId, const QString& productName,
                                                              const QString& purchaseId) const {
  QList<StockBatch> row;
  // These are copies; changing them does not change the caller's list.
  for (const qsizetype index : purchaseRowBatchIndexes(batches, purchaseLineId, productName, purchaseId))
    row.append(batches[index]);
  return row;
}

std::optional<QString> StockBatchService::canDeletePurchaseRow(const QHash<QString, double>& batchConsumption,
                                                               const QList<StockBatch>& batches,
                                                               const QString& purchaseLineId,
                                                               const QString& productName,
                                                               const QString& purchaseId) const {
  for (const qsizetype index : purchaseRowBatchIndexes(batches, purchaseLineId, productName, purchaseId)) {
    // A batch missing from the map counts as unsold. One batch consumed beyond the tolerance is
    // enough to refuse the whole row.
    if (batchConsumption.value(batches[index].batchId, 0) > kStockTolerance)
      return QStringLiteral("Items already sold, please delete sale rows first.");
  }
  return std::nullopt;
}

QHash<QString, double> StockBatchService::buildBatchConsumptionMap(const QList<Sale>& sales) const {
  QHash<QString, double> consumed;
  for (const Sale& sale : sales) {
    if (sale.deleted) continue;
    for (const SaleLine& line : sale.lines) {
      // A removed or unsaved line does not count as consumption, so it does not block the deletion
      // of a purchase row.
      if (line.deleted || !line.isSaved) continue;
      // A batch id seen for the first time starts at 0, and quantities add up across lines and
      // sales: 2 and 3 from one batch give 5.
      for (const StockBatchAllocation& allocation : line.stockBatchAllocations)
        consumed[allocation.batchId] += allocation.quantity;
    }
  }
  return consumed;
}

QList<StockBatch> StockBatchService::deleteBatchesForPurchaseRow(QList<StockBatch>& batches,
                                                                 const QString& purchaseLineId,
                                                                 const QString& productName,
                                                                 const QString& purchaseId) const {
  // Consumption is not looked at here; canDeletePurchaseRow answers that separately and has to be
  // asked before this call.
  return softDeleteAt(batches, purchaseRowBatchIndexes(batches, purchaseLineId, productName, purchaseId));
}
