/*
 * Drives the manual item operations through create, edit, delete and review, and compares the
 * records of one stock with each other: held items and batches, stored rows and the stock movement
 * journal. Tests start from createItem, whose quantity, if above 0, becomes a batch, then act
 * through editItem or the operations themselves; several close with expectNoDrift. The staff tests
 * switch the session between a staff user and the owner, and whose session is active when an
 * operation runs decides its outcome. Review status reads 0 for none, 1 for a pending delete and 2
 * for a pending edit.
 */
#include "unit/state/manual_item_fixture.h"

#include "common/stored_fields.h"
#include "domain/validators.h"
#include "records/business_mutation_outbox.h"
#include "records/customer_item_price.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

const QString kCotton = QStringLiteral("Cotton");
const QString kSilk = QStringLiteral("Silk");

// Keeps the journal's order, which the callers' indexes rely on: ins[1] has to be the entry of the
// second stock-in.
QList<StockMovement> entriesOf(const QList<StockMovement>& journal, StockMovementType type) {
  QList<StockMovement> found;
  for (const StockMovement& entry : journal)
    if (entry.type == type) found.append(entry);
  return found;
}

// Raising a quantity adds a batch of the difference; lowering it takes from the oldest batches
// first with one adjustment per batch touched; the item follows its batches and each change is
// in the edit history.
TEST_F(ManualItemTest, QuantityChangesMoveBatchesFirstInFirstOut) {
  const Item cotton = createItem(kCotton, 5, 10);
  editItem(cotton.itemId, 8);
  // Raising 5 to 8 leaves the creation's batch of 5 alone and adds a second one of 8 - 5 = 3.
  ASSERT_EQ(liveBatches(kCotton).size(), 2);
  EXPECT_EQ(liveBatches(kCotton)[1].sourceType, StockSourceType::manualAdd);
  EXPECT_DOUBLE_EQ(liveBatches(kCotton)[1].totalQuantity, 3);
  const QList<StockMovement> ins = entriesOf(store().loadStockMovements(), StockMovementType::stockIn);
  // The first stock-in entry comes from the creation, so the edit's own is at index 1. It names
  // the item as its source and the new batch as its related batch, which ties the journal to the
  // batches.
  ASSERT_EQ(ins.size(), 2);
  EXPECT_DOUBLE_EQ(ins[1].quantity, 3);
  EXPECT_EQ(ins[1].sourceType, StockMovementSourceType::manualItem);
  EXPECT_EQ(ins[1].sourceId, cotton.itemId);
  EXPECT_EQ(ins[1].relatedBatchId, liveBatches(kCotton)[1].batchId);

  // From 8 to 2 takes 6 out: the older batch gives all of its 5 and the newer one the last 1,
  // which leaves 0 and 2.
  editItem(cotton.itemId, 2);
  const QList<StockMovement> outs = entriesOf(store().loadStockMovements(), StockMovementType::adjustmentOut);
  ASSERT_EQ(outs.size(), 2);
  EXPECT_DOUBLE_EQ(outs[0].quantity, 5);
  EXPECT_EQ(outs[0].relatedBatchId, liveBatches(kCotton)[0].batchId);
  EXPECT_DOUBLE_EQ(outs[1].quantity, 1);
  // A used-up batch stays in the live list with 0 remaining, so the indexes still point at the
  // same two batches.
  EXPECT_DOUBLE_EQ(liveBatches(kCotton)[0].remainingQuantity, 0);
  EXPECT_DOUBLE_EQ(liveBatches(kCotton)[1].remainingQuantity, 2);
  EXPECT_DOUBLE_EQ(heldItem(cotton.itemId)->quantity, 2);
  // Two edits give two records; creating the item writes none.
  ASSERT_EQ(state->itemEditHistory.size(), 2);
  EXPECT_DOUBLE_EQ(state->itemEditHistory[1].previousQuantity, 8);
  EXPECT_DOUBLE_EQ(state->itemEditHistory[1].newQuantity, 2);
  EXPECT_EQ(store().findAll<ItemEditHistory>({}).size(), 2);
  expectNoDrift(kCotton);
}

// The item row is still saved and carries its owner, although there is nothing to put into a batch
// or the journal.
TEST_F(ManualItemTest, AnItemWithoutQuantityHasNoStock) {
  const Item empty = createItem(kCotton, 0);
  EXPECT_TRUE(liveBatches(kCotton).isEmpty());
  EXPECT_TRUE(store().loadStockMovements().isEmpty());
  EXPECT_TRUE(state->itemEditHistory.isEmpty());
  ASSERT_TRUE(store().getByKey<Item>(empty.itemId));
  EXPECT_EQ(store().getByKey<Item>(empty.itemId)->ownerUid, kOwner);
}

// A new price makes the customers' remembered prices of that item, and only of it, obsolete.
TEST_F(ManualItemTest, APriceEditForgetsTheItemsRememberedPrices) {
  const Item cotton = createItem(kCotton, 4, 10);
  const Item silk = createItem(kSilk, 4, 10);
  // The same prices go into the store and into the price memory's cache; the expectations at the
  // end read the price memory.
  QList<CustomerItemPrice> prices;
  for (const Item* item : {&cotton, &silk}) {
    CustomerItemPrice price = CustomerItemPrice::create();
    price.priceId = QStringLiteral("price-") + item->itemId;
    price.ownerUid = kOwner;
    price.customerKey = QStringLiteral("c1");
    price.itemId = item->itemId;
    price.itemName = item->name;
    price.price = 15;
    prices.append(price);
  }
  store().upsertCustomerItemPrices(prices);
  state->priceMemory.cache(prices);
  // Counted after both creations, whose stock-in entries would otherwise be taken for the price
  // edit's.
  const qsizetype journal = store().loadStockMovements().size();

  // The quantity stays 4, so no stock moves, yet the history still gets a record, with equal
  // quantities before and after.
  editItem(cotton.itemId, 4, 12);

  EXPECT_EQ(store().loadStockMovements().size(), journal);
  ASSERT_EQ(state->itemEditHistory.size(), 1);
  EXPECT_DOUBLE_EQ(state->itemEditHistory[0].previousQuantity, state->itemEditHistory[0].newQuantity);
  EXPECT_DOUBLE_EQ(state->itemEditHistory[0].newPrice, 12);
  EXPECT_DOUBLE_EQ(heldItem(cotton.itemId)->price, 12);
  EXPECT_FALSE(state->priceMemory.customerItemPrice(QStringLiteral("c1"), cotton.itemId));
  // Silk is the control: forgetting by customer instead of by item would drop this 15 as well.
  EXPECT_EQ(state->priceMemory.customerItemPrice(QStringLiteral("c1"), silk.itemId), 15);
}

// Every refusal comes before any write: store and memory are as they were.
TEST_F(ManualItemTest, RefusalsChangeNothing) {
  const Item cotton = createItem(kCotton, 6);
  buy(purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"),
                 {row(QStringLiteral("l1"), QStringLiteral("Rice"), 5)}));
  const Item rice = state->items[state->stock.findItemIndex(QStringLiteral("Rice"))];
  const QString slashName = QStringLiteral("Cotton/Silk");

  // Mind the order: this helper takes the quantity before the price, while Item::create takes the
  // price first.
  const auto newItem = [](const QString& name, double quantity, double price) {
    return Item::create(QStringLiteral("General"), name, price, quantity);
  };
  const auto create = [&](Item item) { return state->manualItems.createManualItem(std::move(item)); };
  // Works on a copy, so the held item shows the asked quantity only if the operation itself puts
  // it there.
  const auto update = [&](const Item& held, double quantity) {
    Item edited = held;
    edited.quantity = quantity;
    return state->manualItems.updateManualItem(edited);
  };
  // One refusal. Both arrange and act run only when the loop reaches the case; message is the
  // exact text expected, or just its beginning when prefixOnly is set.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<Task<>()> act;
    QString message;
    bool prefixOnly = false;
  };
  const std::function<void()> nothing = [] {};
  // Cases that edit Cotton look it up inside the lambda, so they get the item as arrange left it:
  // the reduction case holds 10 over batches of 6, and going down to 0 asks those batches for 10.
  // The name of 101 letters is one past the limit, and " cotton-" collides with Cotton because
  // both have the same product key despite the case, space and hyphen.
  const Case cases[] = {
      {"empty name", nothing, [&] { return create(newItem(QString(), 1, 1)); },
       QStringLiteral("Item name cannot be empty")},
      {"long name", nothing, [&] { return create(newItem(QString(101, QLatin1Char('a')), 1, 1)); },
       QStringLiteral("Name is too long (max 100 characters)")},
      {"slash in name", nothing, [&] { return create(newItem(slashName, 1, 1)); },
       Validators::validateItemName(slashName).value_or(QStringLiteral("accepted"))},
      {"negative quantity", nothing, [&] { return create(newItem(kSilk, -1, 1)); },
       QStringLiteral("Quantity must be greater than or equal to 0")},
      {"price not a number", nothing, [&] { return create(newItem(kSilk, 1, std::nan(""))); },
       QStringLiteral("Price must be a finite number")},
      {"infinite quantity", nothing,
       [&] { return create(newItem(kSilk, std::numeric_limits<double>::infinity(), 1)); },
       QStringLiteral("Quantity must be a finite number")},
      {"quantity not a number on an edit", nothing, [&] { return update(*heldItem(cotton.itemId), std::nan("")); },
       QStringLiteral("Quantity must be a finite number")},
      {"negative price", nothing,
       [&] {
         // The update helper changes only the quantity, so the price case builds its own edit.
         Item edited = *heldItem(cotton.itemId);
         edited.price = -1;
         return state->manualItems.updateManualItem(edited);
       },
       QStringLiteral("Price must be greater than or equal to 0")},
      {"same product key", nothing, [&] { return create(newItem(QStringLiteral(" cotton-"), 1, 1)); },
       QStringLiteral("Item \"Cotton\" already exists")},
      {"unknown item", nothing, [&] { return update(newItem(kSilk, 1, 1), 2); }, QStringLiteral("Item not found")},
      {"edit of a purchase's item", nothing, [&] { return update(rice, 2); },
       QStringLiteral("Purchase-created items cannot be edited from the Item page")},
      {"delete of a purchase's item", nothing, [&] { return state->manualItems.deleteItem(rice.itemId); },
       QStringLiteral("Purchase-created items cannot be deleted from the Item page")},
      // The held quantity claims more than the batches hold (say, stock counted before a repair).
      {"reduction beyond the batches", [&] { state->items[state->stock.findItemIndex(kCotton)].quantity = 10; },
       [&] { return update(*heldItem(cotton.itemId), 0); },
       QStringLiteral("Could not reduce FIFO batches for \"Cotton\" by 10.0: "), true},
      {"no right to update", [&] { session.grantedPermissions = QSet<QString>{QStringLiteral("inventory.adjust")}; },
       [&] { return update(*heldItem(cotton.itemId), 1); }, QStringLiteral("Permission denied: inventory.update")},
      {"no right to delete", [&] { session.grantedPermissions = QSet<QString>{QStringLiteral("inventory.update")}; },
       [&] { return state->manualItems.deleteItem(cotton.itemId); },
       QStringLiteral("Permission denied: inventory.adjust")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken before arrange runs, despite its name, so that the end of the loop can put back what
    // arrange changed.
    const QList<Item> arranged = state->items;
    c.arrange();
    // The baseline follows arrange, so the case's own setup is not counted as a change made by the
    // refused operation.
    const QList<Item> items = state->items;
    const QList<StockBatch> batches = state->stockBatches;
    const qsizetype journal = store().loadStockMovements().size();
    const qsizetype storedItems = store().findAll<Item>({}).size();
    const qsizetype history = store().findAll<ItemEditHistory>({}).size();

    const QString message = refusedMessage(c.act());
    if (c.prefixOnly) {
      EXPECT_TRUE(message.startsWith(c.message)) << message.toStdString();
    } else {
      EXPECT_EQ(message, c.message);
    }
    // The sizes must match before the loop indexes both lists; an EXPECT would carry on and could
    // read past the end.
    ASSERT_EQ(state->items.size(), items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
      EXPECT_DOUBLE_EQ(state->items[i].quantity, items[i].quantity);
      EXPECT_EQ(state->items[i].deleted, items[i].deleted);
    }
    ASSERT_EQ(state->stockBatches.size(), batches.size());
    for (qsizetype i = 0; i < batches.size(); ++i)
      EXPECT_DOUBLE_EQ(state->stockBatches[i].remainingQuantity, batches[i].remainingQuantity);
    EXPECT_EQ(store().loadStockMovements().size(), journal);
    EXPECT_EQ(store().findAll<Item>({}).size(), storedItems);
    EXPECT_EQ(store().findAll<ItemEditHistory>({}).size(), history);
    // Undoes both kinds of setup. A narrowed permission set would refuse the next case for the
    // wrong reason, and a held quantity of 10 would still disagree with the batches of 6 at the
    // final drift check.
    session.grantedPermissions.reset();
    state->items = arranged;
  }
  expectNoDrift(kCotton);
}

// Deleting an item takes out only the lines that sold it, whatever their spelling of its name;
// the other lines of those sales keep their stock and their stock-out entries, so the journal still
// agrees with the batches. A sale left without live lines goes, with its payment.
TEST_F(ManualItemTest, DeletingAnItemTakesOutOnlyItsOwnSaleLines) {
  // Of 10 each, the sales take 2 + 1 + 1 + 2 = 6 Cotton and 3 + 1 + 1 = 5 Silk. Cotton comes first
  // in s1, between Silk lines in s2 and alone in s3.
  const Item cotton = createItem(kCotton, 10);
  createItem(kSilk, 10);
  sellLines(QStringLiteral("s1"), {line(kCotton, 2, 0), line(kSilk, 3, 1)});
  sellLines(QStringLiteral("s2"), {line(kSilk, 1, 0), line(QStringLiteral("cotton "), 1, 1),
                                   line(QStringLiteral("COTTON"), 1, 2), line(kSilk, 1, 3)});
  sellLines(QStringLiteral("s3"), {line(kCotton, 2, 0)});
  // Called after the setup, so that raised is compared with the deletion's signals alone.
  watchCounters();

  runTask(state->manualItems.deleteItem(cotton.itemId));

  // The comparison covers order and repeats: "sales" comes once although three sales changed.
  EXPECT_EQ(raised, QStringList({QStringLiteral("items"), QStringLiteral("sales"), QStringLiteral("parties")}));
  const Item* deleted = heldItem(cotton.itemId);
  EXPECT_TRUE(deleted->deleted);
  EXPECT_DOUBLE_EQ(deleted->quantity, 0);
  EXPECT_TRUE(store().getByKey<Item>(cotton.itemId)->deleted);
  EXPECT_TRUE(liveBatches(kCotton).isEmpty());

  for (const QString& saleId : {QStringLiteral("s1"), QStringLiteral("s2")}) {
    SCOPED_TRACE(saleId.toStdString());
    const Sale* sale = heldSale(saleId);
    EXPECT_FALSE(sale->deleted);
    EXPECT_TRUE(sale->stockApplied);
    for (const SaleLine& l : sale->lines) {
      // The product key decides, not the spelling: "cotton " and "COTTON" both count as Cotton.
      const bool isCotton = StockBookkeeping::itemKey(l.itemName) == StockBookkeeping::itemKey(kCotton);
      EXPECT_EQ(l.deleted, isCotton) << l.itemName.toStdString();
      EXPECT_EQ(l.stockBatchAllocations.isEmpty(), isCotton) << l.itemName.toStdString();
    }
    for (const StockMovement& entry : openJournalEntries(saleId)) EXPECT_EQ(entry.productName, kSilk);
    // Lines taken out are flagged, not dropped, so the stored sale must have as many lines as the
    // held one.
    EXPECT_EQ(store().getByKey<Sale>(saleId)->lines.size(), sale->lines.size());
  }
  // One open entry for each Silk line: one in s1, two in s2.
  EXPECT_EQ(openJournalEntries(QStringLiteral("s1")).size(), 1);
  EXPECT_EQ(openJournalEntries(QStringLiteral("s2")).size(), 2);

  // s3 sold nothing but Cotton, so no live line is left to keep the sale or its payment of 5.
  const Sale* emptied = heldSale(QStringLiteral("s3"));
  EXPECT_TRUE(emptied->deleted);
  EXPECT_FALSE(emptied->stockApplied);
  EXPECT_TRUE(emptied->payments[0].deleted);
  EXPECT_TRUE(store().getByKey<Sale>(QStringLiteral("s3"))->deleted);
  EXPECT_TRUE(openJournalEntries(QStringLiteral("s3")).isEmpty());
  // The creation's stock-in entry has the item's id as its source; left open, it would still count
  // stock whose batches are gone.
  EXPECT_TRUE(openJournalEntries(cotton.itemId).isEmpty());

  // The 10 created less the 5 sold: the deletion gave nothing back to Silk.
  EXPECT_DOUBLE_EQ(batchStock(kSilk), 5);
  expectNoDrift(kSilk);
  expectNoDrift(kCotton);
  // Repeats the check on state loaded from the store, which would show a change made in memory but
  // not saved.
  runTask(state->initializeFromStorage());
  expectNoDrift(kSilk);
  expectNoDrift(kCotton);
}

// A line taken out with its item keeps every field it sold with, who created it included; only its
// batches (gone back to stock), its deleted flag and who changed it last change.
TEST_F(ManualItemTest, ALineTakenOutWithItsItemKeepsWhatItSold) {
  const Item cotton = createItem(kCotton, 10);
  createItem(kSilk, 10);
  // Fields that the line helper leaves alone get values of their own, so a deletion that rebuilt
  // the line from its name and quantity would visibly lose them.
  SaleLine sold = line(kCotton, 2, 0);
  sold.category = QStringLiteral("Thread");
  sold.taxPercentage = 5;
  sold.isLoan = true;
  stored_fields::writtenByAnother(sold);
  // The Silk line keeps the sale alive once the Cotton line is gone.
  sellLines(QStringLiteral("s1"), {sold, line(kSilk, 1, 1)});
  // A copy, because the deletion changes the held line and a reference would not show its earlier
  // state.
  const SaleLine before = heldSale(QStringLiteral("s1"))->lines[0];
  ASSERT_FALSE(before.stockBatchAllocations.isEmpty());

  runTask(state->manualItems.deleteItem(cotton.itemId));

  const SaleLine& gone = heldSale(QStringLiteral("s1"))->lines[0];
  EXPECT_TRUE(gone.deleted);
  EXPECT_TRUE(gone.stockBatchAllocations.isEmpty());
  // The deletion is the line's latest change: it names who made it.
  const QStringList changed{QStringLiteral("stockBatchAllocations"), QStringLiteral("deleted"),
                            QStringLiteral("updatedByUserId"), QStringLiteral("updatedByDeviceId")};
  EXPECT_EQ(stored_fields::shownApartFrom(gone, changed), stored_fields::shownApartFrom(before, changed));
}

// Adds items that belong to a staff user. They are created in the owner's session and then
// restamped; a test signs in staff-1, the id in the stamp, to act as the creator.
class StaffItemTest : public ManualItemTest {
protected:
  // An item a staff user created on the till "Till 2", as a synchronisation brings it.
  Item staffItem(const QString& name, double quantity) {
    // This copy is made before the stamp and lacks the creator, so callers should use its itemId
    // to find the held item. The stamp goes on the held item only, not on the stored row.
    const Item created = createItem(name, quantity);
    Item& held = state->items[state->stock.findItemIndex(name)];
    held.createdByUserId = QStringLiteral("staff-1");
    held.createdByDeviceName = QStringLiteral("Till 2");
    return created;
  }
};

// A staff user's edit of their own item is applied and stays pending until the owner decides; a
// second edit keeps the first request; their delete becomes a review request.
TEST_F(StaffItemTest, AStaffUsersOwnItemGoesToReview) {
  const Item cotton = staffItem(kCotton, 5);
  session.becomeStaff(QStringLiteral("staff-1"));

  editItem(cotton.itemId, 8);
  // A copy, so that the second edit can be compared with the time of this first request.
  const Item edited = *heldItem(cotton.itemId);
  EXPECT_EQ(edited.reviewStatus, 2);
  EXPECT_EQ(edited.pendingByUserId, QStringLiteral("staff-1"));
  EXPECT_EQ(edited.pendingByDeviceName, QStringLiteral("Till 2"));
  EXPECT_DOUBLE_EQ(edited.quantity, 8);
  EXPECT_EQ(store().getByKey<Item>(cotton.itemId)->reviewStatus, 2);
  expectNoDrift(kCotton);

  editItem(cotton.itemId, 9);
  EXPECT_EQ(heldItem(cotton.itemId)->pendingAt, edited.pendingAt);

  runTask(state->manualItems.deleteItem(cotton.itemId));
  // The item stays live with its stock untouched, 5 + 3 + 1 = 9; only the status moves, from
  // pending edit to pending delete.
  const Item* pending = heldItem(cotton.itemId);
  EXPECT_FALSE(pending->deleted);
  EXPECT_EQ(pending->reviewStatus, 1);
  EXPECT_DOUBLE_EQ(batchStock(kCotton), 9);
  const QList<BusinessMutationOutbox> commands = rows();
  ASSERT_FALSE(commands.isEmpty());
  EXPECT_EQ(commands.last().commandType, QStringLiteral("inventory.item.review"));
  EXPECT_EQ(payloadOf(commands.last()).value("action").toString(), QStringLiteral("pendingDelete"));
}

// The item lacks the staff-1 stamp, so edit and delete both throw, and it does not even become
// pending.
TEST_F(StaffItemTest, AnotherUsersItemIsRefused) {
  const Item silk = createItem(kSilk, 5);
  session.becomeStaff(QStringLiteral("staff-1"));
  Item edited = silk;
  edited.quantity = 1;
  EXPECT_THROW(runTask(state->manualItems.updateManualItem(edited)), ReviewOwnershipException);
  EXPECT_THROW(runTask(state->manualItems.deleteItem(silk.itemId)), ReviewOwnershipException);
  EXPECT_DOUBLE_EQ(heldItem(silk.itemId)->quantity, 5);
  EXPECT_EQ(heldItem(silk.itemId)->reviewStatus, 0);
}

// The owner's revert brings the pre-edit values back through a journalled change and ends the
// review in the same write; without a snapshot it is refused and nothing changes.
TEST_F(StaffItemTest, RevertingAnEditRestoresTheOldQuantity) {
  const Item cotton = staffItem(kCotton, 5);
  // Taken before the staff edit, so it holds the quantity 5.
  const QString snapshot =
      QString::fromUtf8(QJsonDocument(encodeRow(*heldItem(cotton.itemId))).toJson(QJsonDocument::Compact));
  session.becomeStaff(QStringLiteral("staff-1"));
  editItem(cotton.itemId, 8);
  session.staff.reset();
  session.signedIn = kOwner;

  // The edit left no snapshot on this item, so there is nothing to go back to and it stays pending
  // at 8.
  EXPECT_THROW(runTask(state->manualItems.revertItemEdit(cotton.itemId)), ReviewSnapshotUnavailableException);
  EXPECT_DOUBLE_EQ(heldItem(cotton.itemId)->quantity, 8);
  EXPECT_EQ(heldItem(cotton.itemId)->reviewStatus, 2);

  state->items[state->stock.findItemIndex(kCotton)].preEditSnapshotJson = snapshot;
  runTask(state->manualItems.revertItemEdit(cotton.itemId));
  const Item* reverted = heldItem(cotton.itemId);
  EXPECT_DOUBLE_EQ(reverted->quantity, 5);
  EXPECT_EQ(reverted->reviewStatus, 0);
  EXPECT_FALSE(reverted->preEditSnapshotJson);
  EXPECT_FALSE(reverted->pendingByUserId);
  EXPECT_EQ(store().getByKey<Item>(cotton.itemId)->reviewStatus, 0);
  EXPECT_DOUBLE_EQ(store().getByKey<Item>(cotton.itemId)->quantity, 5);
  // Going from 8 to 5 takes out 3. The oldest batch holds 5 and covers that alone, so there is one
  // adjustment entry and the batches end at 2 and 3.
  EXPECT_EQ(entriesOf(store().loadStockMovements(), StockMovementType::adjustmentOut).size(), 1);
  expectNoDrift(kCotton);
}

// Staff can settle their own pending edit neither way: accepting and reverting both throw. For the
// owner, restoreItem accepts the edit, so the quantity stays 7 instead of returning to 5 and only
// the review ends.
TEST_F(StaffItemTest, OnlyTheOwnerDecides) {
  const Item cotton = staffItem(kCotton, 5);
  session.becomeStaff(QStringLiteral("staff-1"));
  editItem(cotton.itemId, 7);
  EXPECT_THROW(runTask(state->manualItems.restoreItem(cotton.itemId)), StateError);
  EXPECT_THROW(runTask(state->manualItems.revertItemEdit(cotton.itemId)), StateError);
  EXPECT_EQ(heldItem(cotton.itemId)->reviewStatus, 2);

  session.staff.reset();
  session.signedIn = kOwner;
  runTask(state->manualItems.restoreItem(cotton.itemId));
  EXPECT_EQ(heldItem(cotton.itemId)->reviewStatus, 0);
  EXPECT_DOUBLE_EQ(heldItem(cotton.itemId)->quantity, 7);
  EXPECT_EQ(store().getByKey<Item>(cotton.itemId)->reviewStatus, 0);
}

}  // namespace
