#include "state/stale_stock_outs.h"

#include "state/stock_reversal.h"

#include <QHash>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

// The namespace of reversal ids made from the id of the entry reversed.
const QUuid kStaleStockOutReversalNamespace{QStringLiteral("5f0c2a8e-3b7d-4c1e-9a64-2d8f71b0c3e5")};

// What a sale's version holds of the journal: the stock-outs its allocations name, and per item
// how much of that names entries reversed since (a device's edit reversed them and took the stock
// again under new entries before this version reached it).
struct HeldStockOuts {
  QSet<QString> named;
  QHash<QString, double> namedButReversed;
};

// None when the sale holds its entries as they are: not applied yet, or an allocation names no
// entry. A deleted sale holds nothing.
std::optional<HeldStockOuts> stockOutsHeldBy(const Sale& sale, const QSet<QString>& reversed) {
  HeldStockOuts held;
  if (sale.deleted) return held;
  if (!sale.stockApplied) return std::nullopt;
  for (const SaleLine& line : sale.lines) {
    if (line.deleted || !line.isSaved || !(line.quantity > 0)) continue;
    for (const StockBatchAllocation& allocation : line.stockBatchAllocations) {
      const QString id = allocation.movementId.trimmed();
      if (id.isEmpty()) return std::nullopt;
      held.named.insert(id);
      if (reversed.contains(id)) held.namedButReversed[line.itemName] += allocation.quantity;
    }
  }
  return held;
}

StockMovement staleStockOutReversal(const StockMovement& entry) {
  // The entry is a sale's stock-out, so its reversal's source is that sale.
  StockMovement reversal = reversalOf(entry);
  reversal.movementId =
      QUuid::createUuidV5(kStaleStockOutReversalNamespace, entry.movementId.toUtf8()).toString(QUuid::WithoutBraces);
  reversal.note = QStringLiteral("Sale saved elsewhere; reversing this version's stock-out movements");
  return reversal;
}

}  // namespace

QList<StockMovement> reversalsOfStockOutsNoSaleHolds(const QList<Sale>& sales, const QList<StockMovement>& journal) {
  QHash<QString, const Sale*> byId;
  for (const Sale& sale : sales) byId.insert(sale.saleId, &sale);
  QSet<QString> reversed;
  for (const StockMovement& entry : journal)
    if (!entry.reversesMovementId.trimmed().isEmpty()) reversed.insert(entry.reversesMovementId.trimmed());

  // Per sale, its live stock-outs that its version does not name.
  QHash<QString, QList<const StockMovement*>> unnamedBySale;
  QStringList salesInJournalOrder;
  QHash<QString, std::optional<HeldStockOuts>> heldBySale;
  for (const StockMovement& entry : journal) {
    if (entry.type != StockMovementType::stockOut || entry.sourceType != StockMovementSourceType::sale) continue;
    if (reversed.contains(entry.movementId)) continue;
    const Sale* sale = byId.value(entry.sourceId);
    if (!sale) continue;
    auto held = heldBySale.constFind(sale->saleId);
    if (held == heldBySale.cend()) held = heldBySale.insert(sale->saleId, stockOutsHeldBy(*sale, reversed));
    if (!held->has_value() || (*held)->named.contains(entry.movementId)) continue;
    QList<const StockMovement*>& unnamed = unnamedBySale[sale->saleId];
    if (unnamed.isEmpty()) salesInJournalOrder.append(sale->saleId);
    unnamed.append(&entry);
  }

  QList<StockMovement> reversals;
  for (const QString& saleId : std::as_const(salesInJournalOrder)) {
    QHash<QString, double> uncovered = heldBySale.value(saleId)->namedButReversed;
    // An unnamed entry stands in for a named one reversed since, as far as the quantity goes. Every
    // device picks the same ones (by id), so two devices never reverse each other's pick.
    QList<const StockMovement*>& entries = unnamedBySale[saleId];
    std::sort(entries.begin(), entries.end(),
              [](const StockMovement* a, const StockMovement* b) { return a->movementId < b->movementId; });
    for (const StockMovement* entry : std::as_const(entries)) {
      double& need = uncovered[entry->productName];
      if (std::abs(entry->quantity) <= need + 1e-9) {
        need -= std::abs(entry->quantity);
        continue;
      }
      reversals.append(staleStockOutReversal(*entry));
    }
  }
  return reversals;
}
