/*
 * Creates, edits, restores and reverts manual items. Creating, editing and reverting each wrap the
 * change in an EngineWrite and submit it; when it runs, createLocal or updateLocal checks the held
 * items and passes on to upsertManualItem. That one stores the item and turns the quantity
 * difference into batch changes and journal entries within a single commit. Restoring goes through
 * the write frame instead. No list position is carried across an await: each step finds the item
 * again by id.
 */
#include "state/manual_item_operations.h"

#include "access/permission_keys.h"
#include "base/errors.h"
#include "base/number_text.h"
#include "domain/stock_batch_service.h"
#include "domain/validators.h"
#include "records/review_status.h"
#include "state/app_state.h"
#include "state/held_records.h"
#include "state/restore_on_failure.h"
#include "state/review_rights.h"
#include "state/staff_edit_stamp.h"
#include "store/local_storage_service.h"
#include "sync/row_codec.h"

namespace {

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// A journal entry of a manual quantity change of the item.
StockMovement manualMovement(StockMovementType type, const QString& sourceItemId, const QString& itemId,
                             const Item& item, const QString& batchId, double quantity, double unitCost,
                             const DateTime& now) {
  StockMovement movement = StockMovement::create();
  movement.type = type;
  // Together with the source id, this is what deleteLocal names when it reverses the item's
  // entries.
  movement.sourceType = StockMovementSourceType::manualItem;
  movement.sourceId = sourceItemId;
  movement.itemId = itemId;
  movement.productName = item.name;
  movement.category = item.category;
  movement.relatedBatchId = batchId;
  movement.quantity = quantity;
  movement.unitCost = unitCost;
  movement.occurredAt = now;
  return movement;
}

// Must be made before the held item is replaced, since the previous quantity and price are read
// from it.
ItemEditHistory editOf(const Item& held, const Item& given, const DateTime& now) {
  ItemEditHistory entry = ItemEditHistory::create();
  entry.itemId = held.itemId;
  entry.itemName = held.name;
  entry.ownerUid = held.ownerUid;
  entry.previousQuantity = held.quantity;
  entry.previousPrice = held.price;
  entry.newQuantity = given.quantity;
  entry.newPrice = given.price;
  entry.editedAt = now;
  return entry;
}

}  // namespace

// For edits and staff requests, which a deleted item does not take. Gives the first match in list
// order, or -1.
qsizetype ManualItemOperations::findLive(const QString& itemId) const {
  for (qsizetype i = 0; i < state_.items.size(); ++i)
    if (!state_.items.at(i).deleted && state_.items.at(i).itemId == itemId) return i;
  return -1;
}

// Deleted items match as well; deleteLocal and revertItemEdit start from this.
qsizetype ManualItemOperations::findAny(const QString& itemId) const {
  for (qsizetype i = 0; i < state_.items.size(); ++i)
    if (state_.items.at(i).itemId == itemId) return i;
  return -1;
}

// ---- Create ----

Task<> ManualItemOperations::createManualItem(Item item, std::optional<WriteContext> within) {
  // The whole item travels by value in the function; the payload names only its id and name.
  EngineWrite write{QStringLiteral("inventory.item.create"),
                    {},
                    {QStringLiteral("item:") + item.itemId, QStringLiteral("itemName:") + item.name},
                    [this, item](WriteContext context) { return createLocal(std::move(context), item); }};
  write.payload.insert(QStringLiteral("itemId"), item.itemId);
  write.payload.insert(QStringLiteral("name"), item.name);
  co_await state_.writes().submit(std::move(within), std::move(write));
}

Task<> ManualItemOperations::createLocal(WriteContext write, Item item) {
  // Items meet their batches by product key: two names with one key would share stock.
  if (const qsizetype found = state_.stock.findItemIndex(item.name); found >= 0)
    throw ArgumentError(QStringLiteral("Item ") + quoted(state_.items.at(found).name) + QStringLiteral(" already exists"));
  // No position means a new item, appended to the list.
  upsertManualItem(write, std::move(item), std::nullopt, ReviewChange::none);
  co_return;
}

// ---- Update ----

EngineWrite ManualItemOperations::updateCommand(const Item& item, ReviewChange review) {
  // One command for a plain edit, a staff edit and a revert; review tells upsertManualItem what
  // becomes of the item's review fields.
  EngineWrite write{
      QStringLiteral("inventory.item.update"),
      {},
      {QStringLiteral("item:") + item.itemId, QStringLiteral("itemName:") + item.name},
      [this, item, review](WriteContext context) { return updateLocal(std::move(context), item, review); }};
  write.payload.insert(QStringLiteral("itemId"), item.itemId);
  write.payload.insert(QStringLiteral("name"), item.name);
  return write;
}

Task<> ManualItemOperations::updateManualItem(Item item, std::optional<WriteContext> within) {
  WriteFrame& frame = state_.writes();
  // A staff user's edit of their own item is sent stamped as a pending edit; an edit of an item
  // already pending edit keeps that request's data.
  StaffRule rule = [this, &frame, item]() -> std::optional<EngineWrite> {
    const qsizetype position = findLive(item.itemId);
    if (position < 0) return std::nullopt;
    const Item& held = state_.items.at(position);
    if (!frame.requireEmployeeOwnershipOrOwner(held, kKind)) return std::nullopt;
    // The review fields go onto a copy, so the plain update made from the same item below carries
    // none of them.
    Item stamped = item;
    if (isPendingEdit(held.reviewStatus)) carryReviewRequest(stamped, held);
    else stampNewPendingEdit(frame, stamped, held);
    // Without stampPending the stamp would be lost, because upsertManualItem builds the saved item
    // from the held one.
    return updateCommand(stamped, ReviewChange::stampPending);
  };
  EngineWrite write = updateCommand(item, ReviewChange::none);
  co_await frame.submit(std::move(within), std::move(write), std::move(rule));
}

Task<> ManualItemOperations::updateLocal(WriteContext write, Item item, ReviewChange review) {
  // Looked up when the write runs, as the item may have been deleted since the edit was submitted.
  const qsizetype position = findLive(item.itemId);
  if (position < 0) throw ArgumentError(QStringLiteral("Item not found"));
  if (PurchaseInventory::isPurchaseManagedItem(state_.items.at(position)))
    throw StateError(QStringLiteral("Purchase-created items cannot be edited from the Item page"));
  upsertManualItem(write, std::move(item), position, review);
  co_return;
}

void ManualItemOperations::upsertManualItem(const WriteContext& write, Item item, std::optional<qsizetype> position,
                                            ReviewChange review) {
  // The permission and the values are checked before anything changes, so a refusal here leaves
  // the lists and the store untouched.
  state_.writes().requirePermission(PermissionKeys::kInventoryUpdate);
  if (std::optional<QString> problem = Validators::validateItemName(item.name)) throw ArgumentError(*problem);
  if (std::optional<QString> problem = Validators::validateAmount(item.quantity, QStringLiteral("Quantity")))
    throw ArgumentError(*problem);
  if (std::optional<QString> problem = Validators::validateAmount(item.price, QStringLiteral("Price")))
    throw ArgumentError(*problem);

  const DateTime now = DateTime::now();
  item.updatedAt = now;
  item.deleted = false;
  // What the write ends with: the new item, or the held one taking the given values (its name and
  // id stay).
  Item saved = item;
  // Stays 0 for a new item, so that its whole quantity counts as added.
  double previousQuantity = 0;
  bool priceChanged = false;
  std::optional<ItemEditHistory> edit;
  if (!position) {
    saved.ownerUid = state_.ownerUidOrEmpty();
  } else {
    const Item& held = state_.items.at(*position);
    previousQuantity = held.quantity;
    priceChanged = !(held.price == item.price);
    // A change of category alone leaves no entry in the edit history.
    if (priceChanged || item.quantity != held.quantity) edit = editOf(held, item, now);
    // Starting from the held item keeps its owner, name, id and review fields; only the fields set
    // below take given values.
    saved = held;
    saved.quantity = item.quantity;
    saved.price = item.price;
    saved.category = item.category;
    saved.updatedAt = now;
    saved.deleted = false;
    // The request was stamped on the given item, not the held one, so it is brought over here.
    if (review == ReviewChange::stampPending) carryReviewRequest(saved, item);
    if (review == ReviewChange::endReview) WriteFrame::leaveReview(saved);
  }

  // Covers the three lists the commit changes in place; the lambda may throw halfway, when the
  // batches cannot give enough.
  RestoreOnFailure guard(state_.items, state_.stockBatches, state_.itemEditHistory);
  QList<StockMovement> movements;
  // Declared outside the commit because the price memory is told of it only afterwards.
  QList<CustomerItemPrice> forgotten;
  const StockBatchService batches;
  // Held 10 and given 7 make -3, so 3 are taken out of the batches; a new item of 5 makes 5, added
  // as one batch. At 0, as when only the price changes, no batch is touched and nothing is
  // journalled.
  const double difference = item.quantity - previousQuantity;
  write.commit([&] {
    LocalStorageService& store = state_.storage();
    if (difference > 0) {
      // When no batch comes back, nothing is journalled either: an entry always names the batch it
      // belongs to.
      if (std::optional<StockBatch> added =
              batches.createBatchFromManualAdd(item.category, item.price, saved.ownerUid, saved.name, difference)) {
        store.upsertStockBatch(*added);
        state_.stockBatches.append(*added);
        movements.append(manualMovement(StockMovementType::stockIn, item.itemId, saved.itemId, saved, added->batchId,
                                        difference, item.price, now));
      }
    } else if (difference < 0) {
      // Changes the held batches only when it succeeds.
      const StockAllocationResult taken = batches.consumeStock(state_.stockBatches, saved.name, -difference);
      // Thrown inside the commit, so that the edit fails as a whole instead of saving a quantity
      // its batches do not back.
      if (!taken.success())
        throw StateError(QStringLiteral("Could not reduce FIFO batches for ") + quoted(saved.name) +
                         QStringLiteral(" by ") + numberText(-difference) + QStringLiteral(": ") +
                         taken.error().value_or(QString()));
      QList<StockBatch> lowered;
      // One entry for each batch taken from, at that batch's own cost: 3 taken as 2 from one batch
      // and 1 from another give two adjustmentOut entries.
      for (const StockBatchAllocation& allocation : taken.allocations()) {
        // The batches are read back after consumeStock lowered them, so the store gets the new
        // quantities.
        for (const StockBatch& batch : std::as_const(state_.stockBatches))
          if (batch.batchId == allocation.batchId) lowered.append(batch);
        movements.append(manualMovement(StockMovementType::adjustmentOut, item.itemId, saved.itemId, saved,
                                        allocation.batchId, allocation.quantity, allocation.costPrice, now));
      }
      store.upsertStockBatches(lowered);
    }

    store.upsertItem(saved);
    // The position was found in updateLocal with no await since, so it still points at the same
    // item.
    if (position) state_.items[*position] = saved;
    else state_.items.append(saved);
    if (edit) {
      store.saveItemEditHistory(*edit);
      state_.itemEditHistory.append(*edit);
    }
    state_.stock.recordStockMovements(write, movements);
    // Comes after the batches and the held item are in place, since it sets the item's quantity
    // from what the batches now hold.
    state_.stock.recalculateItemQuantitiesFromFifoLayers(write, {saved.name});
    // The customers' remembered prices of the item were made against its old price.
    if (priceChanged) forgotten = store.softDeleteCustomerItemPricesForItem(saved.itemId);
  });
  // The price memory is not under the guard, so it is changed only once the commit has gone
  // through.
  if (!forgotten.isEmpty()) state_.priceMemory.cache(forgotten);
  state_.notifyItemsChanged();
  state_.requestCloudSync();
}

// ---- Review decisions ----

Task<> ManualItemOperations::restoreItem(QString itemId) {
  // Checked before anything is looked up, so a user without the right to decide gets no further.
  requireReviewDecisionRights(session_, state_);
  // Named before the await: GCC 12 destroys a lambda made inside a co_await expression twice.
  std::function<Item*()> find = [this, itemId] { return findHeld(state_.items, &Item::itemId, itemId, true); };
  std::function<void(Item&)> save = [this](Item& item) { state_.storage().upsertItem(item); };
  std::function<void()> notify = [this] { state_.notifyItemsChanged(); };
  co_await state_.writes().restoreEntityPending<Item>(std::nullopt, std::move(find), std::move(save),
                                                      std::move(notify));
}

Task<> ManualItemOperations::revertItemEdit(QString itemId) {
  requireReviewDecisionRights(session_, state_);
  const qsizetype position = findAny(itemId);
  if (position < 0) co_return;
  // Decoded before any write is made, so a snapshot that cannot be read stops the revert with
  // nothing changed.
  Item restored = decodeRow<Item>(WriteFrame::decodeSnapshotOrThrow(state_.items.at(position).preEditSnapshotJson, kKind));
  // The snapshot speaks of this item; its values go back through an owner's update, which
  // journals the quantity change, and the review ends in the same write.
  restored.itemId = itemId;
  restored.updatedAt = DateTime::now();
  // Held 12 against 10 in the snapshot becomes a difference of -2, taken from the batches like any
  // other edit. The name stays the held one, as in every update.
  EngineWrite write = updateCommand(restored, ReviewChange::endReview);
  write.room = WriteRoom::reserve;  // a rejection of the staff edit
  co_await state_.writes().submit(std::nullopt, std::move(write));
}
