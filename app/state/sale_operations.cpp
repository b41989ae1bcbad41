/*
 * Saves and deletes sales together with the stock, journal entries, remembered prices and balances
 * that depend on them. An owner's or guest's sale goes through saveOwnerSale to consumeAndStore,
 * which allocates batches on a plan's copies, and on to storeWithStock, which commits everything
 * in one store write and then updates the held batches, items and sale. Deleting ends in that same
 * step, with stock given back instead of taken. A staff user's sale goes out as a command, and its
 * local step holds it without touching stock. The local steps check the permission and look the
 * sale up by id again in their own turn.
 */
#include "state/sale_operations.h"

#include "access/permission_keys.h"
#include "base/errors.h"
#include "base/ids.h"
#include "domain/validators.h"
#include "records/review_status.h"
#include "state/app_state.h"
#include "state/held_records.h"
#include "state/sale_stock_plan.h"
#include "store/local_storage_service.h"
#include "sync/sale_save_payload.h"

#include <cmath>
#include <utility>

namespace {

const QString kRetail = QStringLiteral("RETAIL");
const QString kDateOutOfRange = QStringLiteral("The sale's date must lie within the years 1 to 9999");

bool withinStoredYears(const DateTime& date) { return record_schema_detail::withinWireYears(date); }

// Lines that take part in stock at all: live, saved and with a quantity above 0 (or not a number).
bool movesStock(const SaleLine& line) { return !line.deleted && line.isSaved && !(line.quantity <= 0); }

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// The stock-out entry of one allocation of a line; its id is written into the allocation.
StockMovement stockOutOf(const Sale& sale, const SaleLine& line, StockBatchAllocation& allocation) {
  StockMovement movement = StockMovement::create();
  movement.type = StockMovementType::stockOut;
  movement.sourceType = StockMovementSourceType::sale;
  movement.sourceId = sale.saleId;
  movement.sourceLineId = saleLineSourceId(sale.saleId, line);
  movement.productName = line.itemName;
  movement.category = line.category;
  movement.relatedBatchId = allocation.batchId;
  // Quantity and cost come from the batch, the sale price from the line: 5 units taken as 3 at
  // cost 10 and 2 at cost 12 make two movements with different costs and the same rate.
  movement.quantity = allocation.quantity;
  movement.unitCost = allocation.costPrice;
  movement.unitSalePrice = line.rate;
  movement.occurredAt = line.dateTime;
  allocation.movementId = movement.movementId;
  return movement;
}

}  // namespace

// Built from the sale id, the item name and the line's time, so two lines of one sale with the
// same item and time share one id.
QString saleLineSourceId(const QString& saleId, const SaleLine& line) {
  return saleId + QLatin1Char(':') + line.itemName + QLatin1Char(':') + line.dateTime.toIso8601String();
}

// Looks the id up through the index of held sales; -1 means not held and is passed on as the
// position of a new sale. Deleted sales can be found too, so a caller that cares must check the
// flag. A position is good only until the held list changes, so it must not be carried from one
// write turn into another.
qsizetype SaleOperations::findHeld(const QString& saleId) const {
  const HeldPositions& held = state_.heldIndexes.sales.positions(state_.sales, HeldIndexes::saleById, saleId);
  return held.isEmpty() ? -1 : held.first();
}

const Sale& SaleOperations::heldAt(qsizetype position) const { return state_.sales.at(position); }

// The list is changed through its index, not directly, since findHeld relies on that index.
// Position -1 stands for a sale not held yet.
void SaleOperations::putHeld(qsizetype position, Sale sale) {
  state_.heldIndexes.sales.put(state_.sales, position, std::move(sale));
}

// Gives back the trimmed id: " C7 " is checked and returned as "C7". The retail id needs no
// customer record; another id must belong to a live customer.
QString SaleOperations::requireCustomer(const Sale& sale) const {
  const QString id = sale.customerId.value_or(QString()).trimmed();
  if (id.isEmpty()) throw ArgumentError(QStringLiteral("Sale.customerId is required (ID-first)"));
  if (id != kRetail && !state_.customerOperations.liveCustomer(id))
    throw StateError(QStringLiteral("Customer not found for id: ") + id);
  return id;
}

// Called before a step or command is built, so a refused sale never reaches the write queue. Lines
// and payments marked deleted are passed over.
void SaleOperations::requireStorableValues(const Sale& sale) {
  // Checked for every live line, saved or not: a line is stored as given whether or not it takes
  // stock, and a negative quantity or rate would count against the customer's balance unseen.
  for (const SaleLine& line : sale.lines) {
    if (line.deleted) continue;
    if (std::optional<QString> problem = Validators::validateAmount(line.quantity, QStringLiteral("Quantity")))
      throw ArgumentError(*problem);
    if (std::optional<QString> problem = Validators::validateAmount(line.rate, QStringLiteral("Rate")))
      throw ArgumentError(*problem);
    if (!withinStoredYears(line.dateTime)) throw ArgumentError(kDateOutOfRange);
  }
  if (!withinStoredYears(sale.date)) throw ArgumentError(kDateOutOfRange);
  for (const CustomerPayment& payment : sale.payments)
    if (!payment.deleted && !withinStoredYears(payment.date)) throw ArgumentError(kDateOutOfRange);
}

// A staff user's id goes before the bound user's; the result is empty when neither exists, and
// callers treat empty as no known actor.
QString SaleOperations::actingUserId() const {
  if (const std::optional<QString> staff = session_.staffUserId()) return *staff;
  return state_.boundUserId.value_or(QString());
}

// Hands over the unsaved sale and the position it is to take, so the balance can be worked out
// with the new values while the held list still has the old ones.
double SaleOperations::balanceWith(const Sale& sale, qsizetype position) {
  return state_.customerPaymentOperations.computeCustomerBalance(sale.customerId.value_or(QString()), position, &sale);
}

// `items` is false for a save that moved no stock, since the item figures have not changed then.
void SaleOperations::notifySaved(bool items) {
  state_.notifyPartyListChanged();
  state_.notifySalesChanged();
  if (items) state_.notifyItemsChanged();
  state_.requestCloudSync();
}

// ---- Saving ----

Task<> SaleOperations::addSale(Sale sale, bool stampPriceMemory, std::optional<WriteContext> within) {
  // Three routes follow: an owner's or guest's sale is written directly; a staff user's sale
  // inside a caller's write is held by that write without a command of its own; a staff user's
  // sale on its own becomes a "sale.save" command.
  requireStorableValues(sale);
  LocalStep step;
  if (within || !session_.isStaffSession()) {
    // An owner's (or guest's) sale is applied at once, without a command.
    step = [this, sale, stampPriceMemory](WriteContext write) {
      // A sale saved without lines is a deletion, which needs the delete permission and does
      // nothing when the sale is not held.
      return sale.lines.isEmpty() ? deleteLocal(std::move(write), sale.saleId)
                                  : saveOwnerSale(std::move(write), sale, stampPriceMemory);
    };
    if (session_.isStaffSession()) {
      step = [this, sale](WriteContext write) {
        return sale.lines.isEmpty() ? deleteLocal(std::move(write), sale.saleId)
                                    : saveStaffSale(std::move(write), sale);
      };
    }
    co_await state_.writes().direct(std::move(within), std::move(step));
    co_return;
  }

  sale.ownerUid = state_.ownerUidOrEmpty();
  // This lookup happens before the write is queued and serves the command's content only;
  // saveStaffSale finds the position again in its turn.
  const qsizetype position = findHeld(sale.saleId);
  if (position >= 0) {
    const Sale& held = heldAt(position);
    if (!state_.writes().isOwnRecord(held)) throw ReviewOwnershipException(QStringLiteral("sale"));
    // A sale already awaiting review keeps the marks and the snapshot of the first edit, so a
    // second edit continues the same request instead of starting a new one.
    if (isPendingEdit(held.reviewStatus)) {
      sale.reviewStatus = held.reviewStatus;
      sale.pendingByUserId = held.pendingByUserId;
      sale.pendingByDeviceName = held.pendingByDeviceName;
      sale.pendingAt = held.pendingAt;
      sale.preEditSnapshotJson = held.preEditSnapshotJson;
    } else {
      sale.reviewStatus = code(ReviewStatus::pendingEdit);
      sale.pendingByUserId = session_.staffUserId();
      sale.pendingByDeviceName = held.createdByDeviceName;
      sale.pendingAt = DateTime::now();
    }
  }
  // The backend keeps the row the command carries, and every pull brings it back to this device:
  // it names its creator, or the staff user could never edit the sale again after a sync, and it
  // carries the time of this save, or an older copy on the owner's device would win over the edit:
  // later than the held copy too, whose time may come from a clock ahead of this device's.
  sale.updatedAt = position >= 0 ? laterThan(heldAt(position).updatedAt) : DateTime::now();
  if (!sale.createdByUserId) {
    if (position >= 0) sale.createdByUserId = heldAt(position).createdByUserId;
    else sale.createdByUserId = session_.staffUserId();
  }
  sale.updatedByUserId = session_.staffUserId();
  QStringList touched{QStringLiteral("sale:") + sale.saleId};
  if (const QString customer = sale.customerId.value_or(QString()).trimmed(); !customer.isEmpty())
    touched << QStringLiteral("customer:") + customer;
  // Built after the owner, creator, time and review marks are set: what the local step sets later
  // reaches only this device's copy, not the command.
  OrderedJsonObject payload =
      saleSaveMutationPayload(sale, position >= 0 ? QStringLiteral("update") : QStringLiteral("create"));
  step = [this, sale](WriteContext write) {
    return sale.lines.isEmpty() ? deleteLocal(std::move(write), sale.saleId) : saveStaffSale(std::move(write), sale);
  };
  EngineWrite command{.commandType = QStringLiteral("sale.save"),
                      .payload = std::move(payload),
                      .touchedEntities = touched,
                      .localStep = std::move(step)};
  co_await state_.writes().submit(std::nullopt, std::move(command));
}

// Settles actor, permission, customer and identity of a directly saved sale, then gathers what
// consumeAndStore needs: the product names of both versions and the batches the earlier version
// still holds.
Task<> SaleOperations::saveOwnerSale(WriteContext write, Sale sale, bool stampPriceMemory) {
  sale.updatedAt = DateTime::now();
  // A direct write stamps no actor; the owner's edit of a staff user's sale must not read as that
  // user's version (staff_sale_versions.h).
  if (const QString actor = actingUserId(); !actor.isEmpty()) sale.updatedByUserId = actor;
  else sale.updatedByUserId.reset();
  // Saving a sale that was deleted brings it back; as it is still held, this counts as an update,
  // not a creation.
  sale.deleted = false;
  const qsizetype position = findHeld(sale.saleId);
  state_.writes().requirePermission(position < 0 ? PermissionKeys::kSalesCreate : PermissionKeys::kSalesUpdate);
  const QString customerId = requireCustomer(sale);
  // The sale is kept under the id that passed the check, so balances (which compare ids as
  // stored) count it for that customer.
  sale.customerId = customerId;

  QList<SaleLine> previousLines;
  bool previousApplied = false;
  if (position >= 0) {
    const Sale& held = heldAt(position);
    // Row id and owner come from the held copy, whatever the caller's sale carries. The earlier
    // lines and the stock flag are read from the stored row where there is one, because they
    // decide what stock goes back.
    sale.id = held.id;
    sale.ownerUid = held.ownerUid;
    const std::optional<Sale> stored = state_.storage().loadSaleBySaleId(held.saleId);
    const Sale& previous = stored ? *stored : held;
    previousLines = previous.lines;
    previousApplied = previous.stockApplied;
  } else {
    sale.ownerUid = state_.ownerUidOrEmpty();
  }
  for (CustomerPayment& payment : sale.payments) payment.customerId = customerId;

  // Names of both versions are needed: when an edit replaces rice with sugar, the rice batches get
  // stock back and the sugar batches lose some, and both items must follow.
  QStringList affectedNames;
  for (const SaleLine& line : sale.lines) affectedNames << line.itemName;
  QList<StockBatchAllocation> earlier;
  for (const SaleLine& line : previousLines) {
    affectedNames << line.itemName;
    // A line that moves no stock holds none: a line deleted by an earlier save keeps the
    // allocations it had, which that save already gave back.
    if (previousApplied && movesStock(line)) earlier += line.stockBatchAllocations;
  }
  consumeAndStore(write, sale, position, affectedNames, earlier, position >= 0, stampPriceMemory);
  co_return;
}

// Works on the plan's copies until storeWithStock, so a throw for missing stock leaves the held
// batches, items and sale as they were. The caller's sale is changed in place: its lines get their
// allocations, then come the stock flag, the tax fields and the balance.
void SaleOperations::consumeAndStore(const WriteContext& write, Sale& sale, qsizetype position,
                                     const QStringList& affectedNames, const QList<StockBatchAllocation>& earlier,
                                     bool reverseEarlier, bool stampPriceMemory) {
  // A line takes stock unless it is marked non-inventory or, with independent sales on, no item
  // has its product key.
  const bool independentSales = state_.independentSalesNotifier.value();
  const auto tracksStock = [&](const SaleLine& line) {
    return !line.nonInventory && (!independentSales || state_.stock.findItemIndex(line.itemName) >= 0);
  };
  SaleStockPlan plan(state_.stockBatches, state_.stock.batchPositionsFor(affectedNames, earlier),
                     state_.stock.allocatableFilter());
  // Giving back must come before taking. With 2 left in a batch and 3 of it held by the earlier
  // version, an edit to 5 finds 2 + 3 = 5 and succeeds; in the other order it would be refused.
  plan.giveBack(earlier);

  QList<SaleLine> lines;
  lines.reserve(sale.lines.size());
  for (const SaleLine& line : std::as_const(sale.lines)) {
    if (!movesStock(line)) {
      lines.append(line);
      continue;
    }
    if (!tracksStock(line)) {
      // The line is marked and its old allocations dropped, so the journal loop below, which
      // passes over it too, finds nothing to write for it.
      SaleLine sold = line;
      sold.nonInventory = true;
      sold.stockBatchAllocations.clear();
      lines.append(std::move(sold));
      continue;
    }
    // The lines draw on one plan in turn, so a later line sees what earlier ones left: with 10 in
    // stock, lines of 6 and 5 of the same item fail at the second, where 4 remain.
    const StockAllocationResult taken = plan.consume(line.itemName, line.quantity);
    // Refused before anything held changed: the plan's copies are dropped.
    if (!taken.success())
      throw ArgumentError(QStringLiteral("Insufficient stock for ") + quoted(line.itemName) + QStringLiteral(": ") +
                          taken.error().value_or(QString()));
    // The line as it was, taking the batches just allocated.
    SaleLine sold = line;
    sold.stockBatchAllocations = taken.allocations();
    // The allocation is new, so it must not name a movement yet; stockOutOf fills in the id.
    for (StockBatchAllocation& allocation : sold.stockBatchAllocations) allocation.movementId.clear();
    if (sold.itemId.isEmpty()) {
      const qsizetype item = state_.stock.findItemIndex(line.itemName);
      if (item >= 0) sold.itemId = state_.items.at(item).itemId;
    }
    lines.append(std::move(sold));
  }
  sale.lines = std::move(lines);

  // Runs over the sale's own lines by reference and before the sale is stored, because stockOutOf
  // writes each movement's id into the allocation that is saved with the sale.
  QList<StockMovement> stockOuts;
  for (SaleLine& line : sale.lines) {
    if (!movesStock(line)) continue;
    for (StockBatchAllocation& allocation : line.stockBatchAllocations)
      stockOuts.append(stockOutOf(sale, line, allocation));
  }
  // Tells a later edit or deletion that these allocations were really taken and have to go back.
  sale.stockApplied = true;
  deriveSaleTaxFields(sale, state_.settings.getTaxRegistrationNumber());
  // Computed last, from the sale as it is about to be stored.
  sale.pendingBalance = balanceWith(sale, position);

  const std::optional<QString> reversalNote =
      reverseEarlier ? std::optional<QString>(QStringLiteral("Sale edited; reversing previous stock-out movements"))
                     : std::nullopt;
  storeWithStock(write, sale, position, plan, affectedNames, stockOuts, reversalNote, stampPriceMemory);
  notifySaved(true);
}

// The shared last step of owner saves and deletions: the sale, its batches, items, prices and
// journal entries go into one commit, so they are stored together or not at all. A reversal note,
// when given, also asks for the earlier movements of the sale to be reversed.
void SaleOperations::storeWithStock(const WriteContext& write, Sale& sale, qsizetype position,
                                    const SaleStockPlan& plan, const QStringList& affectedNames,
                                    const QList<StockMovement>& stockOuts, const std::optional<QString>& reversalNote,
                                    bool stampPriceMemory) {
  QList<StockBatch> batches = plan.changedBatches();
  QList<CustomerItemPrice> prices;
  if (stampPriceMemory) prices = state_.priceMemory.pricesRememberedBy(sale);
  // The plan holds every live batch of these products, so the items follow its batches alone.
  QList<Item> items = state_.stock.itemsFollowing(plan.batches(), affectedNames);
  // Recording movements appends to the held journal while the commit is still running. With 120
  // entries before and 3 appended when the write fails, truncating to 120 removes just those 3.
  const qsizetype journalled = state_.stockJournal.size();
  LocalStorageService& store = state_.storage();
  try {
    write.commit([&] {
      store.upsertSale(sale);
      if (!batches.isEmpty()) store.upsertStockBatches(batches);
      if (!items.isEmpty()) store.saveItemFields(items);
      if (!prices.isEmpty()) store.upsertCustomerItemPrices(prices);
      // Reversals go first: they are asked for by sale id, which the new stock-outs carry as well,
      // so recording those earlier could get them reversed too.
      if (reversalNote)
        state_.stock.recordStockMovementReversals(write, *reversalNote, sale.saleId, StockMovementSourceType::sale);
      state_.stock.recordStockMovements(write, stockOuts);
    });
  } catch (...) {
    state_.stockJournal.truncate(journalled);  // the entries of this write are new ones, appended
    throw;
  }
  // Reached only after a successful commit, so a failed write leaves the held batches, items, sale
  // and remembered prices unchanged.
  state_.stock.putBatches(plan.changedPositions(), batches);
  state_.stock.applyItems(items);
  putHeld(position, sale);
  if (!prices.isEmpty()) state_.priceMemory.cache(prices);
}

// Holds a staff user's sale as not yet applied. The stock flags are cleared whatever the caller
// passed, and the checks below judge the held copy, not the incoming one.
Task<> SaleOperations::saveStaffSale(WriteContext write, Sale sale) {
  const DateTime now = DateTime::now();
  sale.ownerUid = state_.ownerUidOrEmpty();
  sale.updatedAt = now;
  sale.deleted = false;
  sale.stockApplied = false;
  sale.cloudStockApplied = false;
  const qsizetype position = findHeld(sale.saleId);
  state_.writes().requirePermission(position < 0 ? PermissionKeys::kSalesCreate : PermissionKeys::kSalesUpdate);
  const QString customerId = requireCustomer(sale);
  if (position >= 0) {
    const Sale& held = heldAt(position);
    // Stock taken by this device or by the backend makes the sale final for a staff user.
    if (held.stockApplied || held.cloudStockApplied)
      throw StateError(QStringLiteral("This sale is already final and cannot be edited."));
    // A held sale without a customer may still be given one; one that has a customer must keep it.
    const QString heldCustomer = held.customerId.value_or(QString()).trimmed();
    if (!heldCustomer.isEmpty() && heldCustomer != customerId)
      throw StateError(QStringLiteral("Sale customer scope cannot be changed."));
    const QString user = actingUserId().trimmed();
    const QString creator = held.createdByUserId.value_or(QString()).trimmed();
    // Compared only when both ids are known: a sale without a recorded creator passes.
    if (!user.isEmpty() && !creator.isEmpty() && user != creator)
      throw StateError(QStringLiteral("Sale belongs to another user."));
    sale.id = held.id;
    sale.ownerUid = held.ownerUid;
    sale.createdAt = held.createdAt;
  }
  sale.customerId = customerId;
  for (CustomerPayment& payment : sale.payments) payment.customerId = customerId;
  // Pending until the backend applies it: no stock, no journal, no remembered price here.
  for (SaleLine& line : sale.lines) line.stockBatchAllocations.clear();
  deriveSaleTaxFields(sale, state_.settings.getTaxRegistrationNumber());
  sale.pendingBalance = balanceWith(sale, position);
  // No batch, item or price has changed, so the sale row is the whole commit, and the held copy is
  // replaced only once that has succeeded.
  write.commit([&] { state_.storage().upsertSale(sale); });
  putHeld(position, std::move(sale));
  notifySaved(false);
  co_return;
}

// ---- Deleting ----

Task<> SaleOperations::deleteSale(QString saleId, std::optional<WriteContext> within) {
  const QString id = saleId.trimmed();
  // Decides whether a review command takes the place of the deletion. No value, for a sale not
  // held or when the ownership check answers false, leaves the plain delete command; otherwise the
  // sale is put up for review as a pending delete.
  StaffRule staffRule = [this, id]() -> std::optional<EngineWrite> {
    const qsizetype position = findHeld(id);
    if (position < 0 || !state_.writes().requireEmployeeOwnershipOrOwner(heldAt(position), QStringLiteral("sale")))
      return std::nullopt;
    return reviewCommand(id, SaleReviewAction::pendingDelete);
  };
  OrderedJsonObject payload;
  payload.insert(QStringLiteral("saleId"), saleId);
  LocalStep step = [this, id](WriteContext write) { return deleteLocal(std::move(write), id); };
  EngineWrite command{.commandType = QStringLiteral("sale.delete"),
                      .payload = std::move(payload),
                      .touchedEntities = {QStringLiteral("sale:") + saleId},
                      .localStep = std::move(step)};
  co_await state_.writes().submit(std::move(within), std::move(command), std::move(staffRule));
}

// After the permission check, an empty id, a sale not held and one already deleted end without a
// write, so deleting twice does not give the stock back twice.
Task<> SaleOperations::deleteLocal(WriteContext write, QString saleId) {
  state_.writes().requirePermission(PermissionKeys::kSalesDelete);
  const QString id = saleId.trimmed();
  const qsizetype position = id.isEmpty() ? -1 : findHeld(id);
  if (position < 0 || heldAt(position).deleted) co_return;
  softDelete(write, position, false);
  co_return;
}

// Marks the held sale and its payments deleted, gives its stock back and stores all of it through
// storeWithStock. The position must be that of a held sale.
void SaleOperations::softDelete(const WriteContext& write, qsizetype position, bool clearSnapshot) {
  Sale sale = heldAt(position);
  QStringList names;
  QList<StockBatchAllocation> taken;
  for (const SaleLine& line : sale.lines) {
    names << line.itemName;
    // The same rule as for edits: a line deleted by an earlier save returned its stock then, so
    // its leftover allocations do not count.
    if (movesStock(line)) taken += line.stockBatchAllocations;
  }
  // Only stock this device consumed goes back; a staff sale applied by the backend has none here.
  const bool returning = sale.stockApplied;
  const QList<StockBatchAllocation> returned = returning ? taken : QList<StockBatchAllocation>();
  SaleStockPlan plan(state_.stockBatches, state_.stock.batchPositionsFor(names, returned),
                     state_.stock.allocatableFilter());
  // A batch with 2 left that gave 5 to this sale stands at 7 afterwards; with nothing to return
  // the plan changes no quantity.
  plan.giveBack(returned);
  const DateTime now = DateTime::now();
  // Cleared once the stock is on its way back: if the sale is saved again later, saveOwnerSale
  // must not return the same allocations a second time.
  sale.stockApplied = false;
  markSoftDeleted(sale, now);
  // Deletion ends a pending review, so its marks go; the snapshot from before the edit stays
  // unless the caller asks for its removal.
  sale.reviewStatus = 0;
  sale.pendingByUserId.reset();
  sale.pendingByDeviceName.reset();
  sale.pendingAt.reset();
  if (clearSnapshot) sale.preEditSnapshotJson.reset();
  // Payments deleted earlier are left alone and keep the marks of their own deletion.
  for (CustomerPayment& payment : sale.payments) {
    if (!payment.deleted) markSoftDeleted(payment, now);
  }
  const std::optional<QString> reversalNote =
      returning ? std::optional<QString>(QStringLiteral("Sale deleted; reversing stock-out movements")) : std::nullopt;
  storeWithStock(write, sale, position, plan, names, {}, reversalNote, false);
  notifySaved(true);
}
