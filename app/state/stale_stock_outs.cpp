#include "state/stale_stock_outs.h"

#include "state/stock_reversal.h"

#include <QHash>
#include <QSet>
#include <QUuid>

namespace {

// The namespace of reversal ids made from the id of the entry reversed.
const QUuid kStaleStockOutReversalNamespace{QStringLiteral("5f0c2a8e-3b7d-4c1e-9a64-2d8f71b0c3e5")};

// The stock-out ids a sale's version holds; none when the sale holds its entries as they are
// (deleted sales hold none: an empty set).
std::optional<QSet<QString>> stockOutsHeldBy(const Sale& sale) {
  if (sale.deleted) return QSet<QString>();
  if (!sale.stockApplied) return std::nullopt;
  QSet<QString> held;
  for (const SaleLine& line : sale.lines) {
    if (line.deleted || !line.isSaved || !(line.quantity > 0)) continue;
    for (const StockBatchAllocation& allocation : line.stockBatchAllocations) {
      if (allocation.movementId.trimmed().isEmpty()) return std::nullopt;
      held.insert(allocation.movementId.trimmed());
    }
  }
  return held;
}

}  // namespace

QList<StockMovement> reversalsOfStockOutsNoSaleHolds(const QList<Sale>& sales, const QList<StockMovement>& journal) {
  QHash<QString, const Sale*> byId;
  for (const Sale& sale : sales) byId.insert(sale.saleId, &sale);
  QSet<QString> reversed;
  for (const StockMovement& entry : journal)
    if (!entry.reversesMovementId.trimmed().isEmpty()) reversed.insert(entry.reversesMovementId.trimmed());

  QHash<QString, std::optional<QSet<QString>>> heldBySale;
  QList<StockMovement> reversals;
  for (const StockMovement& entry : journal) {
    if (entry.type != StockMovementType::stockOut || entry.sourceType != StockMovementSourceType::sale) continue;
    if (reversed.contains(entry.movementId)) continue;
    const Sale* sale = byId.value(entry.sourceId);
    if (!sale) continue;
    auto held = heldBySale.constFind(sale->saleId);
    if (held == heldBySale.cend()) held = heldBySale.insert(sale->saleId, stockOutsHeldBy(*sale));
    if (!held->has_value() || (*held)->contains(entry.movementId)) continue;

    // The entry is a sale's stock-out, so its reversal's source is that sale.
    StockMovement reversal = reversalOf(entry);
    reversal.movementId = QUuid::createUuidV5(kStaleStockOutReversalNamespace, entry.movementId.toUtf8())
                              .toString(QUuid::WithoutBraces);
    reversal.note = QStringLiteral("Sale saved elsewhere; reversing this version's stock-out movements");
    reversals.append(std::move(reversal));
  }
  return reversals;
}
