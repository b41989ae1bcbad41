/*
 * Builds the counter-entry of a journal entry in memory; storing it is left to the caller.
 */
#include "state/stock_reversal.h"

#include <cmath>

StockMovement reversalOf(const StockMovement& entry) {
  StockMovement reversal = StockMovement::create();
  reversal.type = StockMovementType::reversal;
  reversal.sourceType = entry.sourceType;
  reversal.sourceId = entry.sourceId;
  reversal.sourceLineId = entry.sourceLineId;
  reversal.category = entry.category;
  reversal.productName = entry.productName;
  reversal.itemId = entry.itemId;
  reversal.relatedBatchId = entry.relatedBatchId;
  reversal.unitCost = entry.unitCost;
  reversal.unitSalePrice = entry.unitSalePrice;
  // Entries of -3 and of 3 both give 3: the original's direction has to be read from the entry
  // named below.
  reversal.quantity = std::abs(entry.quantity);
  reversal.reversesMovementId = entry.movementId;
  return reversal;
}
