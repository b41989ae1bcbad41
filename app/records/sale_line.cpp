/*
 * Computes the amounts of one sale line: the price with tax from its quantity, rate and
 * percentage, and the cost from its batch allocations. Neither looks at the deleted flag; the sale
 * decides which lines to add up.
 */
#include "records/sale_line.h"

#include <cmath>

double sanitizedTaxPercentage(double percentage) {
  // Not-a-number fails both range comparisons, so the finite check has to catch it. Values out of
  // range are dropped, not clamped: 100 stays 100, but 101 becomes 0.
  if (!std::isfinite(percentage) || percentage < 0 || percentage > 100) return 0;
  return percentage;
}

SaleLine SaleLine::create() {
  SaleLine line;
  line.dateTime = DateTime::now();
  return line;
}

double SaleLine::totalWithTax() const {
  const double amount = quantity * rate;
  // 3 at a rate of 40 with 5 percent: 120 times 1.05 is 126. A rejected percentage makes the
  // factor 1 and leaves the plain amount.
  const double factor = sanitizedTaxPercentage(taxPercentage) / 100 + 1;
  return amount * factor;
}

double SaleLine::totalCogs() const {
  double sum = 0;
  // Each batch counts at its own cost: 4 at 10 and 2 at 12 make 64.
  for (const auto& allocation : stockBatchAllocations) sum += allocation.quantity * allocation.costPrice;
  return sum;
}

const RecordSchema<SaleLine>& SaleLine::schema() {
  using L = SaleLine;
  static const auto s = RecordSchema<L>()
                            .field("category", &L::category)
                            .auditFields()
                            .field("dateTime", &L::dateTime)
                            .field("deleted", &L::deleted)
                            .computed("hasBatchAllocations", [](const L& l) { return l.hasBatchAllocations(); })
                            .field("isLoan", &L::isLoan)
                            .field("isSaved", &L::isSaved)
                            .field("itemId", &L::itemId)
                            .field("itemName", &L::itemName)
                            .field("nonInventory", &L::nonInventory)
                            .field("quantity", &L::quantity, {.readDefault = 0.0, .required = true})
                            .field("rate", &L::rate, {.readDefault = 0.0})
                            .list("stockBatchAllocations", &L::stockBatchAllocations, StockBatchAllocation::schema())
                            .field("taxPercentage", &L::taxPercentage, {.readDefault = 0.0})
                            .computed("total", [](const L& l) { return l.total(); })
                            .computed("totalCogs", [](const L& l) { return l.totalCogs(); })
                            .computed("totalWithTax", [](const L& l) { return l.totalWithTax(); });
  return s;
}
