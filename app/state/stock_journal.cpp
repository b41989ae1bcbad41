/*
 * Fills, shortens and ties to a write the two lists that make up the journal: the entries, and the
 * positions among them at which a reversal stands. append adds to both and truncate cuts both, so
 * a held position points at a held entry. record joins the two, undoing its appends through the
 * write's failure hook.
 */
#include "state/stock_journal.h"

#include "sync/write_context.h"

const QStringList& StockJournal::columnsRead() {
  // The key (movementId) is always read; the quantity is kept in the row's body.
  static const QStringList columns{QStringLiteral("sourceId"), QStringLiteral("relatedBatchId"),
                                   QStringLiteral("reversesMovementId"), QStringLiteral("type"),
                                   QStringLiteral("sourceType")};
  return columns;
}

void StockJournal::append(const StockMovement& movement) {
  // Runs before the entry itself is appended, so entries_.size() is the position it is about to
  // take.
  if (!movement.reversesMovementId.isEmpty())
    reversals_.append({.entry = entries_.size(), .reversesMovementId = movement.reversesMovementId});
  entries_.append({.movementId = movement.movementId,
                   .quantity = movement.quantity,
                   .source = ids_.number(movement.sourceId),
                   .relatedBatch = ids_.number(movement.relatedBatchId),
                   .type = movement.type,
                   .sourceType = movement.sourceType});
}

void StockJournal::truncate(qsizetype size) {
  // A `size` past the end changes nothing. Positions in reversals_ only rise, so a cut to 5 with
  // reversals at 3 and 6 drops the last and stops.
  entries_.resize(std::min(size, entries_.size()));
  while (!reversals_.isEmpty() && reversals_.constLast().entry >= entries_.size()) reversals_.removeLast();
}

void StockJournal::record(const WriteContext& write, const QList<StockMovement>& movements) {
  const qsizetype before = entries_.size();
  for (const StockMovement& movement : movements) append(movement);
  write.undoOnFailure([this, before] { truncate(before); });
}
