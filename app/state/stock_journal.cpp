#include "state/stock_journal.h"

#include "sync/write_context.h"

StockJournal::Entry StockJournal::Entry::of(const StockMovement& movement) {
  return {.movementId = movement.movementId,
          .reversesMovementId = movement.reversesMovementId,
          .sourceId = movement.sourceId,
          .relatedBatchId = movement.relatedBatchId,
          .quantity = movement.quantity,
          .type = movement.type,
          .sourceType = movement.sourceType};
}

void StockJournal::record(const WriteContext& write, const QList<StockMovement>& movements) {
  const qsizetype before = entries_.size();
  for (const StockMovement& movement : movements) append(movement);
  write.undoOnFailure([this, before] { truncate(before); });
}
