#include "services/stock_allocation_service.h"

#include "core/errors.h"
#include "core/number_text.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

const QString kApplyContext = QStringLiteral("allocation application");
const QString kRevertContext = QStringLiteral("allocation reversion");

// The product key of a request, with what the batch scan needs to compare names quickly.
struct ProductKey {
  QString text;  // trimmed and lower-cased
  bool ascii;

  explicit ProductKey(const QString& productName) : text(productKey(productName)), ascii(true) {
    for (const QChar c : std::as_const(text)) ascii = ascii && c.unicode() < 0x80;
  }

  // Whether `productName`, trimmed and lower-cased, equals the key. ASCII names are compared in
  // place, since lower-casing keeps every position; any other name is lower-cased in full.
  bool matches(const QString& productName) const {
    // Blanks can only make a name longer: a shorter one cannot match an ASCII key, and is
    // refused without reading its characters.
    if (ascii && productName.size() < text.size()) return false;
    const QChar* begin = productName.constData();
    const QChar* end = begin + productName.size();
    while (begin < end && begin->isSpace()) ++begin;
    while (end > begin && end[-1].isSpace()) --end;
    const qsizetype length = end - begin;
    // Only one character lower-cases to more than one (U+0130, into non-ASCII text), so a name
    // matching an ASCII key has the key's length.
    if (ascii && length != text.size()) return false;
    const QChar* wanted = text.constData();
    for (qsizetype i = 0; i < length; ++i) {
      const char16_t unit = begin[i].unicode();
      if (unit >= 0x80) return QStringView(begin, length).toString().toLower() == text;
      if (i >= text.size()) continue;  // longer than the key: equal only if lower-casing could shrink it
      const char16_t lower = (unit >= 'A' && unit <= 'Z') ? char16_t(unit + ('a' - 'A')) : unit;
      if (lower != wanted[i].unicode()) return false;
    }
    return length == text.size();
  }
};

void validateAllocation(const StockBatchAllocation& allocation, const QString& context) {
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
  for (qsizetype i = 0; i < batches.size(); ++i) {
    if (batches[i].batchId == trimmedId) return i;
  }
  return -1;
}

}  // namespace

StockAllocationService& StockAllocationService::instance() {
  static StockAllocationService service;
  return service;
}

StockAllocationService::Plan StockAllocationService::plan(const QList<StockBatch>& batches,
                                                          const QString& productName, double quantity) const {
  // A quantity that is not a finite positive number is refused like any other non-positive one.
  if (!(quantity > 0) || !std::isfinite(quantity)) {
    return {StockAllocationResult::failed(0, QStringLiteral("Requested quantity must be greater than zero")), {}};
  }
  const ProductKey key(productName);
  if (key.text.isEmpty()) return {StockAllocationResult::failed(0, QStringLiteral("Product name cannot be empty")), {}};

  QList<qsizetype> candidates;
  constexpr qsizetype kPrefetchAhead = 8;  // names live apart on the heap: fetch them early
  for (qsizetype i = 0; i < batches.size(); ++i) {
    if (i + kPrefetchAhead < batches.size()) __builtin_prefetch(batches[i + kPrefetchAhead].productName.constData());
    const StockBatch& batch = batches[i];
    if (!(batch.remainingQuantity > kStockTolerance) || !key.matches(batch.productName) || batch.deleted) continue;
    candidates.append(i);
  }
  if (candidates.isEmpty()) {
    return {StockAllocationResult::failed(quantity, QStringLiteral("No stock available for \"%1\"").arg(productName)), {}};
  }
  // Oldest first; batches made at the same moment keep their order in the caller's list.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&](qsizetype a, qsizetype b) { return batches[a].createdAt < batches[b].createdAt; });

  QList<StockBatchAllocation> allocations;
  QList<qsizetype> used;
  double left = quantity;
  for (const qsizetype index : candidates) {
    if (left <= 0) break;
    const StockBatch& batch = batches[index];
    const double take = left <= batch.remainingQuantity ? left : batch.remainingQuantity;
    allocations.append(StockBatchAllocation{.movementId = QString(""), .batchId = batch.batchId,
                                            .quantity = take, .costPrice = batch.costPrice});
    used.append(index);
    left -= take;
  }
  if (left <= kStockTolerance) return {StockAllocationResult::succeeded(std::move(allocations)), std::move(used)};
  return {StockAllocationResult::failed(
              left, QStringLiteral("Insufficient stock for \"%1\". Available: %2, Requested: %3")
                        .arg(productName, numberTextFixed2(quantity - left), numberTextFixed2(quantity))),
          {}};
}

StockAllocationResult StockAllocationService::allocateFifo(const QList<StockBatch>& batches, const QString& productName,
                                                           double quantity) const {
  return plan(batches, productName, quantity).result;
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
    if (!(allocation.quantity <= remaining + kStockTolerance)) {
      throw StateError(QStringLiteral("Failed to consume %1 from batch %2 (remaining: %3)")
                           .arg(numberText(allocation.quantity), batch.batchId, numberText(remaining)));
    }
    double after = remaining - allocation.quantity;
    if (std::fabs(after) <= kStockTolerance) after = 0;
    remainders.insert(batchIndexes[i], after);
  }
  for (auto it = remainders.cbegin(); it != remainders.cend(); ++it) {
    StockBatch& batch = batches[it.key()];
    batch.remainingQuantity = it.value();
    batch.updatedAt = DateTime::now();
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
    indexes.append(index);
  }
  applyResolved(allocations, indexes, batches);
  return true;
}

QStringList StockAllocationService::revertAllocationsFromBatches(const QList<StockBatchAllocation>& allocations,
                                                                 QList<StockBatch>& batches) const {
  // A stored allocation whose quantity was lost reads back as 0 (or NaN): nothing to give back.
  const auto givesNothingBack = [](const StockBatchAllocation& a) { return a.quantity == 0 || std::isnan(a.quantity); };
  for (const StockBatchAllocation& allocation : allocations) {
    if (!givesNothingBack(allocation)) validateAllocation(allocation, kRevertContext);
  }
  QStringList missing;
  for (const StockBatchAllocation& allocation : allocations) {
    if (givesNothingBack(allocation)) continue;
    const QString id = allocation.batchId.trimmed();
    const qsizetype index = findBatch(batches, id);
    if (index < 0) {
      missing.append(id);
      continue;
    }
    StockBatch& batch = batches[index];
    const double restored = batch.remainingQuantity + allocation.quantity;
    batch.remainingQuantity = restored > batch.totalQuantity ? batch.totalQuantity : restored;
    batch.updatedAt = DateTime::now();
  }
  return missing;
}
