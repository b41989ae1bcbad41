// A staff sale's stock moves on the owner's device, exactly once.
//
// A staff device keeps its sale pending: no stock, no journal, the quantities only reserved. The
// owner's device is the one writer of the shared batches, so it consumes the stock of every live
// staff sale that no device applied yet, first in, first out as its own sales do, and stores the
// sale applied; the sync carries the sale, its batches and journal and the items to the backend
// and to the staff devices, where it is reserved no more. A staff edit that reaches the owner
// after the sale was applied comes back unapplied (the staff device never sends an applied sale):
// what the journal holds of the sale's earlier consumption goes back first, then the edited lines
// take theirs, so the sale never holds stock twice.
//
// The stock a pending sale holds back is therefore what its taking is still to move: its lines
// less what the journal already took out for it. A staff edit may cross the owner's taking of
// the version before it; the staff device then pulls the items, batches and journal without that
// version's stock while it holds (or pulls) the edit unapplied, and must not hold that stock back
// a second time.

#include "base/errors.h"
#include "domain/stock_candidates.h"
#include "records/stock_movement.h"
#include "state/app_state.h"
#include "state/sale_operations.h"
#include "store/local_storage_service.h"

#include <QDebug>
#include <QSet>

#include <cmath>

namespace {

bool awaitsStaffSaleStock(const Sale& sale) { return !sale.deleted && !sale.stockApplied && !sale.cloudStockApplied; }

// The consumption the journal still holds for the sale: its stock-outs that are not reversed, as
// the allocations they recorded.
QList<StockBatchAllocation> unreversedStockOuts(const QList<StockMovement>& entries, QStringList& names) {
  QSet<QString> reversed;
  for (const StockMovement& entry : entries)
    if (!entry.reversesMovementId.isEmpty()) reversed.insert(entry.reversesMovementId);
  QList<StockBatchAllocation> taken;
  for (const StockMovement& entry : entries) {
    if (entry.type != StockMovementType::stockOut || reversed.contains(entry.movementId)) continue;
    StockBatchAllocation allocation;
    allocation.batchId = entry.relatedBatchId;
    allocation.quantity = std::abs(entry.quantity);
    allocation.costPrice = entry.unitCost;
    taken.append(allocation);
    names << entry.productName;
  }
  return taken;
}

// What `entries`, the journal of one sale, still holds taken out of products with the key.
double takenOut(const QList<StockMovement>& entries, const ProductKey& key) {
  QStringList names;
  const QList<StockBatchAllocation> taken = unreversedStockOuts(entries, names);
  double quantity = 0;
  for (qsizetype at = 0; at < taken.size(); ++at)
    if (key.matches(names.at(at))) quantity += taken.at(at).quantity;
  return quantity;
}

}  // namespace

double SaleOperations::reservedQuantityForPendingSales(const QString& itemName) const {
  const ProductKey key(itemName);
  if (key.isEmpty()) return 0;
  // Without a bound owner there is no journal to read.
  const bool journalled = !state_.ownerUidOrEmpty().isEmpty();
  double reserved = 0;
  const QList<Sale>& sales = std::as_const(state_).sales;
  for (const qsizetype at : state_.heldIndexes.sales.positions(sales, HeldIndexes::saleAwaitingStock,
                                                               HeldIndexes::kAwaitingStock)) {
    const Sale& sale = sales.at(at);
    for (const SaleLine& line : sale.lines)
      if (!line.deleted && line.isSaved && line.quantity > 0 && key.matches(line.itemName)) reserved += line.quantity;
    // Read from the store by the sale's id (an indexed look-up of its few entries), not from the
    // held journal, which has no index by sale.
    if (journalled)
      reserved -= takenOut(
          state_.storage().loadStockMovementsForSource(sale.saleId, std::nullopt, StockMovementSourceType::sale), key);
  }
  return reserved;
}

Task<> SaleOperations::applyStaffSaleStock() {
  if (session_.isStaffSession() || state_.offlineMode || !state_.scopeOwnerUid) co_return;
  co_await state_.writes().direct(std::nullopt,
                                  [this](WriteContext write) { return applyStaffSaleStockLocal(std::move(write)); });
}

Task<> SaleOperations::applyStaffSaleStockLocal(WriteContext write) {
  QStringList waiting;
  for (const Sale& sale : std::as_const(state_.sales))
    if (awaitsStaffSaleStock(sale)) waiting.append(sale.saleId);
  for (const QString& saleId : std::as_const(waiting)) {
    const qsizetype position = findHeld(saleId);
    if (position < 0 || !awaitsStaffSaleStock(heldAt(position))) continue;
    Sale sale = heldAt(position);
    QStringList names;
    for (const SaleLine& line : std::as_const(sale.lines)) names << line.itemName;
    const QList<StockBatchAllocation> earlier = unreversedStockOuts(
        state_.storage().loadStockMovementsForSource(saleId, std::nullopt, StockMovementSourceType::sale), names);
    sale.updatedAt = DateTime::now();
    try {
      consumeAndStore(write, sale, position, names, earlier, !earlier.isEmpty(), false);
    } catch (const ArgumentError& shortfall) {
      // Left pending and reserved, as the staff device shows it: the next sync tries again, once
      // stock has come in.
      qWarning().noquote() << "Staff sale" << saleId << "waits for stock:" << shortfall.message();
    }
  }
  co_return;
}
