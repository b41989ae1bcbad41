#include "state/stale_stock_outs.h"

#include "base/compact_id_hash.h"
#include "state/stock_reversal.h"

#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The namespace of reversal ids made from the id of the entry reversed.
const QUuid kStaleStockOutReversalNamespace{QStringLiteral("5f0c2a8e-3b7d-4c1e-9a64-2d8f71b0c3e5")};

// What a sale's version holds of the journal: the stock-outs its allocations name, and per item
// how much of that names entries reversed since.
struct HeldStockOuts {
  QSet<CompactId> named;
  QHash<QString, double> namedButReversed;
};

// None when the sale holds its entries as they are: not applied yet, or an allocation names no
// entry. A deleted sale holds nothing.
std::optional<HeldStockOuts> stockOutsHeldBy(const Sale& sale, const QSet<CompactId>& reversed) {
  HeldStockOuts held;
  if (sale.deleted) return held;
  if (!sale.stockApplied) return std::nullopt;
  for (const SaleLine& line : sale.lines) {
    if (line.deleted || !line.isSaved || !(line.quantity > 0)) continue;
    for (const StockBatchAllocation& allocation : line.stockBatchAllocations) {
      const QString movementId = allocation.movementId.trimmed();
      if (movementId.isEmpty()) return std::nullopt;
      const CompactId id(movementId);
      held.named.insert(id);
      if (reversed.contains(id)) held.namedButReversed[line.itemName] += allocation.quantity;
    }
  }
  return held;
}

}  // namespace

StaleStockOuts stockOutsNoSaleHolds(const QList<Sale>& sales, const StockJournal& journal) {
  QHash<CompactId, const Sale*> byId;
  for (const Sale& sale : sales) byId.insert(CompactId(sale.saleId), &sale);
  QSet<CompactId> reversed;
  for (const StockJournal::Entry& entry : journal)
    if (!entry.reversesMovementId.isEmpty()) {
      const QString reverses = entry.reversesMovementId.trimmed();
      if (!reverses.isEmpty()) reversed.insert(CompactId(reverses));
    }

  QHash<const Sale*, std::optional<HeldStockOuts>> heldBySale;
  QSet<CompactId> found;
  StaleStockOuts stale;
  for (const StockJournal::Entry& entry : journal) {
    if (entry.type != StockMovementType::stockOut || entry.sourceType != StockMovementSourceType::sale) continue;
    if (reversed.contains(entry.movementId)) continue;
    const Sale* sale = byId.value(entry.sourceId);
    if (!sale) continue;
    auto held = heldBySale.constFind(sale);
    if (held == heldBySale.cend()) held = heldBySale.insert(sale, stockOutsHeldBy(*sale, reversed));
    if (!held->has_value() || (*held)->named.contains(entry.movementId)) continue;
    if (found.contains(entry.movementId)) continue;
    found.insert(entry.movementId);
    stale.entries.append({.movementId = entry.movementId.toString(), .saleId = sale->saleId});
    if (!(*held)->namedButReversed.isEmpty()) stale.reversedNamedBySale.insert(sale->saleId, (*held)->namedButReversed);
  }
  return stale;
}

QList<StockMovement> reversalsOfStaleStockOuts(const StaleStockOuts& stale, const QHash<QString, StockMovement>& whole) {
  QStringList salesInJournalOrder;
  QHash<QString, QList<const StockMovement*>> entriesBySale;
  for (const StaleStockOut& entry : stale.entries) {
    const auto at = whole.constFind(entry.movementId);
    if (at == whole.cend()) continue;
    QList<const StockMovement*>& entries = entriesBySale[entry.saleId];
    if (entries.isEmpty()) salesInJournalOrder.append(entry.saleId);
    entries.append(&*at);
  }
  QList<StockMovement> reversals;
  for (const QString& saleId : std::as_const(salesInJournalOrder)) {
    QHash<QString, double> uncovered = stale.reversedNamedBySale.value(saleId);
    QList<const StockMovement*>& entries = entriesBySale[saleId];
    std::sort(entries.begin(), entries.end(),
              [](const StockMovement* a, const StockMovement* b) { return a->movementId < b->movementId; });
    for (const StockMovement* entry : std::as_const(entries)) {
      double& room = uncovered[entry->productName];
      if (std::abs(entry->quantity) <= room + 1e-9) {
        room -= std::abs(entry->quantity);
        continue;
      }
      reversals.append(reversalOfStaleStockOut(*entry));
    }
  }
  return reversals;
}

StockMovement reversalOfStaleStockOut(const StockMovement& entry) {
  // The entry is a sale's stock-out, so its reversal's source is that sale.
  StockMovement reversal = reversalOf(entry);
  reversal.movementId =
      QUuid::createUuidV5(kStaleStockOutReversalNamespace, entry.movementId.toUtf8()).toString(QUuid::WithoutBraces);
  reversal.note = QStringLiteral("Sale saved elsewhere; reversing this version's stock-out movements");
  return reversal;
}
