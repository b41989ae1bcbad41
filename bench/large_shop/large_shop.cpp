/*
 * Builds a large shop in memory from a fixed seed and writes it into a local store. One Generator
 * fills a single LargeShop step by step, and later steps read what earlier ones left: purchases
 * and manual entries create the stock batches, sales draw them down oldest first, and item
 * quantities are settled from what remains. The steps share one random source, so an added,
 * dropped or moved draw changes the records drawn after it. Stock changes are journalled as they
 * are made, which keeps batches, allocations and movements in agreement. Records are tied together
 * by ids built from a kind and a running number.
 */
#include "large_shop.h"
#include "saved_shop_cache.h"

#include "domain/customer_keys.h"
#include "state/customer_item_prices.h"
#include "state/sale_operations.h"
#include "store/local_database.h"
#include "store/local_storage_service.h"

#include <QDate>
#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>

namespace {

// The same seed gives the same sequence of draws, so two runs of the same code build the same
// shop.
constexpr quint32 kSeed = 20261214;
// Three years of 365 days are 1095 days; counted from the start in January 2023 they end on the
// last day of 2025, because 2024 has 366.
constexpr qint64 kSpan = 3LL * 365 * 24 * 3600;  // seconds of trading

const QStringList kCategories = {QStringLiteral("kg"), QStringLiteral("bag"), QStringLiteral("pcs"),
                                 QStringLiteral("meter"), QStringLiteral("dozen")};
const QStringList kProductWords = {QStringLiteral("Rice"),    QStringLiteral("Sugar"), QStringLiteral("Flour"),
                                   QStringLiteral("Lentils"), QStringLiteral("Tea"),   QStringLiteral("Soap"),
                                   QStringLiteral("Oil"),     QStringLiteral("Cloth"), QStringLiteral("Wire"),
                                   QStringLiteral("Nails"),   QStringLiteral("Paint"), QStringLiteral("Cement")};
// Taken in turn by record number. "Cash" and "cash" differ only in case, so anything that groups
// by method meets both spellings.
const QStringList kPaymentMethods = {QStringLiteral("Cash"), QStringLiteral("bank"), QStringLiteral("Meezan Bank"),
                                     QStringLiteral("cheque|HBL|104233"), QStringLiteral("cash")};
// The owner has to stay first: run() takes the shop's owner from index 0, stamp() credits later
// edits to it, and review() draws staff from index 1 on.
const QStringList kUsers = {QStringLiteral("large-shop-owner"), QStringLiteral("staff-user-0001"),
                            QStringLiteral("staff-user-0002"), QStringLiteral("staff-user-0003")};
// Runs parallel to kDeviceNames: stamp() uses one index for both lists, so an entry added here
// needs its name at the same place there.
const QStringList kDeviceIds = {QStringLiteral("device-7f3a9c21-counter"), QStringLiteral("device-1b88e0d4-office"),
                                QStringLiteral("device-c04f5a17-phone")};
const QStringList kDeviceNames = {QStringLiteral("Counter PC"), QStringLiteral("Office Laptop"),
                                  QStringLiteral("Owner's Phone")};

// A uuid in the form the application makes its ids, "<kind>-0000-4000-8000-<n>" with the four
// letters of the kind and n as hex digits, made in one allocation: the shop makes a million.
QString fixedId(const char* kind, qint64 n) {
  // The finished id is 36 characters, so the buffer has room to spare. For "item" and 10 it reads
  // 6974656d-0000-4000-8000-00000000000a.
  char text[64];
  // The step through unsigned char keeps a letter from being sign-extended, which would print more
  // than two hex digits. The kind must have at least four letters, as the first four are read
  // unchecked.
  const auto letter = [kind](int i) { return static_cast<unsigned>(static_cast<unsigned char>(kind[i])); };
  const int size = std::snprintf(text, sizeof text, "%02x%02x%02x%02x-0000-4000-8000-%012llx", letter(0), letter(1),
                                 letter(2), letter(3), static_cast<unsigned long long>(n));
  return QString::fromLatin1(text, size);
}

// Everything the generation draws from: the seeded random source, the calendar and the
// people and devices that enter records.
class Generator {
public:
  // The start is eight in the morning by the machine's local time, and the other generated times
  // are mostly offsets from it.
  Generator() : random_(kSeed), start_(DateTime::local(2023, 1, 1, 8)) {}

  // The order of the steps is part of the result. Sales need the sorted batches and cursors that
  // makeManualBatches() leaves, quantities can be settled only after the last sale, and remembered
  // prices need to know which sales were deleted.
  LargeShop run() {
    shop_.ownerUid = kUsers[0];
    makeItems();
    makeCustomersAndParties();
    makePurchases();
    makeManualBatches();
    makeSales();
    settleItemQuantities();
    makeRememberedPrices();
    makeCustomerPayments();
    makeItemEdits();
    makeExpenseSheets();
    makeStaff();
    // Has to come after the expense sheets: they read the first line of a purchase, and this step
    // empties some purchases.
    gatherRunningSheet();
    // A member is not moved out by a plain return, so the move spares a copy of the whole shop. It
    // leaves the generator spent, good for one run.
    return std::move(shop_);
  }

private:
  // Gives 0 up to bound - 1, so below(2) is 0 or 1. The bound must be positive.
  int below(int bound) { return int(random_.bounded(bound)); }
  DateTime at(qint64 seconds) const { return start_.addSeconds(seconds); }
  // Falls anywhere in the span, with no regard to the record's number, unlike inOrder().
  DateTime someTime() { return at(qint64(random_.bounded(double(kSpan)))); }
  // Receipts are entered as they happen: their times rise with their numbers.
  DateTime inOrder(int n, int count) { return at(qint64(kSpan * (n + random_.generateDouble()) / count)); }

  // Most records are entered and last changed on the counter by one user; some are edited later
  // elsewhere.
  void stamp(AuditedRecord& record) {
    const int creator = below(kUsers.size());
    const int device = below(kDeviceIds.size());
    record.createdByUserId = kUsers[creator];
    record.createdByDeviceId = kDeviceIds[device];
    record.createdByDeviceName = kDeviceNames[device];
    // Drawn for each record whether or not it comes out as edited, so a stamp always uses three
    // draws. An edit is credited to the owner on the third device.
    const bool edited = below(10) == 0;
    record.updatedByUserId = edited ? kUsers[0] : kUsers[creator];
    record.updatedByDeviceId = edited ? kDeviceIds[2] : kDeviceIds[device];
  }
  // One record in two hundred waits for the owner's review of a staff member's edit.
  void review(ReviewableRecord& record, const DateTime& when) {
    // Most records stop here after one draw; the few that go on use a second one to pick the staff
    // member.
    if (below(200) != 0) return;
    record.reviewStatus = 2;
    // 1 + below(3) gives 1 to 3, which leaves out the owner at index 0.
    record.pendingByUserId = kUsers[1 + below(kUsers.size() - 1)];
    record.pendingByDeviceName = kDeviceNames[0];
    record.pendingAt = when.addSeconds(3600);
    record.preEditSnapshotJson = QStringLiteral("{\"note\":\"edited at the counter\"}");
  }
  // A template because the record is passed on as two different base types; it accepts whatever
  // type has both.
  template <class R>
  void stampReviewed(R& record, const DateTime& when) {
    stamp(record);
    review(record, when);
  }

  // One journal entry, as the application records it beside the stock change it follows: the
  // store's bulk write leaves its audit fields empty.
  StockMovement& journal(QString movementId, StockMovementType type, StockMovementSourceType source,
                         const DateTime& when) {
    StockMovement movement;
    movement.movementId = std::move(movementId);
    movement.ownerUid = shop_.ownerUid;
    movement.type = type;
    movement.sourceType = source;
    movement.occurredAt = when;
    movement.createdAt = when;
    movement.updatedAt = when;
    shop_.stockMovements.append(std::move(movement));
    // The reference points into the list and holds only until the next append. Callers fill in the
    // remaining fields before they journal another movement.
    return shop_.stockMovements.last();
  }

  // Categories repeat every 5 items and words every 12, so item 13 is "Sugar 13 grade 1" sold by
  // the meter. The number keeps names distinct, which matters because a batch refers to its
  // product by name and category, not by id.
  void makeItems() {
    shop_.items.reserve(LargeShop::kItems);
    for (int p = 0; p < LargeShop::kItems; ++p) {
      Item item;
      item.itemId = fixedId("item", p);
      item.ownerUid = shop_.ownerUid;
      item.category = kCategories[p % kCategories.size()];
      item.name = QStringLiteral("%1 %2 grade %3").arg(kProductWords[p % kProductWords.size()]).arg(p).arg(p % 4);
      // The 25 survives only where the item never gets a batch; settleItemQuantities() overwrites
      // it for the others.
      item.quantity = p % 10 == 0 ? 25 : 0;  // a few legacy items entered by hand
      // Prices run from 50 to 449 and then repeat. Nothing changes them later, so an item's
      // purchases and sales all use the same sale price.
      item.price = 50 + p % 400;
      item.createdAt = at(p * 60);
      item.updatedAt = item.createdAt;
      stampReviewed(item, item.createdAt);
      shop_.items.append(std::move(item));
    }
  }

  void makeCustomersAndParties() {
    for (int c = 0; c < LargeShop::kCustomers; ++c) {
      Customer customer;
      customer.customerId = fixedId("cust", c);
      customer.ownerUid = shop_.ownerUid;
      customer.name = QStringLiteral("Customer %1").arg(c);
      customer.phone = QStringLiteral("0300-%1").arg(1000000 + c);
      customer.isRetail = c % 4 == 0;
      // Customer 57 gets customer 50 as agent. The agent's number is a multiple of 50, so it has
      // already been made and has no agent of its own: the links are one step deep and cannot form
      // a loop.
      if (c % 50 == 7) customer.agentId = fixedId("cust", c - 7);
      customer.createdAt = at(c * 600);
      customer.updatedAt = customer.createdAt;
      stampReviewed(customer, customer.createdAt);
      shop_.customers.append(std::move(customer));
    }
    for (int p = 0; p < LargeShop::kParties; ++p) {
      Party party;
      party.partyId = fixedId("prty", p);
      party.ownerUid = shop_.ownerUid;
      party.name = QStringLiteral("Supplier %1").arg(p);
      party.phone = QStringLiteral("042-%1").arg(3500000 + p);
      party.createdAt = at(p * 900);
      party.updatedAt = party.createdAt;
      stampReviewed(party, party.createdAt);
      shop_.parties.append(std::move(party));
    }
  }

  // Adds a full batch and files it under its product. productBatches_ must already have its size,
  // and the caller sets the batch's source afterwards through stockBatches.last().
  void addBatch(int product, QString batchId, double quantity, double cost, const DateTime& when) {
    StockBatch batch;
    batch.batchId = std::move(batchId);
    batch.ownerUid = shop_.ownerUid;
    batch.productName = shop_.items[product].name;
    batch.category = shop_.items[product].category;
    batch.totalQuantity = quantity;
    batch.remainingQuantity = quantity;
    batch.costPrice = cost;
    batch.createdAt = when;
    batch.updatedAt = when;
    stamp(batch);
    // The size before the append is the position the batch is about to take. Positions are kept
    // instead of pointers because the list still grows; batches must therefore never be removed or
    // reordered.
    productBatches_[product].append(int(shop_.stockBatches.size()));
    shop_.stockBatches.append(std::move(batch));
  }

  // Two or three lines a purchase; most lines go into stock as a batch and set the item's price.
  void makePurchases() {
    // One list per item has to exist before the first addBatch(), which indexes it by product.
    productBatches_.resize(LargeShop::kItems);
    shop_.purchases.reserve(LargeShop::kPurchases);
    shop_.stockBatches.reserve(LargeShop::kStockBatches);
    // One stock-in for each batch, and one and a half movements for each sale line, since a line
    // can draw on several batches and deleted sales add reversals. The cast widens the product
    // before it is multiplied out.
    shop_.stockMovements.reserve(LargeShop::kStockBatches + qsizetype(LargeShop::kSales) * LargeShop::kSaleLines * 3 / 2);
    for (int n = 0; n < LargeShop::kPurchases; ++n) {
      Purchase purchase;
      purchase.purchaseId = fixedId("purc", n);
      purchase.ownerUid = shop_.ownerUid;
      purchase.receiptNo = n + 1;
      purchase.date = inOrder(n, LargeShop::kPurchases);
      purchase.createdAt = purchase.date;
      purchase.updatedAt = purchase.date;
      // The draw is made for every purchase, so the rest of the shop stays as it was.
      const int drawn = below(LargeShop::kParties);
      // Purchases 7, 32, 57 and so on go to the busiest party, on top of those that draw it by
      // chance. gatherRunningSheet() later collects them all.
      const Party& party = shop_.parties[n % 25 == 7 ? LargeShop::kBusiestParty : drawn];
      purchase.partyId = party.partyId;
      purchase.partyName = party.name;
      const int lines = 2 + below(2);
      purchase.lines.reserve(lines);
      for (int l = 0; l < lines; ++l) {
        const int product = below(LargeShop::kItems);
        Item& item = shop_.items[product];
        PurchaseLine line;
        line.lineId = fixedId("plin", qint64(n) * 4 + l);
        line.product = item.name;
        line.category = item.category;
        line.quantity = 60 + below(200);
        // Cost is four fifths of the sale price: an item sold at 100 is bought at 80.
        line.price = item.price * 0.8;
        line.salePrice = item.price;
        // Every third purchase is paid in full line by line, the others not at all. The purchase's
        // own paid amount is kept as the sum of its lines.
        line.paidAmount = n % 3 == 0 ? line.quantity * line.price : 0;
        purchase.paidAmount += line.paidAmount;
        line.isSaved = true;
        // Every twentieth purchase stays out of stock.
        line.addToInventory = n % 20 != 0;
        line.syncedToInventory = line.addToInventory;
        line.dateTime = purchase.date;
        stamp(line);
        purchase.lines.append(line);
        // The line is already on the purchase by now, so one kept out of stock skips just the
        // batch, the journal entry and the price history.
        if (!line.syncedToInventory) continue;
        addBatch(product, fixedId("btch", qint64(n) * 4 + l), line.quantity, line.price, purchase.date);
        shop_.stockBatches.last().sourceType = StockSourceType::purchase;
        // The purchase id, "::" and the line id. gatherRunningSheet() looks for that separator
        // when it moves lines to another purchase, so the two must change together.
        shop_.stockBatches.last().sourceId = purchase.purchaseId + QStringLiteral("::") + line.lineId;
        // The row's stock-in, as the purchase row's save journals it.
        StockMovement& in = journal(fixedId("mvin", qint64(n) * 4 + l), StockMovementType::stockIn,
                                    StockMovementSourceType::purchase, purchase.date);
        in.sourceId = purchase.purchaseId;
        in.sourceLineId = line.lineId;
        in.relatedBatchId = shop_.stockBatches.last().batchId;
        in.itemId = item.itemId;
        in.productName = line.product;
        in.category = line.category;
        in.quantity = line.quantity;
        in.unitCost = line.price;
        in.unitSalePrice = line.salePrice;
        ItemPriceEntry entry;
        entry.purchaseId = purchase.purchaseId;
        entry.purchaseLineId = line.lineId;
        entry.purchaseLineProduct = line.product;
        entry.price = line.salePrice;
        entry.quantity = line.quantity;
        entry.timestamp = purchase.date;
        item.priceHistory.append(entry);
        // An item can have been created later than the purchase's date; taking the later time
        // keeps updatedAt from moving backwards.
        item.updatedAt = std::max(item.updatedAt, purchase.date);
      }
      stampReviewed(purchase, purchase.date);
      shop_.purchases.append(std::move(purchase));
    }
  }

  // Stock counted in by hand or adjusted, up to the shop's number of batches.
  void makeManualBatches() {
    // Each pass adds one batch, so the loop ends exactly at the target, and does nothing if the
    // purchases have already reached it.
    for (int n = 0; shop_.stockBatches.size() < LargeShop::kStockBatches; ++n) {
      const int product = below(LargeShop::kItems);
      // These dates are random, so the batches land out of time order behind the purchases'
      // batches. That is why the lists are sorted below.
      const DateTime when = someTime();
      addBatch(product, fixedId("mbat", n), 5 + below(50), shop_.items[product].price * 0.75, when);
      // The reference outlives the journal() call because that appends to the movements, not to
      // the batches.
      StockBatch& batch = shop_.stockBatches.last();
      batch.sourceType = n % 3 == 0 ? StockSourceType::adjustment : StockSourceType::manualAdd;
      batch.sourceId = QStringLiteral("manual_%1").arg(when.microsecondsSinceEpoch() / 1000);
      // The manual change's journal entry, as the item's edit records it.
      StockMovement& in = journal(fixedId("mvad", n), StockMovementType::adjustmentIn,
                                  StockMovementSourceType::manualItem, when);
      in.sourceId = shop_.items[product].itemId;
      in.itemId = shop_.items[product].itemId;
      in.productName = batch.productName;
      in.category = batch.category;
      in.relatedBatchId = batch.batchId;
      in.quantity = batch.totalQuantity;
      in.unitCost = batch.costPrice;
    }
    // First in, first out: each product's batches in the order they came in.
    for (QList<int>& batches : productBatches_)
      std::sort(batches.begin(), batches.end(),
                [&](int a, int b) { return shop_.stockBatches[a].createdAt < shop_.stockBatches[b].createdAt; });
    // A cursor is a place in the sorted list, not a batch index, so it means something only once
    // the sorting is done.
    batchCursor_.assign(LargeShop::kItems, 0);
  }

  // The line's quantity taken from the product's oldest batches with stock left.
  void allocate(SaleLine& line, int product, const DateTime& when) {
    // Walks from the product's cursor and records one allocation per batch touched. With 10
    // needed, 4 left in the oldest batch and 30 in the next, it takes 4, moves on and takes 6: two
    // allocations. If the batches run out, the line keeps its full quantity and its allocations
    // cover only part of it.
    double needed = line.quantity;
    const QList<int>& batches = productBatches_[product];
    // Held by reference, so the next sale of this product goes on where this one stopped.
    int& cursor = batchCursor_[product];
    while (needed > 0 && cursor < batches.size()) {
      StockBatch& batch = shop_.stockBatches[batches[cursor]];
      const double taken = std::min(needed, batch.remainingQuantity);
      batch.remainingQuantity -= taken;
      // The walk does not compare dates, so a sale can draw on a batch dated after it. The later
      // time wins, and the batch is never marked as changed before it was created.
      batch.updatedAt = std::max(batch.updatedAt, when);
      needed -= taken;
      // Noted for the whole sale, across its lines, so giveBackTakes() can undo it if the sale is
      // deleted.
      saleTakes_.push_back({batches[cursor], taken});
      // Quantities are doubles, so a sliver within the tolerance counts as empty.
      if (batch.remainingQuantity <= kStockTolerance) ++cursor;
      StockBatchAllocation allocation;
      // The number is given out here, and journalStockOuts() reuses the id for the matching
      // movement. That ties each allocation to its journal entry.
      allocation.movementId = fixedId("mvmt", movements_++);
      allocation.batchId = batch.batchId;
      allocation.quantity = taken;
      allocation.costPrice = batch.costPrice;
      line.stockBatchAllocations.append(std::move(allocation));
    }
  }

  // The stock-out of each of the line's allocations, as the sale's save journals them (sale
  // operations' stockOutOf): the writer does not know the item's id.
  void journalStockOuts(const Sale& sale, const SaleLine& line) {
    // Works from the allocations, so allocate() must have run on the line. A line that found no
    // stock journals nothing.
    const QString lineSource = saleLineSourceId(sale.saleId, line);
    for (const StockBatchAllocation& allocation : line.stockBatchAllocations) {
      StockMovement& out =
          journal(allocation.movementId, StockMovementType::stockOut, StockMovementSourceType::sale, sale.date);
      out.sourceId = sale.saleId;
      out.sourceLineId = lineSource;
      out.productName = line.itemName;
      out.category = line.category;
      out.relatedBatchId = allocation.batchId;
      out.quantity = allocation.quantity;
      out.unitCost = allocation.costPrice;
      out.unitSalePrice = line.rate;
      out.occurredAt = line.dateTime;
    }
  }

  // A deleted sale's stock-outs reversed, as the delete journals them.
  void journalReversals(const QString& saleId, const DateTime& when) {
    // Relies on the sale's stock-outs being the last entries in the journal, so it must run before
    // another sale is journalled. The reversals are gathered apart from the journal because they
    // carry the same source id, and the walk would otherwise meet them.
    QList<StockMovement> reversals;
    for (qsizetype i = shop_.stockMovements.size() - 1; i >= 0; --i) {
      const StockMovement& out = shop_.stockMovements[i];
      if (out.sourceId != saleId) break;
      // A copy, so the product, batch, quantity and prices carry over and the original entry stays
      // as it was.
      StockMovement reversal = out;
      reversal.movementId = fixedId("mvrv", reversals_++);
      reversal.type = StockMovementType::reversal;
      reversal.reversesMovementId = out.movementId;
      reversal.note = QStringLiteral("Sale deleted; reversing stock-out movements");
      reversal.occurredAt = when;
      reversal.createdAt = when;
      reversal.updatedAt = when;
      // The walk goes from newest to oldest; prepending restores the order of the stock-outs. For
      // A, B, C the ids are given to C first, but the list reads A, B, C.
      reversals.prepend(std::move(reversal));
    }
    shop_.stockMovements.append(reversals);
  }

  // A deleted sale's stock back in the batches it came from, as the delete puts it back: a
  // start-up finds every remainder agreeing with the sales and has nothing to repair. Later sales
  // go on from the oldest batch they had reached (it may now hold more for them); the batches
  // behind it keep what came back.
  void giveBackTakes(const DateTime& when) {
    // A batch can appear more than once when several lines drew on it. Takes of 4 and 2 are added
    // back one after the other, 6 in all. The cursors are left alone.
    for (const auto& [batchAt, quantity] : saleTakes_) {
      StockBatch& batch = shop_.stockBatches[batchAt];
      batch.remainingQuantity += quantity;
      batch.updatedAt = std::max(batch.updatedAt, when);
    }
  }

  // Each stocked item holds what its batches hold, as the application keeps it with every stock
  // change, dated by the latest of them. Items never stocked keep what was entered by hand.
  void settleItemQuantities() {
    for (int product = 0; product < LargeShop::kItems; ++product) {
      const QList<int>& batches = productBatches_[product];
      // An item without batches would otherwise sum to zero and lose the quantity it was given in
      // makeItems().
      if (batches.isEmpty()) continue;
      Item& item = shop_.items[product];
      double held = 0;
      for (const int at : batches) {
        const StockBatch& batch = shop_.stockBatches[at];
        held += batch.remainingQuantity;
        item.updatedAt = std::max(item.updatedAt, batch.updatedAt);
      }
      // Keeps a rounding remainder below zero from showing as negative stock.
      item.quantity = std::max(0.0, held);
    }
  }

  // Each sale is completed before the next begins: its lines take stock and journal it, a payment
  // may follow, and a deletion is undone at the end. The undo steps depend on this, as they read
  // the latest journal entries and the takes of the current sale.
  void makeSales() {
    shop_.sales.reserve(LargeShop::kSales);
    for (int n = 0; n < LargeShop::kSales; ++n) {
      Sale sale;
      sale.saleId = fixedId("sale", n);
      sale.ownerUid = shop_.ownerUid;
      sale.receiptNo = n + 1;
      sale.date = inOrder(n, LargeShop::kSales);
      sale.createdAt = sale.date;
      sale.updatedAt = sale.date;
      // Every third sale has no customer record and uses a fixed id and name instead.
      const bool walkIn = n % 3 == 0;
      if (walkIn) {
        sale.customerId = QStringLiteral("RETAIL");
        sale.customerName = QStringLiteral("Retail Customer");
      } else {
        // The draw is made for every named sale, so the rest of the shop stays as it was.
        const int drawn = below(LargeShop::kCustomers);
        // Sales 5 and 43 go to the busiest customer; sale 24 fits the pattern too but is a walk-in
        // and never gets here.
        const Customer& customer = shop_.customers[n % 19 == 5 ? LargeShop::kBusiestCustomer : drawn];
        sale.customerId = customer.customerId;
        sale.customerName = customer.name;
        sale.phone = customer.phone;
      }
      sale.stockApplied = true;
      // Without this, a deleted sale would also give back what earlier sales took.
      saleTakes_.clear();
      sale.lines.reserve(LargeShop::kSaleLines);  // grown one by one, the many small lists fragment the heap
      for (int l = 0; l < LargeShop::kSaleLines; ++l) {
        const int product = below(LargeShop::kItems);
        const Item& item = shop_.items[product];
        SaleLine line;
        line.itemId = item.itemId;
        line.itemName = item.name;
        line.category = item.category;
        line.quantity = 1 + below(12);
        line.rate = item.price;
        line.isSaved = true;
        // Walk-ins never buy on loan: sales 1 and 11 are loans, while sale 6 fits the pattern but
        // is a walk-in.
        line.isLoan = !walkIn && n % 5 == 1;
        line.dateTime = sale.date;
        stamp(line);
        // Allocation comes first because the journal is written from its result, and both come
        // before the line is moved into the sale.
        allocate(line, product, sale.date);
        journalStockOuts(sale, line);
        sale.lines.append(std::move(line));
      }
      // Walk-ins always pay at once, named customers on every fourth sale: 4 and 8 pay, 5 and 7 do
      // not.
      if (walkIn || n % 4 == 0) {
        CustomerPayment payment;
        payment.paymentId = fixedId("spay", n);
        payment.customerName = sale.customerName;
        payment.customerId = sale.customerId;
        payment.date = sale.date;
        // Read only after the loop has added all the lines, so the payment covers the whole sale.
        payment.amount = sale.total();
        payment.method = kPaymentMethods[n % kPaymentMethods.size()];
        payment.createdAt = sale.date;
        payment.updatedAt = sale.date;
        stamp(payment);
        sale.payments.append(std::move(payment));
      }
      // The first sale is among these, as 0 % 97 is 0. A deleted sale keeps its lines and
      // allocations; only the stock and the journal are put right.
      sale.deleted = n % 97 == 0;
      if (sale.deleted) {
        sale.deletedAt = sale.date.addSeconds(600);
        journalReversals(sale.saleId, *sale.deletedAt);
        giveBackTakes(*sale.deletedAt);
      }
      stampReviewed(sale, sale.date);
      shop_.sales.append(std::move(sale));
    }
  }

  // Every saved sale remembers the rate of each of its priced lines for its customer: one row per
  // customer and item, holding the latest sale's rate, stamped by whoever saved that sale.
  void makeRememberedPrices() {
    // From price id to position in customerItemPrices. It spares a search through the rows for
    // each sale line.
    QHash<QString, qsizetype> priceAt;
    // Sales are in receipt order and their times rise with it, so the last one to write a row is
    // the latest.
    for (const Sale& sale : std::as_const(shop_.sales)) {
      if (sale.deleted) continue;
      const QString customerKey = customerKeyFor(sale.customerId);
      for (const SaleLine& line : sale.lines) {
        if (line.deleted || !line.isSaved || line.nonInventory || !(line.rate > 0)) continue;
        CustomerItemPrice price;
        // Built from owner, customer and item, so a repeat purchase yields the same id and finds
        // the earlier row.
        price.priceId = customerItemPriceId(shop_.ownerUid, customerKey, line.itemId);
        price.ownerUid = shop_.ownerUid;
        price.customerKey = customerKey;
        price.itemId = line.itemId;
        price.itemKey = productKey(line.itemName);
        price.itemName = line.itemName;
        price.price = line.rate;
        price.createdAt = line.dateTime;
        price.updatedAt = line.dateTime;
        // Assigns just the audit part the two types share, so the row names the users and devices
        // of the sale and keeps its own other fields.
        static_cast<AuditedRecord&>(price) = sale;
        const auto at = priceAt.constFind(price.priceId);
        if (at == priceAt.constEnd()) {
          priceAt.insert(price.priceId, shop_.customerItemPrices.size());
          shop_.customerItemPrices.append(std::move(price));
        } else {
          // The row is replaced whole except for its first creation time. An item bought by one
          // customer in sales 10 and 40 has one row, created with sale 10 and priced and updated
          // by sale 40.
          price.createdAt = shop_.customerItemPrices[*at].createdAt;
          shop_.customerItemPrices[*at] = std::move(price);
        }
      }
    }
  }

  void makeCustomerPayments() {
    shop_.customerPayments.reserve(LargeShop::kCustomerPayments);
    for (int n = 0; n < LargeShop::kCustomerPayments; ++n) {
      const Customer& customer = shop_.customers[below(LargeShop::kCustomers)];
      CustomerPaymentEntry entry;
      entry.paymentId = fixedId("cpay", n);
      entry.ownerUid = shop_.ownerUid;
      entry.customerName = customer.name;
      entry.customerId = customer.customerId;
      entry.date = inOrder(n, LargeShop::kCustomerPayments);
      entry.amount = 500 + below(50000);
      entry.method = kPaymentMethods[n % kPaymentMethods.size()];
      entry.createdAt = entry.date;
      entry.updatedAt = entry.date;
      // Payments 0, 150, 300 and so on are deleted a quarter of an hour after entry.
      entry.deleted = n % 150 == 0;
      if (entry.deleted) entry.deletedAt = entry.date.addSeconds(900);
      stampReviewed(entry, entry.date);
      shop_.customerPayments.append(std::move(entry));
    }
  }

  // Adds history rows only. Items are not touched, and the two quantities are drawn independently,
  // so they need not match the stock or differ from each other.
  void makeItemEdits() {
    for (int n = 0; n < LargeShop::kItemEdits; ++n) {
      const Item& item = shop_.items[below(LargeShop::kItems)];
      ItemEditHistory edit;
      edit.editId = fixedId("edit", n);
      edit.ownerUid = shop_.ownerUid;
      edit.itemId = item.itemId;
      edit.itemName = item.name;
      edit.previousQuantity = 10 + below(40);
      edit.newQuantity = 10 + below(40);
      edit.editedAt = someTime();
      stamp(edit);
      shop_.itemEditHistory.append(std::move(edit));
    }
  }

  void makeExpenseSheets() {
    for (int n = 0; n < LargeShop::kExpenseSheets; ++n) {
      // The sheet takes its date from a drawn purchase, even when its lines are not linked to it.
      const Purchase& purchase = shop_.purchases[below(LargeShop::kPurchases)];
      FactoryExpense sheet;
      sheet.factoryExpenseId = fixedId("fexp", n);
      sheet.ownerUid = shop_.ownerUid;
      sheet.date = purchase.date;
      sheet.createdAt = purchase.date;
      sheet.updatedAt = purchase.date;
      for (int l = 0; l < 2; ++l) {
        ExpenseLine line;
        line.name = l == 0 ? QStringLiteral("Freight") : QStringLiteral("Labour");
        line.expenseValue = 100 + below(900);
        line.isSaved = true;
        line.dateTime = purchase.date;
        // Sheets with an even number are linked to the purchase, both lines to its first line.
        // That line exists because each purchase is made with at least two.
        if (n % 2 == 0) {
          line.linkedPurchaseId = purchase.purchaseId;
          line.linkedPurchaseLineId = purchase.lines[0].lineId;
          line.linkedPurchaseProduct = purchase.lines[0].product;
        }
        stamp(line);
        sheet.lines.append(std::move(line));
      }
      stampReviewed(sheet, sheet.date);
      shop_.factoryExpenses.append(std::move(sheet));
    }
  }

  // The busiest party's rows gathered into its latest purchase, in the order they were bought;
  // their batches, price entries and expense links follow them.
  void gatherRunningSheet() {
    const QString partyId = shop_.parties[LargeShop::kBusiestParty].partyId;
    // Positions in rising order are also in date order, so the last one is the latest purchase.
    QList<qsizetype> theirs;
    for (qsizetype i = 0; i < shop_.purchases.size(); ++i)
      if (shop_.purchases[i].partyId == partyId) theirs.append(i);
    // With one purchase or none there is nothing to gather.
    if (theirs.size() < 2) return;
    Purchase& running = shop_.purchases[theirs.last()];
    // Collected in a separate list because the latest purchase is itself one of those being read.
    QList<PurchaseLine> lines;
    QHash<QString, QString> movedFrom;  // line id -> its former purchase id
    for (const qsizetype i : theirs) {
      Purchase& purchase = shop_.purchases[i];
      for (const PurchaseLine& line : purchase.lines) {
        lines.append(line);
        // Lines already on the latest purchase are left out, as whatever refers to them has the
        // right purchase id.
        if (i != theirs.last()) movedFrom.insert(line.lineId, purchase.purchaseId);
      }
      if (i == theirs.last()) continue;
      // The emptied purchases stay in the shop, so receipt numbers keep running without a gap.
      purchase.lines.clear();
      purchase.paidAmount = 0;
    }
    running.lines = lines;
    // Summed afresh from the gathered lines, so it again equals what its lines say was paid.
    running.paidAmount = 0;
    for (const PurchaseLine& line : lines) running.paidAmount += line.paidAmount;
    const QString to = running.purchaseId;
    for (StockBatch& batch : shop_.stockBatches) {
      // Ids are 36 characters, so a purchase's batch has the separator at 36 and its line id from
      // 38. Only the part before the separator is replaced. Manual batches have no separator, give
      // -1 and are passed over.
      const qsizetype cut = batch.sourceId.indexOf(QStringLiteral("::"));
      if (cut > 0 && movedFrom.contains(batch.sourceId.mid(cut + 2)))
        batch.sourceId = to + batch.sourceId.mid(cut);
    }
    for (Item& item : shop_.items)
      for (ItemPriceEntry& entry : item.priceHistory)
        if (movedFrom.contains(entry.purchaseLineId)) entry.purchaseId = to;
    for (StockMovement& movement : shop_.stockMovements)
      if (movement.sourceType == StockMovementSourceType::purchase && movedFrom.contains(movement.sourceLineId))
        movement.sourceId = to;
    for (FactoryExpense& sheet : shop_.factoryExpenses)
      for (ExpenseLine& line : sheet.lines)
        if (movedFrom.contains(line.linkedPurchaseLineId)) line.linkedPurchaseId = to;
  }

  // A working day's attendance: mostly present, now and then absent, half a day or on leave.
  QString attendanceStatus() {
    // One draw decides: 0 to 87 present, 88 to 92 absent, 93 to 96 half a day, 97 to 99 on leave.
    const int roll = below(100);
    if (roll < 88) return QStringLiteral("present");
    if (roll < 93) return QStringLiteral("absent");
    if (roll < 97) return QStringLiteral("half_day");
    return QStringLiteral("leave");
  }

  void makeStaff() {
    // Everyone joins during 2023, so nobody has attendance from before their first day.
    const QDate firstDay(2024, 1, 1);
    for (int e = 0; e < LargeShop::kEmployees; ++e) {
      Employee employee;
      employee.employeeId = fixedId("empl", e);
      employee.ownerUid = shop_.ownerUid;
      employee.name = QStringLiteral("Employee %1 Khan").arg(e);
      employee.phone = QStringLiteral("0321-%1").arg(2000000 + e);
      // From 25000 to 34500 in steps of 500, repeating every 20 employees.
      employee.monthlySalary = 25000 + 500 * (e % 20);
      employee.joinDate = DateTime::local(2023, 1 + e % 12, 1);
      employee.createdAt = employee.joinDate;
      employee.updatedAt = employee.joinDate;
      stampReviewed(employee, employee.createdAt);
      shop_.employees.append(std::move(employee));
    }
    // Months on the outside and employees within, so attendance is stored month by month, and one
    // employee's days of a month lie together.
    for (int m = 0; m < 12 * LargeShop::kStaffYears; ++m) {
      const QDate monthStart = firstDay.addMonths(m);
      for (const Employee& employee : std::as_const(shop_.employees)) {
        QList<AttendanceRecord> month;
        for (QDate day = monthStart; day < monthStart.addMonths(1); day = day.addDays(1)) {
          // Sundays get no record at all: January 2024 has 31 days, four of them Sundays, and so
          // 27 records.
          if (day.dayOfWeek() == Qt::Sunday) continue;
          AttendanceRecord record;
          // The month's records are not in the shop yet, so both sizes count. With 27 stored and
          // two in the month, the next number is 29.
          record.attendanceId = fixedId("attn", shop_.attendance.size() + month.size());
          record.employeeId = employee.employeeId;
          record.ownerUid = shop_.ownerUid;
          record.date = DateTime::local(day.year(), day.month(), day.day());
          record.status = attendanceStatus();
          record.markedBy = QStringLiteral("admin");
          // Between 9:00 and just before 9:30. It is set whatever the status, and the creation
          // time below is taken from it.
          record.checkInTime = record.date.addSeconds(9 * 3600 + below(1800));
          if (record.status != QLatin1String("absent") && record.status != QLatin1String("leave"))
            record.checkOutTime =
                record.checkInTime.addSeconds(record.status == QLatin1String("half_day") ? 4 * 3600 : 9 * 3600);
          if (record.status == QLatin1String("leave")) record.notes = QStringLiteral("family matter");
          record.createdAt = record.checkInTime;
          // Absence and leave have no check-out, so the check-in time stands in.
          record.updatedAt = record.checkOutTime.value_or(record.checkInTime);
          record.isLocked = true;
          stamp(record);
          month.append(record);
        }
        shop_.attendance.append(month);
        EmployeeSalaryMonth sheet;
        sheet.salaryMonthId = fixedId("slry", shop_.salaryMonths.size());
        sheet.employeeId = employee.employeeId;
        sheet.ownerUid = shop_.ownerUid;
        sheet.year = monthStart.year();
        sheet.month = monthStart.month();
        sheet.monthlySalary = employee.monthlySalary;
        // Must come before calculatedSalary is read for the payment below.
        sheet.updateFromAttendanceRecords(month);
        // Paid in full a few days into the next month.
        const DateTime paidAt = DateTime::local(monthStart.year(), monthStart.month(), 1, 11)
                                    .addSeconds(qint64(monthStart.daysInMonth() + 4) * 24 * 3600);
        sheet.paidAmount = sheet.calculatedSalary;
        sheet.status = QStringLiteral("paid");
        // For January that is 31 + 4 = 35 days after the 1st at 11:00, the 5th of February. Using
        // the month's own length makes it the 5th every time.
        sheet.paidAt = paidAt;
        sheet.paymentNote = QStringLiteral("Full salary payment");
        // Safe to read because every month has working days, so the list is never empty.
        sheet.createdAt = month.last().createdAt;
        sheet.updatedAt = paidAt;
        stampReviewed(sheet, sheet.createdAt);
        shop_.salaryMonths.append(std::move(sheet));
      }
    }
  }

  QRandomGenerator random_;
  DateTime start_;
  LargeShop shop_;
  std::vector<QList<int>> productBatches_;  // indexes into shop_.stockBatches, per item
  std::vector<int> batchCursor_;            // each item's oldest batch with stock left
  std::vector<std::pair<int, double>> saleTakes_;  // the sale being made: batch index and quantity taken
  // Run on through the whole shop rather than per sale, which keeps movement ids unique.
  qint64 movements_ = 0;
  qint64 reversals_ = 0;
};

}  // namespace

// Each call starts a new generator from the same seed, so repeated calls do not continue one
// another's draws.
LargeShop LargeShop::generate() { return Generator().run(); }

void LargeShop::saveInto(LocalStorageService& store) {
  store.saveItems(items);  // with their price histories
  store.bulkUpsert(itemEditHistory);
  store.bulkUpsert(stockBatches);
  store.bulkUpsert(stockMovements);
  store.bulkUpsert(sales);
  store.bulkUpsert(customerItemPrices);
  // The rows just written already cover the generated sales, so the backfill is recorded as done
  // for this owner.
  store.saveUserSetting(ownerUid, CustomerItemPrices::kBackfilledSetting, QStringLiteral("true"));
  store.bulkUpsert(customers);
  store.bulkUpsert(customerPayments);
  store.bulkUpsert(purchases);
  store.bulkUpsert(parties);
  store.bulkUpsert(factoryExpenses);
  store.bulkUpsert(employees);
  store.bulkUpsert(attendance);
  store.bulkUpsert(salaryMonths);
}

// Takes its own copy, so the caller's order is kept. With an even count it gives the upper of the
// middle two: 3 for 1, 2, 3, 4. The list must not be empty.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

QString writeGuestShopInto(const QString& folder) {
  return placeSavedShop(folder, QStringLiteral("guest"), [](const QString& into) {
    LargeShop shop = LargeShop::generate();
    // Opened on the folder handed to the callback, not on the outer one. The store is built on the
    // database, so it is declared after it and destroyed first.
    LocalDatabase database(into);
    LocalStorageService store(database);
    // The scope is set to the shop's owner before any records are written.
    store.setScope(shop.ownerUid);
    shop.saveInto(store);
    for (const char* key : {"offline_owner_uid", "offline_user_id", "local_uid"})
      store.saveAppSetting(QString::fromLatin1(key), shop.ownerUid);
    // Goes with the three id settings above, which all hold the shop's owner, so the offline
    // identity and the stored records agree.
    store.saveAppSetting(QStringLiteral("offline_mode"), QStringLiteral("true"));
    return shop.ownerUid;
  });
}
