#pragma once

#include "base/compact_id.h"
#include "records/record_schema.h"

#include <QList>
#include <QString>
#include <optional>

// How much of one stock batch one sale line took, and at what unit cost. It lives only
// inside its sale line; the line's cost of goods sold is the sum of these.
struct StockBatchAllocation {
  // The stock-out movement recorded for this allocation; "" until the sale is saved. Every
  // allocation has its own, so it is kept in place rather than as a string of its own.
  CompactId movementId{};
  // Kept in place too: a shop holds about one allocation per sale line.
  CompactId batchId{};
  double quantity = 0;
  double costPrice = 0;

  double totalCost() const { return quantity * costPrice; }
  bool hasBatchReference() const { return !batchId.trimmed().isEmpty(); }
  QString toString() const;

  static const RecordSchema<StockBatchAllocation>& schema();

  friend bool operator==(const StockBatchAllocation&, const StockBatchAllocation&) = default;
};

// The outcome of one first-in-first-out request. A failed result never carries allocations.
class StockAllocationResult {
public:
  StockAllocationResult(bool success, QList<StockBatchAllocation> allocations, double shortfall,
                        std::optional<QString> error)
      : success_(success), allocations_(std::move(allocations)), shortfall_(shortfall), error_(std::move(error)) {}

  static StockAllocationResult succeeded(QList<StockBatchAllocation> allocations) {
    return {true, std::move(allocations), 0, std::nullopt};
  }
  static StockAllocationResult failed(double shortfall, QString error) {
    return {false, {}, shortfall, std::move(error)};
  }

  bool success() const { return success_; }
  const QList<StockBatchAllocation>& allocations() const { return allocations_; }
  double shortfall() const { return shortfall_; }
  const std::optional<QString>& error() const { return error_; }

  double allocatedQuantity() const;
  double totalCogs() const;
  QString toString() const;

private:
  bool success_;
  QList<StockBatchAllocation> allocations_;
  double shortfall_;
  std::optional<QString> error_;
};
