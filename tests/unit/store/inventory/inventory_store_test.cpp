/*
 * Checks how the store keeps inventory records in SQLite: items with their price histories, item
 * edit histories, stock batches and stock movements. The tests build records with the helpers at
 * the top, write them through the store under an owner and read them back through its load calls.
 * Where a row has to look old or damaged, the test opens a second connection to the same database
 * file, rewrites the stored bytes and reads through the store again. The owner in scope decides
 * whose rows a load returns, so a test that switches owner picks the scope again before it reads.
 * Merges turn on update times, set here as offsets from one fixed time.
 */
#include "base/errors.h"
#include "store/item_price_history_table.h"
#include "store/mutation_actor_context.h"
#include "common/temp_store.h"
#include "common/stored_rows.h"

#include <QCborArray>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using stored_rows::sameFields;

// NaN is unequal even to itself, so an EXPECT_EQ against it can't pass; the tests write it and
// then expect 0, or leave the comparison to sameFields.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// The single microsecond at the end makes a time cut to milliseconds on its way through the store
// show up as a difference.
const DateTime kT = DateTime::utc(2024, 3, 1, 10, 0, 0, 0, 1);  // 10:00:00.000001

// Covers the text forms an audit field can take: plain, non-ASCII, empty and absent. Empty and
// absent are set on neighbouring fields so that both go through the write and the read.
void fillAudit(AuditedRecord& r) {
  r.createdByUserId = "u1";
  r.createdByDeviceId = "d1";
  r.createdByDeviceName = QStringLiteral("Desk \u00e9");
  r.updatedByUserId = "";
  r.updatedByDeviceId = std::nullopt;
}

// Gives the optional fields values of their own, so that one lost in storage can't hide behind a
// default. It sets deletedAt but leaves the deleted flag as create made it; loadItems still
// returns such an item, as missingValuesReadAsTheirDefaults relies on.
Item fullItem(const QString& id) {
  Item item = Item::create("Paint", "Red", 12.5, 3.25);
  item.itemId = id;
  item.sourcePurchaseId = "P1";
  item.deletedAt = kT.addSeconds(5);
  fillAudit(item);
  item.reviewStatus = 2;
  item.pendingByUserId = "u2";
  item.pendingByDeviceName = "Phone";
  item.pendingAt = kT;
  item.preEditSnapshotJson = R"({"name":"Old"})";
  ItemPriceEntry first;
  first.purchaseId = "P1";
  first.purchaseLineId = "L1";
  first.purchaseLineProduct = "red";
  first.price = 12.5;
  first.quantity = 3;
  first.timestamp = kT;
  // Copied from the first entry and then given another line, price and time. The two share a
  // purchase, so only the line id tells them apart as keys, and their order is first 12.5, then
  // 11.
  ItemPriceEntry second = first;
  second.purchaseLineId = "L2";
  second.price = 11;
  second.timestamp = kT.addMicroseconds(7);
  item.priceHistory = {first, second};
  return item;
}

// The two arguments that matter to merges, update time and deleted flag, are left to the caller.
// With 4 of 10 remaining the batch is partly used, so a remaining quantity changed by a test is
// easy to tell from the seeded one.
StockBatch batchAt(const QString& id, const DateTime& updatedAt, bool deleted = false) {
  StockBatch b = StockBatch::create();
  b.batchId = id;
  b.productName = "Ink";
  b.totalQuantity = 10;
  b.remainingQuantity = 4;
  b.updatedAt = updatedAt;
  b.deleted = deleted;
  return b;
}

// One piece of a stored price history: its length, then the body.
QByteArray historyPiece(const QByteArray& body) {
  QByteArray piece(4, '\0');
  // The length counts the body alone, not its own four bytes, and goes high byte first: a 3-byte
  // body is stored as 00 00 00 03 followed by the body.
  qToBigEndian<quint32>(quint32(body.size()), piece.data());
  return piece + body;
}

// Adds nothing to the shared fixture; it names the suite and is the base that SaveItems combines
// with its parameters.
class InventoryStoreTest : public TempStoreTest {};

TEST_F(InventoryStoreTest, everyFieldSurvivesWriteAndRead) {
  auto& store = storeFor("owner-1");
  Item item = fullItem("item-1");
  store.upsertItem(item);
  // Epoch as the lower bound lets through every row updated later, so the sync load serves here as
  // a way to read everything the owner has, tombstones included.
  const auto items = store.loadAllItemsForSync(DateTime::epoch());
  ASSERT_EQ(items.size(), 1);
  EXPECT_TRUE(sameFields(item, items[0]));
  EXPECT_EQ(items[0].priceHistory.size(), 2);
  // The price before the current one: with 12.5 and then 11 in the history, it is 12.5.
  EXPECT_EQ(items[0].previousPrice(), 12.5);
  // fullItem sets no owner, so this value comes from the store's scope.
  EXPECT_EQ(items[0].ownerUid, "owner-1");

  ItemEditHistory edit = ItemEditHistory::create();
  edit.itemId = "item-1";
  edit.itemName = "Red";
  edit.previousQuantity = 5;
  // A plain == could not confirm a NaN read back, so this field also leans on how sameFields
  // compares numbers.
  edit.newQuantity = kNaN;
  edit.previousPrice = 10;
  edit.newPrice = 12;
  fillAudit(edit);
  store.saveItemEditHistory(edit);
  const auto history = store.loadItemEditHistory();
  ASSERT_EQ(history.size(), 1);
  EXPECT_TRUE(sameFields(edit, history[0]));

  StockBatch batch = batchAt("b1", kT, true);
  batch.remainingQuantity = 0.5;
  batch.sourceType = StockSourceType::adjustment;
  batch.sourceId = "P1::L1";
  batch.costPrice = 7.25;
  batch.deletedAt = kT;
  fillAudit(batch);
  store.upsertStockBatch(batch);
  // The batch is a tombstone, so it has to be read through the sync load; the ordinary load leaves
  // it out, as the check further down shows.
  const auto batches = store.loadAllStockBatchesForSync(DateTime::epoch());
  ASSERT_EQ(batches.size(), 1);
  EXPECT_TRUE(sameFields(batch, batches[0]));
  EXPECT_TRUE(store.loadStockBatches().isEmpty());  // a tombstone

  StockMovement movement = StockMovement::create();
  movement.itemId = "item-1";
  movement.productName = "Red";
  movement.category = "Paint";
  movement.type = StockMovementType::reversal;
  movement.sourceType = StockMovementSourceType::manualItem;
  movement.sourceId = "item-1";
  movement.sourceLineId = "S1:Red:2024-03-01T10:00:00.000";
  movement.reversesMovementId = "m0";
  movement.relatedBatchId = "b1";
  movement.commandUuid = "c1";
  movement.quantity = 2.5;
  movement.unitCost = 7.25;
  movement.unitSalePrice = 9;
  movement.note = "undo";
  movement.occurredAt = kT;
  fillAudit(movement);
  store.upsertStockMovement(movement);
  const auto movements = store.loadStockMovements();
  ASSERT_EQ(movements.size(), 1);
  EXPECT_TRUE(sameFields(movement, movements[0]));
}

// Changes stored bodies behind the store's back and reads them through the store. Values held only
// in the body fall back to a default when they are missing or unusable, while values that also
// have a column come from the column, so damage to the body doesn't reach them.
TEST_F(InventoryStoreTest, missingValuesReadAsTheirDefaults) {
  auto& store = storeFor("owner-1");
  const QString db = databasePath();
  StockBatch batch = batchAt("b1", kT);
  store.upsertStockBatch(batch);
  QCborMap data = stored_rows::storedData(db, "StockBatch", "batchId", "b1");
  // 7 is no valid source type, so the read below falls back to purchase. Nothing but the body is
  // changed here; the columns keep what upsertStockBatch wrote.
  data.insert(QStringLiteral("sourceType"), 7);
  data.remove(QStringLiteral("createdAt"));
  data.remove(QStringLiteral("remainingQuantity"));
  stored_rows::rewriteStoredData(db, "StockBatch", "batchId", "b1", data);
  const StockBatch read = store.loadStockBatches().value(0);
  EXPECT_EQ(read.sourceType, StockSourceType::purchase);
  EXPECT_EQ(read.createdAt, batch.createdAt);  // kept by its column, whatever the body holds
  // Stock amounts are stored finite; an old row without one reads as nothing left.
  EXPECT_EQ(read.remainingQuantity, 0);
  // Follows from the missing amount reading as 0: the batch was written with 4 remaining, yet now
  // counts as used up.
  EXPECT_TRUE(read.isFullyConsumed());

  StockMovement movement = StockMovement::create();
  movement.movementId = "m1";
  movement.type = StockMovementType::stockOut;
  store.upsertStockMovement(movement);
  data = stored_rows::storedData(db, "StockMovement", "movementId", "m1");
  // The type has a column and the source type does not, so the same bad index 9 has two outcomes:
  // type still reads as stockOut, sourceType falls back to purchase.
  data.insert(QStringLiteral("type"), 9);
  data.insert(QStringLiteral("sourceType"), 9);
  // An amount that is not a number and an amount that is missing both read as 0, which keeps NaN
  // out of later sums.
  data.insert(QStringLiteral("unitCost"), kNaN);
  data.remove(QStringLiteral("quantity"));
  stored_rows::rewriteStoredData(db, "StockMovement", "movementId", "m1", data);
  const StockMovement m = store.loadStockMovements().value(0);
  EXPECT_EQ(m.type, StockMovementType::stockOut);  // kept by its column, whatever the body holds
  EXPECT_EQ(m.sourceType, StockMovementSourceType::purchase);
  EXPECT_EQ(m.quantity, 0);
  EXPECT_EQ(m.unitCost, 0);
  // A column's enumeration index out of range reads as the first value, as a body's does.
  {
    // Now the column itself is made wrong, so there is no good copy left to read and the type
    // becomes stockIn. The block ends the second connection's life before the store reads again.
    stored_rows::Connection c(db);
    ASSERT_EQ(sqlite3_exec(c.get(), "UPDATE \"StockMovement\" SET \"type\" = 9", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  EXPECT_EQ(store.loadStockMovements().value(0).type, StockMovementType::stockIn);

  Item item = fullItem("item-1");
  store.upsertItem(item);
  data = stored_rows::storedData(db, "Item", "itemId", "item-1");
  // A decoy: if a read trusted the stored value, previousPrice would give 99 at the end of this
  // test.
  data.insert(QStringLiteral("previousPrice"), 99.0);
  {
    // A price history kept apart whose first entry lacks its price, its quantity not a number.
    QCborMap entry;
    entry.insert(QStringLiteral("purchaseId"), QStringLiteral("P1"));
    entry.insert(QStringLiteral("quantity"), kNaN);
    // A sound second entry, encoded through the schema as the store's own records are, so that the
    // list has one faulty and one good record and still reads as a list.
    const QCborValue second = QCborValue::fromCbor(encodeStored(ItemPriceEntry::schema(), item.priceHistory[1]));
    const QByteArray stored = historyPiece(QCborArray{entry, second}.toCborValue().toCbor());
    stored_rows::Connection c(db);
    sqlite3_stmt* st = nullptr;
    // No WHERE clause is needed, as this test stores a single item and so a single history row.
    ASSERT_EQ(sqlite3_prepare_v2(c.get(), "UPDATE \"ItemPriceHistory\" SET \"data\" = ?", -1, &st, nullptr), SQLITE_OK);
    // SQLITE_STATIC tells SQLite not to copy the bytes, so `stored` must stay alive and unchanged
    // until the statement has run; it lives to the end of this block.
    sqlite3_bind_blob(st, 1, stored.constData(), int(stored.size()), SQLITE_STATIC);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
  }
  // Two kinds of field are taken out together: price and reviewStatus, which live in the body
  // alone and come back as 0, and createdAt and itemId, which their columns restore. fullItem gave
  // reviewStatus 2, so a 0 can't be the old value.
  for (const char* gone : {"price", "reviewStatus", "createdAt", "itemId"}) data.remove(QString::fromLatin1(gone));
  stored_rows::rewriteStoredData(db, "Item", "itemId", "item-1", data);
  const Item i = store.loadItems().value(0);
  EXPECT_EQ(i.price, 0);
  EXPECT_EQ(i.reviewStatus, 0);
  // Kept by their columns, whatever the body holds.
  EXPECT_EQ(i.createdAt, item.createdAt);
  EXPECT_EQ(i.itemId, "item-1");
  EXPECT_EQ(i.priceHistory[0].price, 0);
  EXPECT_EQ(i.priceHistory[0].quantity, 0);
  EXPECT_EQ(i.previousPrice(), 0);  // computed from the history, not the stored value
}

// One merge: what is stored, what arrives and whether the arriving version should be there
// afterwards. Both offsets are microseconds added to kT, so 5 stored against 0 incoming means the
// incoming version is 5 microseconds older.
struct MergeCase {
  // Becomes part of the GoogleTest test name, so it must be unique in the list and hold only
  // letters, digits and underscores.
  const char* name;
  int stored;  // 0 none, 1 live, 2 tombstone
  // Has no effect when `stored` is 0, as no row is seeded then.
  int storedOffsetUs;
  bool incomingDeleted;
  int incomingOffsetUs;
  bool force;
  bool written;
};

// Item merges: a deleted item always lands; a live one must be newer unless forced, and never
// replaces a stored deleted item.
class SaveItems : public InventoryStoreTest, public ::testing::WithParamInterface<MergeCase> {};

// Seeds at most one row, merges one incoming version of the same item through saveItems and reads
// what is left. The two versions differ in name, which is how the test tells which one survived.
TEST_P(SaveItems, followsTheTombstoneWinsRuleAndTheForceFlag) {
  const MergeCase& c = GetParam();
  auto& store = storeFor("owner-1");
  if (c.stored) {
    Item stored = Item::create("c", "stored", 1, 1);
    stored.itemId = "i1";
    // The cases count on upsertItem keeping this time. If it put the current time in its place,
    // the offsets would decide nothing.
    stored.updatedAt = kT.addMicroseconds(c.storedOffsetUs);
    stored.deleted = c.stored == 2;
    store.upsertItem(stored);
  }
  Item incoming = Item::create("c", "incoming", 2, 2);
  incoming.itemId = "i1";
  // A foreign owner on the incoming row must give way to the owner in scope. saveItems corrects
  // the caller's own list, and as the check below runs for each case, this holds for rows the
  // merge skips too.
  incoming.ownerUid = "someone-else";
  incoming.updatedAt = kT.addMicroseconds(c.incomingOffsetUs);
  incoming.deleted = c.incomingDeleted;
  QList<Item> rows{incoming};
  store.saveItems(rows, c.force);
  EXPECT_EQ(rows[0].ownerUid, "owner-1");
  // The sync load is needed since several cases end with a tombstone. Exactly one row shows that
  // the merge replaces by item id and doesn't add a second version.
  const auto stored = store.loadAllItemsForSync(DateTime::epoch());
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(stored[0].name == "incoming", c.written);
}

// Three rules traced: liveEqualTimeSkipped has both versions at kT, and equal is not newer, so the
// stored one stays. deletedOverNewerLive has a deletion 5 microseconds older than the live row,
// and it still lands. forcedLiveStillNotOverDeleted is 9 microseconds newer and forced, yet the
// tombstone stays: force lifts the time check only.
INSTANTIATE_TEST_SUITE_P(Cases, SaveItems,
                         ::testing::Values(MergeCase{"nothingStored", 0, 0, false, 0, false, true},
                                           MergeCase{"liveEqualTimeSkipped", 1, 0, false, 0, false, false},
                                           MergeCase{"liveOneMicrosecondNewer", 1, 0, false, 1, false, true},
                                           MergeCase{"deletedOverNewerLive", 1, 5, true, 0, false, true},
                                           MergeCase{"deletedOverOlderDeleted", 2, 5, true, 0, false, true},
                                           MergeCase{"liveNeverOverDeleted", 2, 0, false, 9, false, false},
                                           MergeCase{"forcedOlderLiveOverLive", 1, 5, false, 0, true, true},
                                           MergeCase{"forcedLiveStillNotOverDeleted", 2, 0, false, 9, true, false},
                                           MergeCase{"forcedNotStoredYet", 0, 0, false, 0, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Batches follow the tombstone rule that items do, while the movements here are checked on update
// time alone. Seeding goes through the upsert calls, which write without comparing; the save calls
// are the ones that merge.
TEST_F(InventoryStoreTest, batchesAreTombstoneSafeAndMovementsNewerWins) {
  auto& store = storeFor("owner-1");
  QList<StockBatch> seed{batchAt("live", kT), batchAt("dead", kT, true)};
  store.upsertStockBatches(seed);
  QList<StockBatch> incoming{batchAt("live", kT), batchAt("dead", kT.addSeconds(60))};
  incoming[0].remainingQuantity = 1;  // same update time: skipped
  incoming[1].remainingQuantity = 1;  // never over a stored tombstone
  // Counting transactions tells a merge that wrote nothing from one that wrote the same content
  // back, which a read could not.
  const int writesBefore = store.database().writeTransactionCount();
  store.saveStockBatches(incoming);
  EXPECT_EQ(store.database().writeTransactionCount(), writesBefore);  // nothing accepted, nothing written

  // A deletion one minute older than the live batch still removes it. The other batch was a
  // tombstone already, so the ordinary load now has nothing to return.
  QList<StockBatch> deleting{batchAt("live", kT.addSeconds(-60), true)};
  store.saveStockBatches(deleting);
  EXPECT_TRUE(store.loadStockBatches().isEmpty());

  StockMovement m = StockMovement::create();
  m.movementId = "m1";
  m.updatedAt = kT;
  QList<StockMovement> movements{m};
  store.upsertStockMovements(movements);
  // The lists hold copies of m, so changing m afterwards leaves the earlier list as it was; each
  // save needs a new list with the current note.
  m.note = "equal time";
  QList<StockMovement> same{m};
  store.saveStockMovements(same);
  EXPECT_EQ(store.loadStockMovements().value(0).note, "");
  m.note = "newer";
  // One microsecond is enough to count as newer, so times must be compared at full precision.
  m.updatedAt = kT.addMicroseconds(1);
  QList<StockMovement> newer{m};
  store.saveStockMovements(newer);
  EXPECT_EQ(store.loadStockMovements().value(0).note, "newer");
}

// The source id is matched exactly, spaces included, while the line id asked for is trimmed first,
// and a blank or absent one means every line. Stored line ids are not trimmed, so asking for " L1
// " looks for "L1" and finds a but not c, which was stored as " L1 ".
TEST_F(InventoryStoreTest, movementsOfOneSource) {
  auto& store = storeFor("owner-1");
  auto movement = [](const QString& id, const QString& sourceId, const QString& lineId,
                     StockMovementSourceType type = StockMovementSourceType::sale) {
    StockMovement m = StockMovement::create();
    m.movementId = id;
    m.sourceId = sourceId;
    m.sourceLineId = lineId;
    m.sourceType = type;
    return m;
  };
  // Each row differs from a in one respect: b has no line, c has spaces round the line, d has a
  // space before the source and e has another source type. A query that ignores one of these
  // returns a row too many.
  QList<StockMovement> rows{movement("a", "S1", "L1"), movement("b", "S1", ""), movement("c", "S1", " L1 "),
                            movement("d", " S1", "L1"), movement("e", "S1", "L1", StockMovementSourceType::purchase)};
  store.upsertStockMovements(rows);
  // The same source and line under another owner is never theirs.
  QList<StockMovement> others{movement("f", "S1", "L1")};
  storeFor("owner-2").upsertStockMovements(others);
  // Brings the scope back to owner-1; without it the queries below would run for owner-2 and find
  // only f.
  storeFor("owner-1");
  // Keeps the order of the list, so the comparisons check the order of the result as well as its
  // content.
  auto ids = [](const QList<StockMovement>& list) {
    QStringList out;
    for (const auto& m : list) out << m.movementId;
    return out;
  };
  const auto sale = StockMovementSourceType::sale;
  EXPECT_EQ(ids(store.loadStockMovementsForSource("S1", std::nullopt, sale)), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(ids(store.loadStockMovementsForSource("S1", QStringLiteral("  "), sale)), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(ids(store.loadStockMovementsForSource("S1", QStringLiteral(" L1  "), sale)), (QStringList{"a"}));
  EXPECT_EQ(ids(store.loadStockMovementsForSource(" S1", std::nullopt, sale)), (QStringList{"d"}));
}

// Edit histories have no newer-wins check on a pull: an entry with a known edit id replaces the
// stored one whatever its time.
TEST_F(InventoryStoreTest, editHistorySyncUsesEditTimeAndPulledEntriesReplaceByKey) {
  auto& store = storeFor("owner-1");
  ItemEditHistory a = ItemEditHistory::create();
  a.editId = "e1";
  a.editedAt = kT;
  a.itemName = "first";
  ItemEditHistory b = ItemEditHistory::create();
  b.editId = "e2";
  b.editedAt = kT.addMicroseconds(1);
  QList<ItemEditHistory> pulled{a, b};
  store.saveItemEditHistories(pulled);
  // The lower bound is exclusive: a, edited at exactly kT, is left out and b, one microsecond
  // later, is returned. A sync that passes the last time it saw doesn't fetch that entry again.
  const auto changed = store.loadAllItemEditHistoryForSync(kT);
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed[0].editId, "e2");

  a.itemName = "replaced";
  // Moved 100 seconds back, so a newer-wins rule would skip this entry and the name would stay
  // "first".
  a.editedAt = kT.addSeconds(-100);
  QList<ItemEditHistory> again{a};
  store.saveItemEditHistories(again);
  EXPECT_EQ(store.loadItemEditHistory().value(0).itemName, "replaced");
}

TEST_F(InventoryStoreTest, withoutAnOwnerNothingIsReadOrWritten) {
  // Opens the store without choosing an owner, which the other tests avoid by going through
  // storeFor.
  store().init();
  const QString unbound = "LocalStorageService: no user bound";
  // Returns the text of the StateError, or an empty string if nothing was thrown, so a call that
  // wrongly succeeds fails the comparison. Other exception types are not caught and fail the test.
  auto message = [](const std::function<void()>& operation) -> QString {
    try {
      operation();
    } catch (const StateError& e) {
      return e.message();
    }
    return {};
  };
  QList<Item> noItems;
  QList<StockMovement> noMovements;
  // Empty lists return before the owner is asked for, so these two calls must not throw even
  // though nobody is bound. They stand outside the helper, where a throw would end the test.
  store().saveItems(noItems);
  store().upsertStockMovements(noMovements);
  EXPECT_EQ(message([&] { store().loadItems(); }), unbound);
  EXPECT_EQ(message([&] { store().loadStockMovementsForSource("S", std::nullopt, StockMovementSourceType::sale); }),
            unbound);
  QList<ItemEditHistory> one{ItemEditHistory::create()};
  EXPECT_EQ(message([&] { store().saveItemEditHistories(one); }), unbound);
  QList<StockBatch> batches{batchAt("b", kT)};
  EXPECT_EQ(message([&] { store().saveStockBatches(batches); }), unbound);
  Item item = fullItem("i");
  EXPECT_EQ(message([&] { store().upsertItem(item); }), unbound);
  // Once an owner is bound the same loads work, and they show that the refused writes left no rows
  // for this owner.
  store().setScope(QStringLiteral("owner-1"));
  EXPECT_TRUE(store().loadItemEditHistory().isEmpty());
  EXPECT_TRUE(store().loadAllStockBatchesForSync(DateTime::epoch()).isEmpty());
  EXPECT_TRUE(store().loadAllItemsForSync(DateTime::epoch()).isEmpty());
}

TEST_F(InventoryStoreTest, localEditsAreStampedWithTheActor) {
  auto& store = storeFor("owner-1");
  // The actor applies while this object lives, so it has to be created before the write and stay
  // in scope. Its values are user id, device id and device name.
  MutationActorScope actor(store, {"user-7", "device-7", "Till"});
  StockBatch batch = batchAt("b1", kT);
  store.upsertStockBatch(batch);
  // upsertStockBatch stamps the caller's record as well as the stored row. A first write fills
  // both the created and the updated fields, which is why the last check can look at
  // updatedByDeviceId.
  EXPECT_EQ(batch.createdByUserId, "user-7");
  EXPECT_EQ(batch.createdByDeviceName, "Till");
  EXPECT_EQ(store.loadStockBatches().value(0).updatedByDeviceId, "device-7");
}

TEST_F(InventoryStoreTest, eachOwnerSeesOnlyOwnRows) {
  auto& store = storeFor("owner-1");
  QList<StockBatch> mine{batchAt("b1", kT)};
  store.upsertStockBatches(mine);
  // The scope is trimmed: the rows written next belong to "owner-2", without the spaces. Otherwise
  // the same owner could end up with two sets of data.
  store.setScope(QStringLiteral(" owner-2 "));
  QList<StockBatch> theirs{batchAt("b2", kT)};
  store.upsertStockBatches(theirs);
  EXPECT_EQ(store.loadStockBatches().size(), 1);
  EXPECT_EQ(store.loadStockBatches().value(0).ownerUid, "owner-2");
  store.setScope(QStringLiteral("owner-1"));
  EXPECT_EQ(store.loadStockBatches().value(0).batchId, "b1");
}

// The entries of an item's price history, each as "purchase/line product price quantity time", in
// order.
QStringList historyOf(const Item& item) {
  // The time is written in microseconds, so entries only a few microseconds apart stay distinct.
  // The first entry of fullItem starts "P1/L1 red 12.5 3" and ends with its time.
  QStringList entries;
  for (const ItemPriceEntry& e : item.priceHistory)
    entries << QStringLiteral("%1/%2 %3 %4 %5 %6")
                   .arg(e.purchaseId, e.purchaseLineId, e.purchaseLineProduct)
                   .arg(e.price)
                   .arg(e.quantity)
                   .arg(e.timestamp.microsecondsSinceEpoch());
  return entries;
}

// The stored price histories' rows and their bytes in all.
std::pair<std::int64_t, std::int64_t> storedHistories(const QString& db) {
  // A connection of its own sees only what the store has committed, so the figures describe the
  // database file and not the store's view of it.
  stored_rows::Connection c(db);
  sqlite3_stmt* st = nullptr;
  // EXPECT is used because ASSERT returns from the function without a value, which a function
  // returning a pair doesn't allow. total() gives 0 for an empty table where sum() would give
  // NULL.
  EXPECT_EQ(
      sqlite3_prepare_v2(c.get(), "SELECT count(*), total(length(\"data\")) FROM \"ItemPriceHistory\"", -1, &st, nullptr),
      SQLITE_OK);
  sqlite3_step(st);
  const std::pair<std::int64_t, std::int64_t> rows{sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1)};
  sqlite3_finalize(st);
  return rows;
}

ItemPriceEntry entryOf(const QString& purchaseId, const QString& lineId, double price, double quantity) {
  ItemPriceEntry entry = ItemPriceEntry::create();
  entry.purchaseId = purchaseId;
  entry.purchaseLineId = lineId;
  entry.purchaseLineProduct = QStringLiteral("Red \u00e9");
  entry.price = price;
  entry.quantity = quantity;
  return entry;
}

// The price history lives out of the item's body, in a table of its own, and every way an item
// is written leaves what a read gives back equal to the item as it was written: whole (a local
// edit, a pull, a line taken back), by one appended entry (a purchase line stocked in), or without
// its history (its quantity following the stock).
TEST_F(InventoryStoreTest, anItemsPriceHistoryReadsBackAsEachWriteLeftIt) {
  auto& store = storeFor("owner-1");
  const QString db = databasePath();
  Item item = fullItem("item-1");
  store.upsertItem(item);
  // Looks at the raw body, since a read through the store joins the two parts again and would hide
  // a history still kept inside the item.
  EXPECT_FALSE(stored_rows::storedData(db, "Item", "itemId", "item-1").contains(QStringLiteral("priceHistory")));
  EXPECT_EQ(storedHistories(db).first, 1);
  const auto readBack = [&] { return historyOf(store.loadAllItemsForSync(DateTime::epoch()).value(0)); };
  EXPECT_EQ(readBack(), historyOf(item));

  // As the purchase save writes them: appended when new, whole when an earlier entry moved.
  const auto stockIn = [&](const QString& purchaseId, const QString& lineId, double price, double quantity) {
    if (item.addPriceEntry(entryOf(purchaseId, lineId, price, quantity))) store.upsertItem(item);
    else store.upsertItemAddingPriceEntry(item);
  };
  stockIn("P2", "L1", 14, 5);  // a new line: last
  // The order goes from P1/L1, P1/L2, P2/L1 to P1/L2, P2/L1, P1/L1, the last now with price 15 and
  // quantity 6. The count stays at three because the entry moved and was not added.
  stockIn("P1", "L1", 15, 6);  // a line stocked in again: moves to the end
  ASSERT_EQ(item.priceHistory.size(), 3);
  EXPECT_EQ(readBack(), historyOf(item));
  item.removePriceEntry("P2", "L1");
  store.upsertItem(item);
  EXPECT_EQ(readBack(), historyOf(item));
  stockIn("P3", "L1", 1, 1);
  stockIn("P3", "L2", 2, 2);
  EXPECT_EQ(readBack(), historyOf(item));
  // An empty line id matches both P3 lines, which leaves P1/L2 and P1/L1, the history that `kept`
  // records next.
  item.removePriceEntry("P3", "");  // every line of the purchase
  store.upsertItem(item);
  EXPECT_EQ(readBack(), historyOf(item));
  const QStringList kept = historyOf(item);

  // The item's own fields alone: the stored history stays.
  QList<Item> fields{item};
  fields[0].quantity = 40;
  fields[0].updatedAt = item.updatedAt.addSeconds(1);
  // Cleared on purpose: saveItemFields must ignore the list it is handed, and a write that took it
  // would empty the stored history.
  fields[0].priceHistory.clear();
  store.saveItemFields(fields);
  EXPECT_EQ(store.loadAllItemsForSync(DateTime::epoch()).value(0).quantity, 40);
  EXPECT_EQ(readBack(), kept);

  // A pull writes the item whole; an older pulled version writes nothing. A pulled item may hold
  // two entries of one line: both are kept, in order.
  QList<Item> pulled{item};
  // Five seconds on is later than the one second given to the field write above, so the newer-wins
  // merge accepts this version.
  pulled[0].updatedAt = item.updatedAt.addSeconds(5);
  // Set directly, not through addPriceEntry, which would have moved the first P9/L1 entry instead
  // of keeping two.
  pulled[0].priceHistory = {entryOf("P9", "L1", 9, 9), entryOf("P9", "L1", 8, 8)};
  store.saveItems(pulled);
  EXPECT_EQ(readBack(), historyOf(pulled[0]));
  QList<Item> older{item};
  // Older than what is stored, so the merge skips the item, and its history must be skipped with
  // it: writing one without the other would pair new fields with old prices.
  older[0].updatedAt = item.updatedAt.addSeconds(-5);
  store.saveItems(older);
  EXPECT_EQ(readBack(), historyOf(pulled[0]));
  EXPECT_EQ(storedHistories(db).first, 1);

  // The history moves with its item to a signed-in owner and goes with the owner's data.
  store.reStampOwnerUid("owner-1", "owner-2");
  store.setScope(QStringLiteral("owner-2"));
  EXPECT_EQ(readBack(), historyOf(pulled[0]));
  store.clearOwnerData("owner-2", {});
  // The count has no owner filter, so 0 means that no history row is left under any owner.
  EXPECT_EQ(storedHistories(db).first, 0);
}

// A stored history that does not read as pieces of entry lists is named as damage, with its
// item, instead of being read as a shorter history.
TEST_F(InventoryStoreTest, aDamagedPriceHistoryIsNamedWithItsItem) {
  auto& store = storeFor("owner-1");
  const QString db = databasePath();
  Item item = fullItem("item-1");
  // loadItems returns live items only, and the damage is found only when the item is actually
  // read.
  item.deleted = false;
  store.upsertItem(item);
  // A sound body: a list with one record that holds nothing but a price. Missing fields read as
  // defaults, so the damage in each case comes from what is done to this body and not from the
  // body itself.
  const QByteArray entries = QCborArray{QCborMap{{QStringLiteral("price"), 1.0}}}.toCborValue().toCbor();
  // The byte arrays are given explicit sizes because a zero byte inside would end a plain C string
  // early. In the last case the first piece reads well, so a reader that stopped there would
  // return one entry and hide the damage.
  const struct {
    const char* name;
    QByteArray stored;
  } cases[] = {
      {"a length cut short", QByteArray("\0\0", 2)},
      {"a length beyond the value", historyPiece(entries).chopped(1)},
      {"a piece that is not a list", historyPiece(QCborMap{{QStringLiteral("price"), 1.0}}.toCborValue().toCbor())},
      {"an entry that is not a record", historyPiece(QCborArray{1, 2}.toCborValue().toCbor())},
      {"a compact piece that does not inflate", historyPiece(QByteArray("\x01\0\0\0\x09garbage", 12))},
      {"a good piece, then a damaged one", historyPiece(entries) + historyPiece(QByteArray("\xff", 1))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // Each case overwrites the whole value, so it doesn't build on the one before. The
      // connection ends with the block, before the store reads.
      stored_rows::Connection connection(db);
      sqlite3_stmt* st = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(connection.get(), "UPDATE \"ItemPriceHistory\" SET \"data\" = ?", -1, &st, nullptr),
                SQLITE_OK);
      sqlite3_bind_blob(st, 1, c.stored.constData(), int(c.stored.size()), SQLITE_STATIC);
      ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
      sqlite3_finalize(st);
    }
    try {
      store.loadItems();
      // Reached only if loadItems returned normally; without it a damaged row read in silence
      // would let the case pass.
      ADD_FAILURE() << "read without an error";
    } catch (const StoreError& e) {
      EXPECT_TRUE(e.message().contains(QStringLiteral("the stored ItemPriceHistory of the item with key \"item-1\"")))
          << e.message().toStdString();
    }
  }
}

// An item stocked in again and again appends short pieces, and is written whole in one compact
// piece at regular steps: it reads back in order at every step, and its row never grows far
// beyond the history written whole.
TEST_F(InventoryStoreTest, aHistoryGrownByAppendsIsFoldedBackIntoOnePiece) {
  auto& store = storeFor("owner-1");
  const QString db = databasePath();
  Item item = fullItem("item-1");
  item.priceHistory.clear();
  store.upsertItem(item);
  // Encodes a history as the store does when it writes one whole, which gives the size to compare
  // the stored row with.
  ItemPriceHistoryTable codec;
  int folded = 0;
  for (int line = 0; line < 40; ++line) {
    // Purchase ids P0 to P39 are all different, so no entry moves and each step qualifies for the
    // append.
    ASSERT_FALSE(item.addPriceEntry(entryOf(QStringLiteral("P%1").arg(line), QStringLiteral("L1"), line, 1)));
    store.upsertItemAddingPriceEntry(item);
    ASSERT_EQ(historyOf(store.loadAllItemsForSync(DateTime::epoch()).value(0)), historyOf(item)) << line;
    // A row whose size equals that of the whole history encoded at once is taken as folded;
    // separate pieces repeat the length prefix and the list framing.
    if (storedHistories(db).second == codec.encode(item.priceHistory).size()) ++folded;
  }
  EXPECT_GE(folded, 2);
  // Well under what the entries appended one by one would take.
  qsizetype appendedOneByOne = 0;
  // Encodes each entry as a piece of its own and adds up the sizes, as if no folding had taken
  // place. The stored row must stay under half of that.
  for (const ItemPriceEntry& entry : item.priceHistory) appendedOneByOne += codec.encode({entry}).size();
  EXPECT_LT(storedHistories(db).second, appendedOneByOne / 2);
}

// A long list of items (read with one pass over every stored history) gets each item's own
// entries in order, none of another item's or another owner's.
TEST_F(InventoryStoreTest, aLongListOfItemsGetsEachItemsOwnHistory) {
  auto& store = storeFor("owner-2");
  // The other owner's item has two entries in the same table, which a pass over the stored
  // histories could hand to the wrong item.
  QList<Item> theirs{fullItem("their-item")};
  store.saveItems(theirs);
  store.setScope(QStringLiteral("owner-1"));
  QList<Item> items;
  for (int i = 0; i < 90; ++i) {
    Item item = fullItem(QStringLiteral("item-%1").arg(i));
    item.deleted = false;
    item.deletedAt = std::nullopt;
    item.priceHistory.clear();
    // Item i gets i % 4 entries, so items without any history sit between items with up to three:
    // item-3 has prices 0, 1 and 2, each with quantity 3. Purchase id and quantity carry i, so an
    // entry given to the wrong item shows.
    for (int e = 0; e < i % 4; ++e) item.priceHistory << entryOf(QStringLiteral("P%1").arg(i), QString::number(e), e, i);
    items << item;
  }
  store.saveItems(items);
  const QList<Item> read = store.loadItems();
  ASSERT_EQ(read.size(), items.size());
  for (qsizetype i = 0; i < items.size(); ++i) {
    // Compared by position, so the load must also return the items in the order they were saved.
    EXPECT_EQ(read[i].itemId, items[i].itemId);
    EXPECT_EQ(historyOf(read[i]), historyOf(items[i])) << i;
  }
}

}  // namespace
