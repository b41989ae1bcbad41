/*
 * Checks that batch remainders, item quantities and the stock journal agree with one another, both
 * in the store and in the state held over it. Most tests write rows straight to the store, run the
 * start-up through load(), then compare the stored rows with the held lists. Others record or
 * reverse journal entries through the mutation engine and look at both sides again. Rows meant for
 * the start-up must be stored before load(), which reads the store as it stands then.
 */
#include "unit/state/state_fixture.h"

#include "store/local_storage_service.h"

namespace {

// A shop of one product: batch "b1" of "Rice" (total 10) and the item "Rice", with the sales and
// journal entries of the case, loaded at start-up.
class StockTest : public StateTest {
protected:
  static constexpr const char* kOwner = "owner-1";

  void SetUp() override {
    StateTest::SetUp();
    Clock::setFixed(DateTime::local(2026, 3, 1, 9));  // so a change made "now" is not newer by itself
    // The helpers below write without naming an owner, so the scope has to be set before the first
    // row is stored.
    store().setScope(QString::fromLatin1(kOwner));
  }

  // Gives the batch and the item the same remainder, so they agree with each other even where both
  // disagree with the sales. The total stays 10: storeShop(2) with no take that counts is a shop
  // the start-up must bring back to 10.
  void storeShop(double storedRemainder) {
    StockBatch batch = StockBatch::create();
    batch.batchId = QStringLiteral("b1");
    batch.productName = QStringLiteral("Rice");
    batch.totalQuantity = 10;
    batch.remainingQuantity = storedRemainder;
    QList<StockBatch> batches{batch};
    store().upsertStockBatches(batches);
    // The item's name differs from the batch's in case and by a trailing blank, so its quantity
    // can follow the batch only if the two are matched by a normalised name.
    Item item = Item::create(QStringLiteral("General"), QStringLiteral("rice "), 50, storedRemainder);
    item.itemId = QStringLiteral("i1");
    QList<Item> items{item};
    store().saveItems(items);
  }
  // The sold quantity is set on the allocation alone, so a remainder that moves has followed the
  // allocation and not the line's own quantity.
  void storeSale(double quantity, bool saleDeleted, int reviewStatus, bool lineDeleted, bool lineSaved) {
    SaleLine line = SaleLine::create();
    line.itemName = QStringLiteral("Rice");
    line.deleted = lineDeleted;
    line.isSaved = lineSaved;
    StockBatchAllocation allocation;
    // The blanks around the id are deliberate: the cases where the sale counts reach their
    // expected remainder only if ids are trimmed before they are compared.
    allocation.batchId = QStringLiteral(" b1 ");
    allocation.quantity = quantity;
    line.stockBatchAllocations = {allocation};
    Sale sale = Sale::create();
    sale.deleted = saleDeleted;
    sale.reviewStatus = reviewStatus;
    sale.lines = {line};
    QList<Sale> sales{sale};
    store().upsertSales(sales);
  }
  // A reversed reduction keeps its own row and gains a second one that names it by movement id, so
  // a reader of the journal has to pair the two before counting.
  void storeReduction(double quantity, bool reversed) {
    StockMovement reduction = StockMovement::create();
    reduction.type = StockMovementType::adjustmentOut;
    reduction.relatedBatchId = QStringLiteral("b1");
    reduction.quantity = quantity;
    QList<StockMovement> entries{reduction};
    if (reversed) {
      StockMovement reversal = StockMovement::create();
      reversal.type = StockMovementType::reversal;
      reversal.reversesMovementId = reduction.movementId;
      reversal.relatedBatchId = QStringLiteral("b1");
      reversal.quantity = quantity;
      entries.append(reversal);
    }
    store().upsertStockMovements(entries);
  }
  // The session and the state must name the owner whose scope the rows were stored under. The
  // start-up is run to its end here, so its repairs can be checked as soon as this returns.
  void load() {
    session.owner = QString::fromLatin1(kOwner);
    state->scopeOwnerUid = QString::fromLatin1(kOwner);
    runTask(state->initializeFromStorage());
  }
};

// Apart from none, which stores no sale, each value differs from liveSaved in a single flag, so a
// failing case points at the one flag that was misread.
enum class SaleKind { none, liveSaved, deletedSale, pendingDelete, deletedLine, unsavedLine };

// `stored` is what the batch and item start with. `expected` is 10 less the takes that count,
// never below 0, unless `stored` is already within the tolerance and is left alone.
struct RepairCase {
  const char* name;
  SaleKind sale;
  double sold;
  int reduction;  // 0 none, 1 unreversed, 2 reversed (3 each)
  double stored;
  double expected;
};

class RepairTest : public StockTest, public ::testing::WithParamInterface<RepairCase> {};

// Sale allocations and unreversed manual reductions are the truth; the stored remainder and the
// item's quantity follow them, and the item's change is newer than its stored row, so it is kept.
TEST_P(RepairTest, BatchRemaindersFollowAllocationsAndReductions) {
  const RepairCase& c = GetParam();
  storeShop(c.stored);
  switch (c.sale) {
    case SaleKind::none:
      break;
    case SaleKind::liveSaved:
      storeSale(c.sold, false, 0, false, true);
      break;
    case SaleKind::deletedSale:
      storeSale(c.sold, true, 0, false, true);
      break;
    case SaleKind::pendingDelete:
      storeSale(c.sold, false, 1, false, true);
      break;
    case SaleKind::deletedLine:
      storeSale(c.sold, false, 0, true, true);
      break;
    case SaleKind::unsavedLine:
      storeSale(c.sold, false, 0, false, false);
      break;
  }
  // Only the value 2 adds the reversal; 1 leaves the reduction of 3 standing.
  if (c.reduction > 0) storeReduction(3, c.reduction == 2);
  load();

  // The store and the held list are checked separately, since a repair made in only one of them
  // would leave the other with the old remainder.
  EXPECT_DOUBLE_EQ(store().getByKey<StockBatch>(QStringLiteral("b1"))->remainingQuantity, c.expected);
  EXPECT_DOUBLE_EQ(state->stockBatches.value(0).remainingQuantity, c.expected);
  const Item item = *store().getByKey<Item>(QStringLiteral("i1"));
  EXPECT_DOUBLE_EQ(item.quantity, c.expected) << "the recalculated quantity was not stored";
  EXPECT_DOUBLE_EQ(state->items.value(0).quantity, c.expected);
  // The difference must exceed 0.001 to count as a repair. A repaired shop asks for one
  // synchronisation, an untouched one for none.
  const bool repaired = std::abs(c.stored - c.expected) > 0.001;
  EXPECT_EQ(sync.requested.size(), repaired ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shops, RepairTest,
    ::testing::Values(RepairCase{"saleAndManualReduction", SaleKind::liveSaved, 4, 1, 10, 3},
                      RepairCase{"reversedReductionDoesNotCount", SaleKind::liveSaved, 4, 2, 10, 6},
                      RepairCase{"deletedSaleDoesNotCount", SaleKind::deletedSale, 4, 0, 2, 10},
                      RepairCase{"pendingDeleteSaleStillHoldsItsStock", SaleKind::pendingDelete, 4, 0, 2, 6},
                      RepairCase{"deletedLineDoesNotCount", SaleKind::deletedLine, 4, 0, 2, 10},
                      RepairCase{"unsavedLineDoesNotCount", SaleKind::unsavedLine, 4, 0, 2, 10},
                      RepairCase{"overConsumptionGivesZero", SaleKind::liveSaved, 12, 0, 1, 0},
                      RepairCase{"smallDifferenceIsKept", SaleKind::liveSaved, 4, 0, 6.0005, 6.0005}),
    [](const auto& info) { return std::string(info.param.name); });

// A shop whose batches all need repair has them stored a slice at a time: every batch is
// repaired, stored and held, whichever slice it fell in, the item follows all of them, and one
// synchronisation carries them.
TEST_F(StockTest, ManyRepairsAreAllStoredAndHeldWhateverTheirSlice) {
  constexpr int kBatches = 2500;  // more than two slices
  QList<StockBatch> batches;
  for (int at = 0; at < kBatches; ++at) {
    StockBatch batch = StockBatch::create();
    batch.batchId = QStringLiteral("b%1").arg(at);
    batch.productName = QStringLiteral("Rice");
    batch.totalQuantity = 10;
    // Nothing was taken from these batches, so the true remainder of each is its total of 10 and
    // not one of them can be skipped.
    batch.remainingQuantity = 7;
    batches.append(batch);
  }
  store().upsertStockBatches(batches);
  // The item starts at 7 x 2500 = 17500 and must end at 25000, which it reaches only if the
  // batches of every slice are summed.
  Item item = Item::create(QStringLiteral("General"), QStringLiteral("Rice"), 50, 7.0 * kBatches);
  item.itemId = QStringLiteral("i1");
  QList<Item> items{item};
  store().saveItems(items);
  load();

  const QList<StockBatch> stored = store().loadStockBatches();
  // The sizes are asserted first because the loop indexes both lists. All remainders are equal, so
  // the order in which the store returns the batches does not matter.
  ASSERT_EQ(stored.size(), kBatches);
  ASSERT_EQ(state->stockBatches.size(), kBatches);
  for (int at = 0; at < kBatches; ++at) {
    EXPECT_DOUBLE_EQ(stored[at].remainingQuantity, 10) << stored[at].batchId.toStdString();
    EXPECT_DOUBLE_EQ(state->stockBatches[at].remainingQuantity, 10) << at;
  }
  EXPECT_DOUBLE_EQ(store().getByKey<Item>(QStringLiteral("i1"))->quantity, 10.0 * kBatches);
  EXPECT_DOUBLE_EQ(state->items.value(0).quantity, 10.0 * kBatches);
  EXPECT_EQ(sync.requested.size(), 1);
}

TEST_F(StockTest, TheJournalStoresAbsoluteQuantitiesAndReversesEachEntryOnce) {
  load();
  StockMovement out = StockMovement::create();
  out.type = StockMovementType::stockOut;
  out.sourceType = StockMovementSourceType::sale;
  out.sourceId = QStringLiteral("s1");
  // Negative on purpose: the entry must come back from the store as 4, its direction being told by
  // its type.
  out.quantity = -4;
  StockBookkeeping* stock = &state->stock;
  // A coroutine lambda reads its captures from the closure and not from its own frame, so the
  // closure must outlive the run. The pointer stays good because the state lives until TearDown.
  LocalStep record = [stock, out](WriteContext write) -> Task<> {
    stock->recordStockMovement(write, out);
    co_return;
  };
  BusinessMutationCommand c;
  c.type = QStringLiteral("sale.delete");
  c.ownerUid = QString::fromLatin1(kOwner);
  c.apply = record;
  runTask(engine->submit(std::move(c)));
  const auto stored = store().getByKey<StockMovement>(out.movementId);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->quantity, 4);
  // The entry carries the id of the command that wrote it, which ties it to the outbox row queued
  // by the same submit.
  EXPECT_EQ(stored->commandUuid, store().findAll<BusinessMutationOutbox>({}).value(0).commandUuid);

  // Reversals are asked for by source id and source type, not by movement, so the step can run
  // twice unchanged and has to find out for itself what is already reversed.
  LocalStep reverse = [stock](WriteContext write) -> Task<> {
    stock->recordStockMovementReversals(write, QStringLiteral("Sale deleted"), QStringLiteral("s1"),
                                        StockMovementSourceType::sale);
    co_return;
  };
  runTask(engine->runDirect(reverse));
  runTask(engine->runDirect(reverse));
  const auto journal = store().loadStockMovementsForSource(QStringLiteral("s1"), {}, StockMovementSourceType::sale);
  ASSERT_EQ(journal.size(), 2) << "a second reversal of the same source writes nothing";
  // Picks the reversal by its type, so the test does not depend on the order in which the store
  // returns the two rows.
  const StockMovement& reversal = journal[0].type == StockMovementType::reversal ? journal[0] : journal[1];
  EXPECT_EQ(reversal.reversesMovementId, out.movementId);
  EXPECT_EQ(reversal.quantity, 4);
  EXPECT_EQ(reversal.commandUuid, "") << "a direct write has no command";
  EXPECT_EQ(state->stockJournal.size(), 2);
}

// After a pull, the stock-outs of a sale's version that lost are reversed once, each made from its
// entry as stored: the state holds of the journal only what its checks read.
TEST_F(StockTest, StaleStockOutsAreReversedOnceFromTheirStoredEntries) {
  // 6 is 10 less the 4 the sale holds, so the start-up finds the remainder right and the journal
  // entries are all that is left to settle.
  storeShop(6);
  StockBatchAllocation allocation;
  allocation.batchId = QStringLiteral("b1");
  allocation.quantity = 4;
  // This id is the link that keeps an entry alive: "m-kept" is named by the sale's allocation,
  // while "m-lost" is named by none.
  allocation.movementId = QStringLiteral("m-kept");
  SaleLine line = SaleLine::create();
  line.itemName = QStringLiteral("Rice");
  line.quantity = 4;
  line.isSaved = true;
  line.stockBatchAllocations = {allocation};
  Sale sale = Sale::create();
  sale.stockApplied = true;
  sale.lines = {line};
  QList<Sale> sales{sale};
  store().upsertSales(sales);
  QList<StockMovement> journal;
  // The two entries are alike in all that is set here except their ids, so matching by batch, line
  // or quantity could not tell which one is stale.
  for (const char* id : {"m-kept", "m-lost"}) {
    StockMovement out = StockMovement::create();
    out.movementId = QString::fromLatin1(id);
    out.type = StockMovementType::stockOut;
    out.sourceType = StockMovementSourceType::sale;
    out.sourceId = sale.saleId;
    out.sourceLineId = sale.saleId + QStringLiteral(":Rice:line");
    out.productName = QStringLiteral("Rice");
    out.relatedBatchId = QStringLiteral("b1");
    out.quantity = 4;
    out.unitCost = 50;
    journal.append(out);
  }
  store().upsertStockMovements(journal);
  load();

  // The second run must see the reversal written by the first, or "m-lost" would be given back
  // twice.
  runTask(state->stock.stockFollowsTakes());
  runTask(state->stock.stockFollowsTakes());
  QList<StockMovement> reversals;
  for (const StockMovement& entry :
       store().loadStockMovementsForSource(sale.saleId, std::nullopt, StockMovementSourceType::sale))
    if (entry.type == StockMovementType::reversal) reversals.append(entry);
  ASSERT_EQ(reversals.size(), 1) << "only the entry no version of the sale holds, and once";
  EXPECT_EQ(reversals[0].reversesMovementId, "m-lost");
  // journal[1] is "m-lost". Its line, product and cost have to reach the reversal from the stored
  // row.
  EXPECT_EQ(reversals[0].sourceLineId, journal[1].sourceLineId);
  EXPECT_EQ(reversals[0].productName, "Rice");
  EXPECT_EQ(reversals[0].relatedBatchId, "b1");
  EXPECT_EQ(reversals[0].quantity, 4);
  EXPECT_EQ(reversals[0].unitCost, 50);
  // The two stock-outs and the one reversal: the held journal gains the new entry without another
  // load.
  EXPECT_EQ(state->stockJournal.size(), 3);
}

// A write that journals an entry again under its own id leaves one row, and the entry takes its
// stock once.
// The start-up reads of each movement only what the held journal keeps: every entry and every
// reversal it names are those of the whole stored movements, of each type and source.
TEST_F(StockTest, TheJournalLoadedAtStartUpHoldsWhatTheStoredMovementsSay) {
  const QString saleId = QStringLiteral("0b5c7a4e-93f1-4c4e-8d0a-6f2d3c1b9e70");
  QList<StockMovement> movements;
  // Returns a reference into the list, good only until the next add, which may move the elements.
  // The callers below therefore copy the id or set the field at once.
  const auto add = [&](StockMovementType type, StockMovementSourceType source, const QString& sourceId,
                       const QString& batch, double quantity) -> StockMovement& {
    StockMovement movement = StockMovement::create();
    movement.type = type;
    movement.sourceType = source;
    movement.sourceId = sourceId;
    movement.sourceLineId = sourceId + QStringLiteral(":Rice:2026-03-01T09:00:00");
    movement.relatedBatchId = batch;
    movement.itemId = QStringLiteral("i1");
    movement.productName = QStringLiteral("Rice");
    movement.quantity = quantity;
    movements.append(movement);
    return movements.last();
  };
  add(StockMovementType::stockIn, StockMovementSourceType::purchase, QStringLiteral("p1"), QStringLiteral("b1"), 10);
  const QString out =
      add(StockMovementType::stockOut, StockMovementSourceType::sale, saleId, QStringLiteral("b1"), 4).movementId;
  // The reversal is linked to the stock-out through the returned reference, before anything else
  // is appended.
  add(StockMovementType::reversal, StockMovementSourceType::sale, saleId, QStringLiteral("b1"), 4).reversesMovementId =
      out;
  // This entry has no batch and the next one no source, so empty ids are compared as well as
  // filled ones.
  add(StockMovementType::adjustmentOut, StockMovementSourceType::manualItem, QStringLiteral("i1"), QString(), 1.5);
  add(StockMovementType::adjustmentIn, StockMovementSourceType::adjustment, QString(), QStringLiteral("b1"), 2);
  add(StockMovementType::stockOut, StockMovementSourceType::system, QStringLiteral("x"), QStringLiteral("b1"), 0.25);
  store().upsertStockMovements(movements);
  load();

  // The yardstick is a second journal built from the full stored movements. Entries are compared
  // position by position, so both journals must keep the same order.
  StockJournal whole;
  for (const StockMovement& movement : store().loadStockMovements()) whole.append(movement);
  ASSERT_EQ(state->stockJournal.size(), whole.size());
  for (qsizetype i = 0; i < whole.size(); ++i) {
    const StockJournal::Entry& held = state->stockJournal.at(i);
    const StockJournal::Entry& stored = whole.at(i);
    EXPECT_EQ(held.movementId, stored.movementId) << i;
    // Source and batch ids are read through the journal that owns the entry, so each entry is
    // passed to its own journal and never to the other.
    EXPECT_EQ(state->stockJournal.sourceId(held), whole.sourceId(stored)) << i;
    EXPECT_EQ(state->stockJournal.relatedBatchId(held), whole.relatedBatchId(stored)) << i;
    EXPECT_EQ(held.quantity, stored.quantity) << i;
    EXPECT_EQ(held.type, stored.type) << i;
    EXPECT_EQ(held.sourceType, stored.sourceType) << i;
  }
  ASSERT_EQ(state->stockJournal.reversals().size(), 1);
  EXPECT_EQ(state->stockJournal.reversals()[0].entry, whole.reversals()[0].entry);
  EXPECT_EQ(state->stockJournal.reversals()[0].reversesMovementId, out);
}

// Recording the same id twice must count once in the held journal too, not just in the store,
// because the repairs are worked out from the state.
TEST_F(StockTest, AReductionJournalledTwiceUnderItsIdTakesItsStockOnce) {
  storeShop(10);
  load();
  StockMovement reduction = StockMovement::create();
  reduction.type = StockMovementType::adjustmentOut;
  reduction.relatedBatchId = QStringLiteral("b1");
  reduction.quantity = 3;
  StockBookkeeping* stock = &state->stock;
  LocalStep record = [stock, reduction](WriteContext write) -> Task<> {
    stock->recordStockMovement(write, reduction);
    stock->recordStockMovement(write, reduction);
    co_return;
  };
  runTask(engine->runDirect(record));
  ASSERT_EQ(store().loadStockMovements().size(), 1);
  const StockBookkeeping::RemainderRepairs repairs = StockBookkeeping::findRemainderRepairs(*state);
  // Recording the entry left the held remainder at 10, so the batch shows up as one repair: 10 - 3
  // = 7. Counting the entry twice would give 4.
  ASSERT_EQ(repairs.repaired.size(), 1);
  EXPECT_DOUBLE_EQ(repairs.repaired[0].remainingQuantity, 7);
}

TEST_F(StockTest, ItemKeysIgnoreCaseBlanksAndPunctuation) {
  // Letters are lowered and blanks and punctuation dropped, while digits stay, so yarns of
  // different counts keep different keys.
  EXPECT_EQ(StockBookkeeping::itemKey("Cotton Yarn 20/s"), "cottonyarn20s");
  EXPECT_EQ(StockBookkeeping::itemKey("cotton-yarn 20 s"), "cottonyarn20s");
  storeShop(5);
  load();
  // Both " RICE!" and the stored "rice " come down to "rice". A name of punctuation alone leaves
  // an empty key, which must match no item.
  EXPECT_EQ(state->stock.findItemIndex(" RICE!"), 0);
  EXPECT_EQ(state->stock.findItemIndex("--"), -1);
}

TEST_F(StockTest, BatchesOfAPurchasePendingDeletionAreNotForSale) {
  StockBatch own = StockBatch::create();
  // A batch's source is either the purchase id alone or that id followed by "::" and a line.
  // "p10::line-1" is there because a plain prefix test for "p1" would wrongly take it in.
  own.sourceId = QStringLiteral("p1::line-1");
  StockBatch whole = StockBatch::create();
  whole.sourceId = QStringLiteral("p1");
  StockBatch other = StockBatch::create();
  other.sourceId = QStringLiteral("p10::line-1");
  // The lists are set directly, with no load, since only what the state holds is being tested.
  state->stockBatches = {own, whole, other};
  // With no purchase held, all three batches are on offer, so the drop to one below comes from the
  // pending purchase alone.
  EXPECT_EQ(state->stock.allocatableBatches().size(), 3);
  Purchase pending;
  pending.purchaseId = QStringLiteral("p1");
  pending.reviewStatus = 1;
  state->purchases = {pending};
  const auto batches = state->stock.allocatableBatches();
  ASSERT_EQ(batches.size(), 1);
  EXPECT_EQ(batches[0].sourceId, "p10::line-1");
}

}  // namespace
