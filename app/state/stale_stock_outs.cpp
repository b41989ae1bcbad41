/*
 * Checks the stock journal against the held sales and works out the entries that bring the two in
 * step. stockOutsNoSaleHolds judges the compact journal, salesToCorrect names the sales concerned,
 * and stockOutCorrections builds reversals and new stock-outs from the entries its caller has read
 * whole in between. Nothing is stored here; the caller gets the entries back. Their ids are
 * computed from their content, so the sorting along the way decides which ids come out.
 */
#include "state/stale_stock_outs.h"

#include "base/compact_id_hash.h"
#include "state/stock_reversal.h"

#include <QSet>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The namespace of reversal ids made from the id of the entry reversed.
const QUuid kStaleStockOutReversalNamespace{QStringLiteral("5f0c2a8e-3b7d-4c1e-9a64-2d8f71b0c3e5")};
// The namespace of the ids of stock-outs taken again, made from what they stand in for.
const QUuid kRetakenStockOutNamespace{QStringLiteral("0b7e6d43-9c25-4f8a-b1d6-73e2a5c48f19")};

// What a sale's version holds of the journal: the stock-outs its allocations name, and per item
// what of that names entries reversed since.
struct HeldStockOuts {
  QSet<CompactId> named;
  QHash<QString, ReversedNamedStockOuts> namedButReversed;
};

// None when the sale holds its entries as they are: not applied yet, or an allocation names no
// entry. A deleted sale holds nothing.
std::optional<HeldStockOuts> stockOutsHeldBy(const Sale& sale, const QSet<CompactId>& reversed) {
  HeldStockOuts held;
  // An empty result, not none: every stock-out of a deleted sale is then stale, applied or not,
  // which is why this test comes before stockApplied.
  if (sale.deleted) return held;
  if (!sale.stockApplied) return std::nullopt;
  for (const SaleLine& line : sale.lines) {
    if (line.deleted || !line.isSaved || !(line.quantity > 0)) continue;
    for (const StockBatchAllocation& allocation : line.stockBatchAllocations) {
      const QString movementId = allocation.movementId.trimmed();
      // One allocation without an entry id gives up the whole sale, since an entry that looks
      // unnamed could be the one it took.
      if (movementId.isEmpty()) return std::nullopt;
      const CompactId id(movementId);
      held.named.insert(id);
      if (!reversed.contains(id)) continue;
      // Keyed by the name as the line spells it. stockOutCorrections compares it with the entry's
      // productName, so only an exact match lets an entry stand in.
      ReversedNamedStockOuts& item = held.namedButReversed[line.itemName];
      item.quantity += allocation.quantity;
      item.movementIds.append(movementId);
    }
  }
  return held;
}

}  // namespace

StaleStockOuts stockOutsNoSaleHolds(const QList<Sale>& sales, const StockJournal& journal) {
  QHash<CompactId, const Sale*> byId;
  for (const Sale& sale : sales) byId.insert(CompactId(sale.saleId), &sale);
  QSet<CompactId> reversed;
  for (const StockJournal::Reversal& reversal : journal.reversals()) {
    const QString reverses = reversal.reversesMovementId.trimmed();
    if (!reverses.isEmpty()) reversed.insert(CompactId(reverses));
  }

  QHash<const Sale*, std::optional<HeldStockOuts>> heldBySale;
  QSet<CompactId> found;
  StaleStockOuts stale;
  for (const StockJournal::Entry& entry : journal) {
    if (entry.type != StockMovementType::stockOut || entry.sourceType != StockMovementSourceType::sale) continue;
    const Sale* sale = byId.value(journal.sourceId(entry));
    if (!sale) continue;
    auto held = heldBySale.constFind(sale);
    if (held == heldBySale.cend()) {
      held = heldBySale.insert(sale, stockOutsHeldBy(*sale, reversed));
      if (held->has_value() && !(*held)->namedButReversed.isEmpty()) {
        auto& items = stale.reversedNamedBySale[sale->saleId];
        items = (*held)->namedButReversed;
        // Allocation order must not matter: the ids are joined into the retake's id, and the first
        // of them picks the entry it is made from.
        for (ReversedNamedStockOuts& item : items) item.movementIds.sort();
      }
    }
    // Tested only after the sale's holdings are worked out, because a sale whose stock-outs are
    // all reversed must still reach reversedNamedBySale.
    if (reversed.contains(entry.movementId)) continue;
    if (!held->has_value() || (*held)->named.contains(entry.movementId)) continue;
    // An entry the journal holds twice would otherwise use up the reversed quantity twice in
    // stockOutCorrections.
    if (found.contains(entry.movementId)) continue;
    found.insert(entry.movementId);
    stale.entries.append({.movementId = entry.movementId.toString(), .saleId = sale->saleId});
  }
  return stale;
}

QStringList salesToCorrect(const StaleStockOuts& stale) {
  QStringList sales;
  QSet<QString> seen;
  for (const StaleStockOut& entry : stale.entries)
    if (!seen.contains(entry.saleId)) {
      seen.insert(entry.saleId);
      sales.append(entry.saleId);
    }
  for (auto sale = stale.reversedNamedBySale.cbegin(); sale != stale.reversedNamedBySale.cend(); ++sale)
    if (!seen.contains(sale.key())) {
      seen.insert(sale.key());
      sales.append(sale.key());
    }
  return sales;
}

QList<StockMovement> stockOutCorrections(const StaleStockOuts& stale, const QHash<QString, StockMovement>& whole) {
  QHash<QString, QList<const StockMovement*>> staleBySale;
  for (const StaleStockOut& entry : stale.entries) {
    const auto at = whole.constFind(entry.movementId);
    // The list points into `whole`, which must stay unchanged until the corrections are made. An
    // entry missing there is passed over.
    if (at != whole.cend()) staleBySale[entry.saleId].append(&*at);
  }
  QList<StockMovement> corrections;
  for (const QString& saleId : salesToCorrect(stale)) {
    const QHash<QString, ReversedNamedStockOuts> reversedNamed = stale.reversedNamedBySale.value(saleId);
    QHash<QString, double> uncovered;
    for (auto item = reversedNamed.cbegin(); item != reversedNamed.cend(); ++item)
      uncovered.insert(item.key(), item->quantity);
    QList<const StockMovement*>& entries = staleBySale[saleId];
    std::sort(entries.begin(), entries.end(),
              [](const StockMovement* a, const StockMovement* b) { return a->movementId < b->movementId; });
    for (const StockMovement* entry : std::as_const(entries)) {
      double& room = uncovered[entry->productName];
      // Entries are kept whole or reversed, never split. With 10 reversed and entries of 6, 5 and
      // 4 in id order, 6 leaves room for 4, 5 is reversed and the last 4 fills the room. An item
      // with nothing reversed starts at 0.
      if (std::abs(entry->quantity) <= room + 1e-9) {
        room -= std::abs(entry->quantity);
        continue;
      }
      corrections.append(reversalOfStaleStockOut(*entry));
    }
    for (auto item = reversedNamed.cbegin(); item != reversedNamed.cend(); ++item) {
      const double left = uncovered.value(item.key());
      if (left <= 1e-9) continue;
      const auto first = whole.constFind(item->movementIds.first());
      if (first == whole.cend()) continue;
      // With 10 reversed and a single entry of 6 kept, 4 is taken out again. Once recorded for the
      // same sale and item, that entry is one the version does not name, so the next pass lets 6
      // and 4 fill the 10 and writes nothing more.
      corrections.append(retakeOfReversedStockOuts(*first, *item, left));
    }
  }
  return corrections;
}

StockMovement reversalOfStaleStockOut(const StockMovement& entry) {
  // The entry is a sale's stock-out, so its reversal's source is that sale.
  StockMovement reversal = reversalOf(entry);
  reversal.movementId =
      QUuid::createUuidV5(kStaleStockOutReversalNamespace, entry.movementId.toUtf8()).toString(QUuid::WithoutBraces);
  reversal.note = QStringLiteral("Sale saved elsewhere; reversing this version's stock-out movements");
  return reversal;
}

StockMovement retakeOfReversedStockOuts(const StockMovement& entry, const ReversedNamedStockOuts& reversed,
                                        double quantity) {
  StockMovement retake = reversalOf(entry);
  retake.type = StockMovementType::stockOut;
  // Left set, this would make the journal count the new stock-out as a reversal of the entry it is
  // made from.
  retake.reversesMovementId.clear();
  retake.quantity = quantity;
  // Seventeen significant digits tell any two different doubles apart, so another quantity gives
  // another id. A quantity of 4 for entries a and b ends in "|a,b|4".
  const QString madeFrom = entry.sourceId + QLatin1Char('|') + entry.productName + QLatin1Char('|') +
                           reversed.movementIds.join(QLatin1Char(',')) + QLatin1Char('|') +
                           QString::number(quantity, 'g', 17);
  retake.movementId = QUuid::createUuidV5(kRetakenStockOutNamespace, madeFrom.toUtf8()).toString(QUuid::WithoutBraces);
  retake.note = QStringLiteral("Sale saved elsewhere; taking out again what its version holds");
  return retake;
}
