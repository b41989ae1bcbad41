/*
 * Keeps the journal, the batch remainders and the item quantities in step, both in the store and
 * in the lists AppState holds. Quantities flow one way: sales and manual reductions determine a
 * batch's remainder, and the remainders of a product's batches determine its items' quantity.
 * stockFollowsTakes runs the whole chain in that order within one write. The load splits the same
 * repair in two, findRemainderRepairs for reading and repairRemainders for storing slices. Held
 * rows are found by position through heldIndexes, so positions are good only while their list
 * keeps its order.
 */
#include "state/stock_bookkeeping.h"

#include "base/compact_id_hash.h"
#include "domain/stock_candidates.h"
#include "state/app_state.h"
#include "state/held_changes.h"
#include "state/held_records.h"
#include "state/stale_stock_outs.h"
#include "state/stock_reversal.h"
#include "store/local_storage_service.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

// Sums of doubles carry rounding noise. Without this margin an unchanged item would be stored
// again with a new update time.
constexpr double kQuantityTolerance = 1e-6;

// The part before the first "::", so "p1::2" gives "p1"; an id without the separator comes back
// whole.
QString purchasePartOf(const QString& sourceId) {
  const qsizetype split = sourceId.indexOf(QStringLiteral("::"));
  return split < 0 ? sourceId : sourceId.left(split);
}

}  // namespace

QString StockBookkeeping::itemKey(const QString& name) { return productKey(name); }

qsizetype StockBookkeeping::findItemIndex(const QString& name) const {
  const QString key = productKey(name);
  if (key.isEmpty()) return -1;
  const QList<Item>& items = state_.items;
  for (const qsizetype i : state_.heldIndexes.items.positions(items, HeldIndexes::itemByProduct, key))
    if (!items.at(i).deleted) return i;
  return -1;
}

QString StockBookkeeping::ownerOrEmpty() const { return state_.ownerUidOrEmpty(); }

void StockBookkeeping::recordStockMovements(const WriteContext& write, QList<StockMovement> movements) {
  const QString owner = ownerOrEmpty();
  // Callers may pass an empty list, as when nothing needs correcting; no commit is made then.
  if (owner.isEmpty() || movements.isEmpty()) return;
  for (StockMovement& movement : movements) {
    movement.ownerUid = owner;
    movement.commandUuid = write.commandUuid();
    // The direction lies in the entry's type, so the sign is dropped here for every caller.
    movement.quantity = std::abs(movement.quantity);
  }
  write.commit([&] { state_.storage().upsertStockMovements(movements); });
  state_.stockJournal.record(write, movements);
}

void StockBookkeeping::recordStockMovement(const WriteContext& write, StockMovement movement) {
  recordStockMovements(write, {std::move(movement)});
}

QList<StockMovement> StockBookkeeping::stockOutCorrections() const {
  const StaleStockOuts stale = stockOutsNoSaleHolds(state_.sales, state_.stockJournal);
  // Read whole by their sales: the store finds a source's few entries by its index.
  QHash<QString, StockMovement> stored;
  // Takes all entries of the sale, whatever their line and including reversed ones, because a
  // retake is made from an entry that has been reversed.
  for (const QString& saleId : salesToCorrect(stale))
    for (StockMovement& movement :
         state_.storage().loadStockMovementsForSource(saleId, std::nullopt, StockMovementSourceType::sale))
      stored.insert(movement.movementId, std::move(movement));
  // The leading :: picks the free function; without it the name would mean this member.
  return ::stockOutCorrections(stale, stored);
}

void StockBookkeeping::recordStockMovementReversals(const WriteContext& write, const QString& note,
                                                    const QString& sourceId, StockMovementSourceType sourceType,
                                                    const std::optional<QString>& sourceLineId) {
  if (ownerOrEmpty().isEmpty()) return;
  const QList<StockMovement> entries = state_.storage().loadStockMovementsForSource(sourceId, sourceLineId, sourceType);
  // Collected over all entries first, so that a reversal is known whatever its place in the list.
  QSet<QString> reversed;
  for (const StockMovement& entry : entries)
    if (!entry.reversesMovementId.isEmpty()) reversed.insert(entry.reversesMovementId);
  QList<StockMovement> reversals;
  for (const StockMovement& entry : entries) {
    if (entry.type == StockMovementType::reversal || reversed.contains(entry.movementId)) continue;
    StockMovement reversal = reversalOf(entry);
    // The reversal must stand under the source it was asked for: the next call loads by that
    // source, and would reverse the entry again if it did not find this one there.
    reversal.sourceType = sourceType;
    reversal.sourceId = sourceId;
    reversal.note = note;
    reversals.append(std::move(reversal));
  }
  recordStockMovements(write, std::move(reversals));
}

QList<Item> StockBookkeeping::itemsFollowing(const QList<StockBatch>& batches, const QStringList& itemNames) const {
  return itemsFollowingEach(
      [&](const auto& add) {
        for (const StockBatch& batch : batches) add(batch);
      },
      itemNames);
}

template <class EachBatch>
QList<Item> StockBookkeeping::itemsFollowingEach(const EachBatch& eachBatch, const QStringList& itemNames) const {
  // Names that share a key become one, so their batches are summed once. sums runs parallel to
  // keys.
  const QList<ProductKey> keys = distinctProductKeys(itemNames);
  QList<Item> changed;
  if (keys.isEmpty()) return changed;
  const ProductKeyIndex index(keys);
  QList<double> sums(keys.size(), 0.0);
  eachBatch([&](const StockBatch& batch) {
    if (batch.deleted) return;
    if (const qsizetype key = index.find(batch); key >= 0) sums[key] += batch.remainingQuantity;
  });
  // The items of these keys, in list order.
  const QList<Item>& items = state_.items;
  QList<std::pair<qsizetype, qsizetype>> itemKeys;  // (item position, key)
  for (qsizetype key = 0; key < keys.size(); ++key)
    for (const qsizetype i : state_.heldIndexes.items.positions(items, HeldIndexes::itemByProduct, keys[key].text()))
      itemKeys.append({i, key});
  // Pairs sort by item position first, which turns the order by key into list order.
  std::sort(itemKeys.begin(), itemKeys.end());
  for (const auto& [position, key] : std::as_const(itemKeys)) {
    const Item& item = items.at(position);
    if (item.deleted) continue;
    // Each live item with the key takes the full sum, not a share: remainders of 4 and 2.5 give
    // 6.5 to every one of them. An item without live batches goes to 0.
    const double quantity = std::max(0.0, sums[key]);
    if (std::abs(quantity - item.quantity) <= kQuantityTolerance) continue;
    Item moved = item;
    moved.quantity = quantity;
    // Rows merge by update time, so the new quantity has to be stamped after the copy it replaces.
    moved.updatedAt = laterThan(item.updatedAt);
    changed.append(std::move(moved));
  }
  return changed;
}

void StockBookkeeping::applyItems(const QList<Item>& changed, const std::optional<WriteContext>& within) {
  // A later change of the same item wins.
  QHash<QString, Item> byId;
  for (const Item& item : changed) byId.insert(item.itemId, item);
  HeldIndex<Item, 2>& index = state_.heldIndexes.items;
  for (auto at = byId.cbegin(); at != byId.cend(); ++at) {
    const HeldPositions positions = index.positions(state_.items, HeldIndexes::itemById, at.key());
    for (const qsizetype i : positions) {
      // A held item that is already deleted is not brought back by a quantity change.
      if (state_.items.at(i).deleted) continue;
      // Inside a write the change is put so that a failed commit undoes it. Without one it is
      // final, so the caller must have stored the items already, as repairRemainders has.
      if (within) HeldChanges::put(*within, index, state_.items, i, *at);
      else index.put(state_.items, i, *at);
    }
  }
}

QList<qsizetype> StockBookkeeping::batchPositionsFor(const QStringList& productNames,
                                                     const QList<StockBatchAllocation>& allocations) const {
  const QList<StockBatch>& batches = state_.stockBatches;
  HeldIndex<StockBatch, 2>& index = state_.heldIndexes.stockBatches;
  // A set, because a batch can be found both by its product and by an allocation. Those found by
  // allocation are taken even when deleted or of another product.
  QSet<qsizetype> positions;
  for (const ProductKey& key : distinctProductKeys(productNames))
    for (const qsizetype i : index.positions(batches, HeldIndexes::batchByProduct, key.text()))
      if (!batches.at(i).deleted) positions.insert(i);
  for (const StockBatchAllocation& allocation : allocations)
    if (allocation.hasBatchReference())
      for (const qsizetype i : index.positions(batches, HeldIndexes::batchById, allocation.batchId.trimmed()))
        positions.insert(i);
  QList<qsizetype> ascending(positions.cbegin(), positions.cend());
  std::sort(ascending.begin(), ascending.end());
  return ascending;
}

// The two lists run in parallel and must be of equal length, and the batch list must not have been
// reordered since the positions were taken.
void StockBookkeeping::putBatches(const QList<qsizetype>& positions, const QList<StockBatch>& stored) {
  for (qsizetype i = 0; i < positions.size(); ++i)
    state_.heldIndexes.stockBatches.put(state_.stockBatches, positions[i], stored[i]);
}

void StockBookkeeping::recalculateItemQuantitiesFromFifoLayers(const WriteContext& write,
                                                               const QStringList& itemNames) {
  // Read in place: the product's batches are summed, not copied.
  const QList<StockBatch>& held = state_.stockBatches;
  const QList<qsizetype> positions = batchPositionsOf(itemNames);
  QList<Item> changed = itemsFollowingEach(
      [&](const auto& add) {
        for (const qsizetype position : positions) add(held.at(position));
      },
      itemNames);
  if (changed.isEmpty()) return;
  // The store and the held items change in the same commit, so neither keeps quantities the other
  // lacks.
  write.commit([&] {
    state_.storage().saveItemFields(changed);
    applyItems(changed, write);
  });
  // Listeners are told after the commit, and only when some quantity moved.
  state_.notifyItemsChanged();
}

QList<qsizetype> StockBookkeeping::batchPositionsOf(const QStringList& productNames) const {
  // The index gives each product's batches in list order, so the sums come out as over the list.
  const QList<StockBatch>& held = state_.stockBatches;
  HeldIndex<StockBatch, 2>& index = state_.heldIndexes.stockBatches;
  QList<qsizetype> positions;
  // The keys are distinct and a batch has one product key, so no position comes twice; a repeated
  // one would count its remainder twice.
  for (const ProductKey& key : distinctProductKeys(productNames))
    for (const qsizetype i : index.positions(held, HeldIndexes::batchByProduct, key.text())) positions.append(i);
  std::sort(positions.begin(), positions.end());
  return positions;
}

Task<> StockBookkeeping::stockFollowsTakes() {
  if (!state_.writes().staffUserIdOrEmpty().isEmpty() || state_.offlineMode || !state_.scopeOwnerUid) co_return;
  co_await state_.writes().direct(std::nullopt,
                                  [this](WriteContext write) { return stockFollowsTakesLocal(std::move(write)); });
}

Task<> StockBookkeeping::stockFollowsTakesLocal(WriteContext write) {
  // These entries do not shift the remainders worked out next: sales are counted from their
  // allocations there, and only manual reductions from the journal.
  recordStockMovements(write, stockOutCorrections());
  RemainderRepairs repairs = findRemainderRepairs(state_);
  if (!repairs.places.isEmpty()) {
    write.commit([&] {
      state_.storage().upsertStockBatches(repairs.repaired);
      HeldIndex<StockBatch, 2>& index = state_.heldIndexes.stockBatches;
      // The places still fit, since nothing has changed the batch list between the search and this
      // put.
      for (qsizetype k = 0; k < repairs.places.size(); ++k)
        HeldChanges::put(write, index, state_.stockBatches, repairs.places[k], repairs.repaired[k]);
    });
  }
  QStringList names;
  for (const Item& item : std::as_const(state_.items))
    if (!item.deleted) names.append(item.name);
  // Comes last because it sums the remainders just repaired. It covers all live items, so one that
  // strayed while its batches were right is corrected too.
  recalculateItemQuantitiesFromFifoLayers(write, names);
  co_return;
}

StockBookkeeping::RemainderRepairs StockBookkeeping::findRemainderRepairs(const BusinessLists& lists) {
  RemainderRepairs repairs;
  if (lists.stockBatches.isEmpty()) return repairs;
  QHash<QString, double> consumed;
  for (const Sale& sale : lists.sales) {
    if (sale.deleted) continue;
    for (const SaleLine& line : sale.lines) {
      if (line.deleted || !line.isSaved) continue;
      for (const StockBatchAllocation& allocation : line.stockBatchAllocations) {
        const QString batchId = allocation.batchId.trimmed();
        // An allocation without a batch or without a positive quantity takes nothing from any
        // batch.
        if (!batchId.isEmpty() && allocation.quantity > 0) consumed[batchId] += allocation.quantity;
      }
    }
  }
  QSet<CompactId> reversed;
  for (const StockJournal::Reversal& reversal : lists.stockJournal.reversals())
    if (lists.stockJournal.at(reversal.entry).type == StockMovementType::reversal &&
        !reversal.reversesMovementId.trimmed().isEmpty())
      reversed.insert(reversal.reversesMovementId);
  QSet<CompactId> counted;  // an entry held twice took its stock once
  for (const StockJournal::Entry& entry : lists.stockJournal) {
    // Sales' stock-outs are left out here, because their allocations were counted above and would
    // be taken twice.
    if (entry.type != StockMovementType::adjustmentOut || reversed.contains(entry.movementId)) continue;
    const QString batchId = lists.stockJournal.relatedBatchId(entry).trimmed();
    if (batchId.isEmpty() || counted.contains(entry.movementId)) continue;
    counted.insert(entry.movementId);
    consumed[batchId] += std::abs(entry.quantity);
  }

  // The batches are read in place and copied only where one needs repair: at start-up they are
  // the large list just loaded, and most loads and syncs repair none.
  const DateTime now = DateTime::now();
  for (qsizetype i = 0; i < lists.stockBatches.size(); ++i) {
    const StockBatch& batch = lists.stockBatches.at(i);
    if (batch.deleted) continue;
    // A total of 100 less 30 sold and 5 removed leaves 65; had 120 been taken, the remainder would
    // be 0, not -20. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp does not allow.
    const double expected =
        std::clamp(batch.totalQuantity - consumed.value(batch.batchId, 0.0), 0.0, std::max(0.0, batch.totalQuantity));
    if (std::abs(batch.remainingQuantity - expected) <= kStockTolerance) continue;
    StockBatch repaired = batch;
    repaired.remainingQuantity = expected;
    // Later than the copy it replaces, whatever this device's clock says, or the merges on the
    // other devices would keep that copy.
    repaired.updatedAt = laterThan(batch.updatedAt, now);
    // places and repaired grow together, so the same index in both means the same batch.
    repairs.places.append(i);
    repairs.repaired.append(std::move(repaired));
  }
  return repairs;
}

bool StockBookkeeping::repairRemainders(const RemainderRepairs& repairs, qsizetype from, qsizetype to) {
  if (from >= to) return false;
  // The held batches take the repairs in place (the list is the one searched, so only these
  // places change), and take back what they held if the store refuses the repairs.
  QList<StockBatch>& held = state_.stockBatches;
  const QList<StockBatch> repaired = repairs.repaired.mid(from, to - from);
  QList<StockBatch> before;
  QStringList names;
  before.reserve(repaired.size());
  for (qsizetype k = from; k < to; ++k) {
    before.append(held.at(repairs.places[k]));
    // Only the remainder and the update time differ from the held copy, so the batch keeps the id
    // and product it is found by.
    held[repairs.places[k]] = repairs.repaired[k];
    names.append(repairs.repaired[k].productName);
  }
  // Must follow the loop above, since the sums are read from the held list and would otherwise
  // still use the old remainders.
  QList<Item> items = itemsFollowing(held, names);
  try {
    QList<StockBatch> stored = repaired;
    // One transaction for both, so a batch is never stored with its new remainder while its item
    // keeps the old quantity.
    state_.storage().transaction([&] {
      state_.storage().upsertStockBatches(stored);
      state_.storage().saveItemFields(items);
    });
  } catch (...) {
    // before counts from the start of the slice: with from at 200, place 203 takes back before[3].
    for (qsizetype k = from; k < to; ++k) held[repairs.places[k]] = before[k - from];
    throw;
  }
  // The held items change only once the store has accepted them, so the failure path has no items
  // to restore.
  applyItems(items);
  return !items.isEmpty();
}

// The returned function carries its own copy of the ids, so it can outlive this call, but a
// purchase marked for deletion afterwards is not seen. Ask for a new filter once purchases have
// changed.
std::function<bool(const StockBatch&)> StockBookkeeping::allocatableFilter() const {
  QSet<QString> pendingDeletion;
  for (const Purchase& purchase : std::as_const(state_.purchases))
    if (isPendingDelete(purchase.reviewStatus)) pendingDeletion.insert(purchase.purchaseId);
  // With no purchase pending, the filter skips cutting and looking up each batch's source id.
  if (pendingDeletion.isEmpty()) return [](const StockBatch&) { return true; };
  return
      [pendingDeletion](const StockBatch& batch) { return !pendingDeletion.contains(purchasePartOf(batch.sourceId)); };
}

// Returns copies, so changes a caller makes to them do not reach the held batches. The filter
// looks only at the purchase, so batches marked deleted are included.
QList<StockBatch> StockBookkeeping::allocatableBatches() const {
  const auto allocatable = allocatableFilter();
  QList<StockBatch> batches;
  for (const StockBatch& batch : std::as_const(state_.stockBatches))
    if (allocatable(batch)) batches.append(batch);
  return batches;
}
