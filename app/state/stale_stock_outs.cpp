#include "state/stale_stock_outs.h"

#include "base/compact_id_hash.h"
#include "state/stock_reversal.h"

#include <QHash>
#include <QSet>
#include <QUuid>
#include <optional>

namespace {

// The namespace of reversal ids made from the id of the entry reversed.
const QUuid kStaleStockOutReversalNamespace{QStringLiteral("5f0c2a8e-3b7d-4c1e-9a64-2d8f71b0c3e5")};

// The stock-out ids a sale's version holds; none when the sale holds its entries as they are
// (deleted sales hold none: an empty set).
std::optional<QSet<CompactId>> stockOutsHeldBy(const Sale& sale) {
  if (sale.deleted) return QSet<CompactId>();
  if (!sale.stockApplied) return std::nullopt;
  QSet<CompactId> held;
  for (const SaleLine& line : sale.lines) {
    if (line.deleted || !line.isSaved || !(line.quantity > 0)) continue;
    for (const StockBatchAllocation& allocation : line.stockBatchAllocations) {
      const QString movementId = allocation.movementId.trimmed();
      if (movementId.isEmpty()) return std::nullopt;
      held.insert(CompactId(movementId));
    }
  }
  return held;
}

}  // namespace

QList<StaleStockOut> stockOutsNoSaleHolds(const QList<Sale>& sales, const StockJournal& journal) {
  QHash<CompactId, const Sale*> byId;
  for (const Sale& sale : sales) byId.insert(CompactId(sale.saleId), &sale);
  QSet<CompactId> reversed;
  for (const StockJournal::Entry& entry : journal)
    if (!entry.reversesMovementId.isEmpty()) {
      const QString reverses = entry.reversesMovementId.trimmed();
      if (!reverses.isEmpty()) reversed.insert(CompactId(reverses));
    }

  QHash<const Sale*, std::optional<QSet<CompactId>>> heldBySale;
  QSet<CompactId> found;
  QList<StaleStockOut> stale;
  for (const StockJournal::Entry& entry : journal) {
    if (entry.type != StockMovementType::stockOut || entry.sourceType != StockMovementSourceType::sale) continue;
    if (reversed.contains(entry.movementId)) continue;
    const Sale* sale = byId.value(entry.sourceId);
    if (!sale) continue;
    auto held = heldBySale.constFind(sale);
    if (held == heldBySale.cend()) held = heldBySale.insert(sale, stockOutsHeldBy(*sale));
    if (!held->has_value() || (*held)->contains(entry.movementId)) continue;
    if (found.contains(entry.movementId)) continue;
    found.insert(entry.movementId);
    stale.append({.movementId = entry.movementId.toString(), .saleId = sale->saleId});
  }
  return stale;
}

StockMovement reversalOfStaleStockOut(const StockMovement& entry) {
  // The entry is a sale's stock-out, so its reversal's source is that sale.
  StockMovement reversal = reversalOf(entry);
  reversal.movementId =
      QUuid::createUuidV5(kStaleStockOutReversalNamespace, entry.movementId.toUtf8()).toString(QUuid::WithoutBraces);
  reversal.note = QStringLiteral("Sale saved elsewhere; reversing this version's stock-out movements");
  return reversal;
}
