// Deleting a manual item, with the sale lines that sold it.

#include "access/permission_keys.h"
#include "base/errors.h"
#include "domain/stock_batch_service.h"
#include "domain/stock_candidates.h"
#include "state/app_state.h"
#include "state/held_records.h"
#include "state/linked_sale_lines.h"
#include "state/manual_item_operations.h"
#include "state/restore_on_failure.h"
#include "store/local_storage_service.h"

#include <QSet>
#include <algorithm>

namespace {

// What a deleted line keeps: what it sold stays readable; the stock it took has gone back.
SaleLine deletedCopyOf(const SaleLine& line) {
  SaleLine gone = line;
  gone.stockBatchAllocations.clear();
  gone.deleted = true;
  return gone;
}

// A sale whose lines of the deleted item were taken out, with what those lines had in stock.
struct SaleWithoutItem {
  // Points into the held sales list, so it is good only while that list keeps its order.
  qsizetype position = -1;
  Sale sale{};
  // Gathered over all the removed lines, since the lines themselves lose their allocations.
  QList<StockBatchAllocation> returned{};
  // The source line ids of the removed lines' stock-out entries.
  QStringList lineSources{};
};

// `lines`: the positions of the sale's lines that go (linkedSaleLines), not empty.
SaleWithoutItem withoutItem(const Sale& held, qsizetype position, const QList<qsizetype>& lines, const DateTime& now) {
  // Works on a copy: the held sale stays as it is until the commit puts this one in its place.
  SaleWithoutItem changed{.position = position, .sale = held};
  Sale& sale = changed.sale;
  for (const qsizetype at : lines) {
    SaleLine& line = sale.lines[at];
    // Read before the line is replaced below, which clears its allocations.
    changed.returned += line.stockBatchAllocations;
    const QString source = saleLineSourceId(sale.saleId, line);
    // Lines may share a source id; naming it once keeps its stock-outs from being reversed twice.
    if (!changed.lineSources.contains(source)) changed.lineSources.append(source);
    line = deletedCopyOf(line);
  }
  SaleOperations::deriveSaleTaxFields(sale, QString());
  sale.updatedAt = now;
  // Lines deleted earlier count too: a sale of three lines, one already deleted and two removed
  // now, is emptied and goes with its live payments.
  const bool emptied =
      std::all_of(sale.lines.cbegin(), sale.lines.cend(), [](const SaleLine& line) { return line.deleted; });
  if (emptied) {
    markSoftDeleted(sale, now);
    sale.stockApplied = false;
    for (CustomerPayment& payment : sale.payments)
      if (!payment.deleted) markSoftDeleted(payment, now);
  }
  return changed;
}

}  // namespace

Task<> ManualItemOperations::deleteItem(QString itemId, std::optional<WriteContext> within) {
  WriteFrame& frame = state_.writes();
  // The write carries the id alone, and deleteLocal looks the item up when it runs.
  EngineWrite write{QStringLiteral("inventory.item.delete"),
                    {},
                    {QStringLiteral("item:") + itemId},
                    [this, itemId](WriteContext context) { return deleteLocal(std::move(context), itemId); }};
  write.payload.insert(QStringLiteral("itemId"), itemId);
  // Gives no request when the item is not live or the ownership check returns false; otherwise the
  // deletion becomes a request for review.
  StaffRule rule = [this, &frame, itemId]() -> std::optional<EngineWrite> {
    const qsizetype position = findLive(itemId);
    if (position < 0 || !frame.requireEmployeeOwnershipOrOwner(state_.items.at(position), kKind)) return std::nullopt;
    // The item is looked up by id again inside the request, as the position found above may have
    // moved by then.
    return frame.pendingDeleteRequest<Item>(
        QStringLiteral("inventory.item.review"), QStringLiteral("item:") + itemId,
        [this, itemId] { return findHeld(state_.items, &Item::itemId, itemId); },
        [this](Item& item) { state_.storage().upsertItem(item); }, [this] { state_.notifyItemsChanged(); });
  };
  co_await frame.submit(std::move(within), std::move(write), std::move(rule));
}

Task<> ManualItemOperations::deleteLocal(WriteContext write, QString itemId) {
  state_.writes().requirePermission(PermissionKeys::kInventoryAdjust);
  // Takes deleted items too; an unknown id ends quietly with nothing written.
  const qsizetype position = findAny(itemId);
  if (position < 0) co_return;
  Item item = state_.items.at(position);
  if (PurchaseInventory::isPurchaseManagedItem(item))
    throw StateError(QStringLiteral("Purchase-created items cannot be deleted from the Item page"));

  const DateTime now = DateTime::now();
  // Lines meet the item by the product key its batches are kept under; the delete question counts
  // the same lines.
  QList<SaleWithoutItem> changedSales;
  // Nothing is awaited from here to the commit, so the sale and line positions stay right.
  const QList<LinkedSaleLine> linked = linkedSaleLines(state_.sales, item.name);
  for (qsizetype i = 0; i < linked.size();) {
    const qsizetype sale = linked[i].sale;
    QList<qsizetype> lines;
    for (; i < linked.size() && linked[i].sale == sale; ++i) lines.append(linked[i].line);
    changedSales.append(withoutItem(state_.sales.at(sale), sale, lines, now));
  }
  item.quantity = 0;
  markSoftDeleted(item, now);

  // The commit changes these three lists in place step by step, so each must be under the guard
  // for a failed write to leave them as they were.
  RestoreOnFailure guard(state_.items, state_.sales, state_.stockBatches);
  write.commit([&] {
    LocalStorageService& store = state_.storage();
    const StockBatchService batches;
    // A set, so that a batch several sales took from is stored once, with its final values.
    QSet<QString> changedBatchIds;
    for (SaleWithoutItem& changed : changedSales) {
      store.upsertSale(changed.sale);
      state_.sales[changed.position] = changed.sale;
      // The sold stock goes back before the product's batches are deleted below, so the deletion
      // meets them with their quantities returned.
      batches.allocationService.revertAllocationsFromBatches(changed.returned, state_.stockBatches);
      for (const StockBatchAllocation& allocation : std::as_const(changed.returned))
        changedBatchIds.insert(allocation.batchId.trimmed());
    }
    for (const StockBatch& batch : batches.deleteBatchesForProduct(state_.stockBatches, item.name))
      changedBatchIds.insert(batch.batchId);
    // Picked from the held list only now, after both the returns and the deletion have changed it.
    QList<StockBatch> changedBatches;
    for (const StockBatch& batch : std::as_const(state_.stockBatches))
      if (changedBatchIds.contains(batch.batchId)) changedBatches.append(batch);
    if (!changedBatches.isEmpty()) store.upsertStockBatches(changedBatches);

    // Only the removed lines' stock-outs are reversed: the sale's other lines keep their stock.
    for (const SaleWithoutItem& changed : std::as_const(changedSales))
      for (const QString& lineSource : changed.lineSources)
        state_.stock.recordStockMovementReversals(
            write, QStringLiteral("Item deleted; reversing related sale stock-out movements"), changed.sale.saleId,
            StockMovementSourceType::sale, lineSource);
    // Reverses the entries upsertManualItem journals under this item's id with the manualItem
    // source.
    state_.stock.recordStockMovementReversals(write,
                                              QStringLiteral("Item deleted; reversing manual item stock movements"),
                                              item.itemId, StockMovementSourceType::manualItem);

    // The held item is taken from the list given to the store, so that it matches what the save
    // leaves there.
    QList<Item> deleted{item};
    store.saveItems(deleted);
    state_.items[position] = deleted.first();
  });
  // Told only after the commit, so a write that throws announces nothing.
  state_.notifyItemsChanged();
  if (!changedSales.isEmpty()) {
    state_.notifySalesChanged();
    state_.notifyPartyListChanged();
  }
  state_.requestCloudSync();
}
