/*
 * Saves and deletes purchases together with the records that depend on them: the party and its
 * balance, stock batches, items, expense lines and the stock journal. Each public task builds an
 * engine write and a staff rule and submits both; the rule offers a pending edit or delete request
 * in place of the plain write when the purchase is held live and the ownership check passes. The
 * local steps check permission and validity before changing anything, then do their work in one
 * commit and raise the counters after it. The checks at the end decide whether stock already used
 * by sales forbids a delete.
 */
#include "state/purchase_operations.h"

#include "access/permission_keys.h"
#include "base/errors.h"
#include "domain/stock_batch_service.h"
#include "domain/validators.h"
#include "state/app_state.h"
#include "state/held_changes.h"
#include "state/held_records.h"
#include "state/restore_on_failure.h"
#include "state/staff_edit_stamp.h"
#include "store/local_storage_service.h"

#include <algorithm>

namespace {

const QString kPurchaseKind = QStringLiteral("purchase");

// Deleted lines are included, so the items they name are recalculated as well.
QStringList productsOf(const Purchase& purchase) {
  QStringList products;
  for (const PurchaseLine& line : purchase.lines) products.append(line.product);
  return products;
}

bool hasProduct(const PurchaseLine& line) { return !line.deleted && !line.product.trimmed().isEmpty(); }

}  // namespace

// Finds deleted purchases too, unlike liveHeld. Saving under a deleted purchase's id therefore
// updates that record and makes it live again, instead of adding a second one. Returns -1 when the
// id is not held.
qsizetype PurchaseOperations::indexOf(const QString& purchaseId) const {
  const HeldPositions& held =
      state_.heldIndexes.purchases.positions(state_.purchases, HeldIndexes::purchaseById, purchaseId);
  return held.isEmpty() ? -1 : held.first();
}

// The pointer leads into the held list, so it must not be kept across a change to that list.
const Purchase* PurchaseOperations::liveHeld(const QString& purchaseId) const {
  const QList<Purchase>& purchases = state_.purchases;
  for (const qsizetype i : state_.heldIndexes.purchases.positions(purchases, HeldIndexes::purchaseById, purchaseId))
    if (!purchases.at(i).deleted) return &purchases.at(i);
  return nullptr;
}

Purchase* PurchaseOperations::findLive(const QString& purchaseId) {
  return findHeld(state_.purchases, &Purchase::purchaseId, purchaseId);
}

// ---- Save ----

EngineWrite PurchaseOperations::saveWrite(Purchase purchase) {
  EngineWrite write{QStringLiteral("purchase.save"),
                    {},
                    {QStringLiteral("purchase:") + purchase.purchaseId, QStringLiteral("party:") + purchase.partyId},
                    {}};
  write.payload.insert(QStringLiteral("purchaseId"), purchase.purchaseId);
  write.payload.insert(QStringLiteral("partyId"), purchase.partyId);
  write.payload.insert(QStringLiteral("lineCount"), qint64(purchase.lines.size()));
  write.localStep = [this, purchase](WriteContext context) { return saveLocal(std::move(context), purchase); };
  return write;
}

Task<> PurchaseOperations::addPurchase(Purchase purchase, std::optional<WriteContext> within) {
  // The rule copies the purchase, so it has to be made before the next statement moves the
  // purchase away.
  StaffRule rule = saveStaffRule(purchase, [this](Purchase stamped) { return saveWrite(std::move(stamped)); });
  EngineWrite write = saveWrite(std::move(purchase));
  co_await state_.writes().submit(std::move(within), std::move(write), std::move(rule));
}

// The rule looks the purchase up each time it runs, not when it is made, and gives nothing for a
// purchase not held live, such as a new one. `writeOf` builds the write from the stamped copy, so
// the caller decides which write carries the edit.
StaffRule PurchaseOperations::saveStaffRule(Purchase purchase, std::function<EngineWrite(Purchase)> writeOf) {
  WriteFrame& frame = state_.writes();
  return [this, &frame, purchase, writeOf]() -> std::optional<EngineWrite> {
    const Purchase* held = liveHeld(purchase.purchaseId);
    if (!held || !frame.requireEmployeeOwnershipOrOwner(*held, kPurchaseKind)) return std::nullopt;
    Purchase stamped = purchase;
    // A purchase pending delete becomes a pending edit.
    if (isPendingEdit(held->reviewStatus)) carryReviewRequest(stamped, *held);
    else stampNewPendingEdit(frame, stamped, *held);
    return writeOf(std::move(stamped));
  };
}

Task<> PurchaseOperations::saveLocal(WriteContext write, Purchase purchase) {
  saveWithin(write, std::move(purchase));
  state_.notifyPartyListChanged();
  state_.notifyPurchasesChanged();
  state_.requestCloudSync();
  co_return;
}

// All lines, deleted ones included, are validated before the commit, so a bad quantity or price
// throws with nothing stored.
void PurchaseOperations::saveWithin(const WriteContext& write, Purchase purchase) {
  double paid = 0;
  for (PurchaseLine& line : purchase.lines) {
    if (std::optional<QString> problem = Validators::validateAmount(line.quantity, QStringLiteral("Quantity")))
      throw ArgumentError(*problem);
    if (std::optional<QString> problem = Validators::validateAmount(line.price, QStringLiteral("Price")))
      throw ArgumentError(*problem);
    line.paidAmount = std::max(0.0, line.paidAmount);
    // The purchase's paid amount is derived here and replaces the caller's figure. Live lines paid
    // 50 and -10 and a deleted line paid 30 give 50: the negative becomes 0 and the deleted line
    // is left out.
    if (!line.deleted) paid += line.paidAmount;
  }
  purchase.paidAmount = std::max(0.0, paid);
  purchase.updatedAt = DateTime::now();
  purchase.deleted = false;
  const QString partyId = purchase.partyId.trimmed();
  if (partyId.isEmpty()) throw ArgumentError(QStringLiteral("PartyId missing. Please select a valid party."));
  const qsizetype heldIndex = indexOf(purchase.purchaseId);
  // Whether the id is already held, even as deleted, decides between the update and the create
  // right.
  state_.writes().requirePermission(heldIndex >= 0 ? PermissionKeys::kPurchasesUpdate
                                                   : PermissionKeys::kPurchasesCreate);

  write.commit([&] {
    // ensureParty returns a live party, made if need be, and the purchase takes its name from that
    // record: for an existing party, the caller's spelling does not win.
    const Party& party = state_.parties.at(ensureParty(write, partyId, purchase.partyName));
    purchase.partyName = party.name;
    purchase.partyId = party.partyId;
    if (heldIndex < 0) {
      purchase.ownerUid = state_.ownerUidOrEmpty();
    } else {
      const Purchase& held = state_.purchases.at(heldIndex);
      // The identity, owner and creator stay those of the held record, whatever the caller passed
      // in.
      purchase.purchaseId = held.purchaseId;
      purchase.id = held.id;
      purchase.ownerUid = held.ownerUid;
      carryCreator(purchase, held);
    }
    state_.storage().upsertPurchase(purchase);
    HeldChanges::put(write, state_.heldIndexes.purchases, state_.purchases, heldIndex, std::move(purchase));
    // Runs last, once the party and the changed purchase are both held.
    state_.partyBalanceBook.updatePartyBalance(write, partyId);
  });
}

// Returns the position of the live party with this id. When there is none, a party is made under
// the same id with a balance of 0; it is added at the end of the list, which is why its position
// is the size less one.
qsizetype PurchaseOperations::ensureParty(const WriteContext& write, const QString& partyId, const QString& partyName) {
  const QList<Party>& parties = state_.parties;
  for (const qsizetype i : state_.heldIndexes.parties.positions(parties, 0, partyId))
    if (!parties.at(i).deleted) return i;
  Party party = Party::create(partyName.isEmpty() ? QStringLiteral("Unknown Party") : partyName, QString(), partyId);
  write.commit([&] {
    state_.storage().upsertParty(party);
    HeldChanges::put(write, state_.heldIndexes.parties, state_.parties, -1, std::move(party));
    HeldChanges::set(write, state_.partyBalances, partyId, std::optional<double>(0.0));
  });
  return state_.parties.size() - 1;
}

// ---- Delete ----

Task<> PurchaseOperations::softDeletePurchase(QString purchaseId, std::optional<WriteContext> within) {
  WriteFrame& frame = state_.writes();
  EngineWrite write{QStringLiteral("purchase.delete"),
                    {},
                    {QStringLiteral("purchase:") + purchaseId},
                    [this, purchaseId](WriteContext context) { return deleteLocal(std::move(context), purchaseId); }};
  write.payload.insert(QStringLiteral("purchaseId"), purchaseId);
  StaffRule rule = [this, &frame, purchaseId]() -> std::optional<EngineWrite> {
    const Purchase* held = liveHeld(purchaseId);
    if (!held || !frame.requireEmployeeOwnershipOrOwner(*held, kPurchaseKind)) return std::nullopt;
    // The request finds the purchase again by its id through a callback, as `held` may no longer
    // point to it once the list changes.
    return frame.pendingDeleteRequest<Purchase>(
        QStringLiteral("purchase.review"), QStringLiteral("purchase:") + purchaseId,
        [this, purchaseId] { return findLive(purchaseId); },
        [this](Purchase& purchase) { state_.storage().upsertPurchase(purchase); },
        [this] { state_.notifyPartyListChanged(); });
  };
  co_await frame.submit(std::move(within), std::move(write), std::move(rule));
}

Task<> PurchaseOperations::deleteLocal(WriteContext write, QString purchaseId) {
  state_.writes().requirePermission(PermissionKeys::kPurchasesDelete);
  const qsizetype index = indexOf(purchaseId);
  if (index < 0) co_return;
  // The refusal is thrown before the first change, so a purchase whose stock was sold stays whole.
  if (std::optional<QString> refusal = checkCanDeletePurchase(purchaseId)) throw ArgumentError(*refusal);

  const DateTime now = DateTime::now();
  Purchase purchase = state_.purchases.at(index);
  purchase.deleted = true;
  purchase.deletedAt = now;
  purchase.updatedAt = now;
  // The purchase and the batches are assigned to the held lists directly below, not through
  // HeldChanges, so this guard is what covers them if a later step throws.
  RestoreOnFailure guard(state_.purchases, state_.stockBatches, state_.items, state_.factoryExpenses);
  write.commit([&] {
    state_.storage().upsertPurchase(purchase);
    state_.purchases[index] = purchase;

    // Every batch gone with the purchase carries its deletion time, by which a restore knows it.
    QList<StockBatch> batches = state_.stockBatches;
    QList<StockBatch> deleted;
    // Works on a copy of the whole list, which replaces the held one only after the store has
    // taken the deleted batches.
    for (StockBatch& batch : batches) {
      if (batch.deleted || !StockBatchService::matchesPurchaseBatch(batch, purchaseId)) continue;
      batch.deleted = true;
      batch.deletedAt = now;
      batch.updatedAt = now;
      deleted.append(batch);
    }
    if (!deleted.isEmpty()) {
      state_.storage().upsertStockBatches(deleted);
      state_.stockBatches = std::move(batches);
    }
    // Must come between deleting the batches and settling the items, because settling deletes an
    // item only if its quantity has already dropped to nothing.
    state_.stock.recalculateItemQuantitiesFromFifoLayers(write, productsOf(purchase));

    for (const PurchaseLine& line : purchase.lines)
      if (hasProduct(line) && line.quantity > 0)
        state_.purchaseInventory.settleItemAfterTakeBack(write, line.product, purchaseId, line.lineId, line.quantity);
    // A loop of its own, because a line with quantity 0 has no stock to settle but can still have
    // expense lines tied to it.
    for (const PurchaseLine& line : purchase.lines)
      if (hasProduct(line)) state_.purchaseExpenseLinks.deleteTiedLines(write, purchaseId, line.lineId);
    // Names no line, so it reaches past the rows settled above to deleted lines and lines with
    // quantity 0, which that loop passed over.
    state_.stock.recordStockMovementReversals(write, QStringLiteral("Purchase deleted; reversing stock-in movements"),
                                              purchaseId, StockMovementSourceType::purchase);
  });
  state_.notifyItemsChanged();
  state_.notifyExpenseChanged();
  state_.notifyPartyListChanged();
  state_.notifyPurchasesChanged();
  state_.requestCloudSync();
}

// ---- Checks ----

std::optional<QString> PurchaseOperations::checkCanDeletePurchase(const QString& purchaseId) const {
  const qsizetype index = indexOf(purchaseId);
  if (index < 0) return std::nullopt;
  const StockBatchService service;
  const QHash<QString, double> consumption = service.buildBatchConsumptionMap(state_.sales);
  // Read through const access: a non-const read would copy the held list away from its index.
  for (const PurchaseLine& line : state_.purchases.at(index).lines) {
    if (!hasProduct(line)) continue;
    if (auto refusal =
            service.canDeletePurchaseRow(consumption, state_.stockBatches, line.lineId, line.product, purchaseId))
      return refusal;
  }
  return std::nullopt;
}

// Checks a single row and goes through all sales for it on each call. A row with a blank item name
// is never refused.
std::optional<QString> PurchaseOperations::checkCanDeletePurchaseRow(const QString& lineId, const QString& itemName,
                                                                     const QString& purchaseId) const {
  if (itemName.trimmed().isEmpty()) return std::nullopt;
  const StockBatchService service;
  return service.canDeletePurchaseRow(service.buildBatchConsumptionMap(state_.sales), state_.stockBatches, lineId,
                                      itemName, purchaseId);
}
