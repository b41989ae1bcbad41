#pragma once

#include "base/date_time.h"
#include "records/stock_batch.h"

#include <QList>
#include <QString>
#include <limits>
#include <optional>

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

// Batches made for the stock tests: one product, a day of creation in March 2024, and a
// remainder (the total defaults to the remainder).
inline StockBatch stockBatch(const QString& id, const QString& product, double remaining, double cost, int marchDay,
                             std::optional<double> total = std::nullopt) {
  StockBatch batch;
  batch.batchId = id;
  batch.ownerUid = QStringLiteral("owner-1");
  batch.productName = product;
  batch.category = QStringLiteral("General");
  batch.remainingQuantity = remaining;
  batch.totalQuantity = total.value_or(remaining);
  batch.costPrice = cost;
  batch.createdAt = DateTime::local(2024, 3, marchDay, 9);
  batch.updatedAt = batch.createdAt;
  return batch;
}

// Fixes the clock for one test so that update times can be compared exactly.
class FixedClock {
public:
  explicit FixedClock(DateTime at = DateTime::local(2024, 4, 1, 12)) : at_(at) { Clock::setFixed(at); }
  ~FixedClock() { Clock::reset(); }
  const DateTime& at() const { return at_; }

private:
  DateTime at_;
};
