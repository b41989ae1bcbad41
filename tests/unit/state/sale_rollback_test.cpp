// A sale operation whose store transaction fails leaves the held state as the store has it: the
// sales, the batch remainders, the item quantities and the journal.

#include "unit/state/sales_fixture.h"

#include <sqlite3.h>

namespace {

// Breaks the writes of one table at a time and checks that memory and store still agree after a
// sale operation fails on it. SetUp leaves a small shop with one saved sale; the parameterised
// test installs SQLite triggers that abort writes, runs the operation, compares both sides, drops
// the triggers and runs the same operation again. The comparison rereads the store instead of
// expecting fixed numbers, so it serves the failed and the successful run alike.
class SaleRollbackTest : public SalesTest {
public:
  // The three operations are public and static so that the case list outside the class can take
  // their addresses as plain function pointers.
  static Task<> saveNew(AppState& s) { return s.saleOperations.addSale(sale("s1", {line("Cotton Yarn", 4)})); }
  static Task<> editHeld(AppState& s) { return s.saleOperations.addSale(sale("s0", {line("Cotton Yarn", 5)})); }
  static Task<> deleteHeld(AppState& s) { return s.saleOperations.deleteSale(QStringLiteral("s0")); }

protected:
  // The batches hold 3 + 4 units, matching the item's 7. Sale s0 is saved while writes still pass
  // and takes 2, leaving 5: enough for the 4 of saveNew, and for the 5 of editHeld whether or not
  // s0's own 2 come back first.
  void SetUp() override {
    SalesTest::SetUp();
    storeBatches({batch("A", "Cotton Yarn", 3, 10, 1), batch("B", "Cotton Yarn", 4, 12, 2)});
    storeItem("yarn", "Cotton Yarn", 7);
    load();
    save(sale("s0", {line("Cotton Yarn", 2)}));
  }

  // Makes every insert into and update of the table fail from now on, or lets them pass again.
  void refuseWrites(const QString& table) {
    // The trigger names do not include the table, so a second table can be refused only after
    // allowWrites. ABORT undoes just the failing statement; earlier statements of the transaction
    // stay until it is rolled back, which is what the operation must get right.
    for (const char* event : {"INSERT", "UPDATE"})
      exec(
          QStringLiteral("CREATE TEMP TRIGGER refuse_%1 BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'disk trouble'); END")
              .arg(QString::fromLatin1(event), RecordSchema<Sale>::quoted(table)));
  }
  void allowWrites() {
    exec(QStringLiteral("DROP TRIGGER refuse_INSERT"));
    exec(QStringLiteral("DROP TRIGGER refuse_UPDATE"));
  }
  void exec(const QString& sql) {
    // A failed ASSERT_EQ returns from this function only; the caller carries on in a test already
    // marked as failed.
    ASSERT_EQ(sqlite3_exec(store().database().handle(), sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sql.toStdString();
  }

  void expectMemoryAsStored() {
    QHash<QString, double> storedBatches;
    for (const StockBatch& b : store().loadStockBatches()) storedBatches.insert(b.batchId, b.remainingQuantity);
    QHash<QString, double> heldBatches;
    for (const StockBatch& b : std::as_const(state->stockBatches)) heldBatches.insert(b.batchId, b.remainingQuantity);
    EXPECT_EQ(heldBatches, storedBatches);

    QHash<QString, double> storedItems;
    for (const Item& i : store().loadItems()) storedItems.insert(i.itemId, i.quantity);
    QHash<QString, double> heldItems;
    for (const Item& i : std::as_const(state->items)) heldItems.insert(i.itemId, i.quantity);
    EXPECT_EQ(heldItems, storedItems);

    QSet<QString> storedJournal;
    QSet<QString> storedReversed;
    for (const StockMovement& m : store().loadStockMovements()) {
      storedJournal.insert(m.movementId);
      if (!m.reversesMovementId.isEmpty()) storedReversed.insert(m.reversesMovementId);
    }
    QSet<QString> heldJournal;
    for (const StockJournal::Entry& m : state->stockJournal) heldJournal.insert(m.movementId);
    EXPECT_EQ(heldJournal, storedJournal);
    // An entry held twice vanishes in the sets above, so the count is compared too.
    EXPECT_EQ(state->stockJournal.size(), storedJournal.size());
    // The entries a reversal takes back are held beside the journal and follow it.
    QSet<QString> heldReversed;
    for (const StockJournal::Reversal& r : state->stockJournal.reversals()) heldReversed.insert(r.reversesMovementId);
    EXPECT_EQ(heldReversed, storedReversed);

    // The first line's quantity tells an edit from the original: s0 held at 5 but stored at 2 is a
    // mismatch. A sale without lines gives a default line here, not an out-of-range read.
    QHash<QString, std::pair<bool, double>> storedSales;
    for (const Sale& s : store().loadSales()) storedSales.insert(s.saleId, {s.deleted, s.lines.value(0).quantity});
    QHash<QString, std::pair<bool, double>> heldSales;
    for (const Sale& s : std::as_const(state->sales))
      heldSales.insert(s.saleId, {s.deleted, s.lines.value(0).quantity});
    // A load holds live sales only; a soft delete of this session stays held, flagged.
    for (auto it = heldSales.begin(); it != heldSales.end();)
      it = it->first && !storedSales.contains(it.key()) ? heldSales.erase(it) : std::next(it);
    // After a refused delete the store still has s0 live. If memory held it as deleted, the loop
    // above would keep it, because its id is stored, and the flags would differ here.
    EXPECT_EQ(heldSales, storedSales);
  }
};

struct RollbackCase {
  // Becomes part of the test's name, so it must be unique among the cases and use only letters,
  // digits and underscores.
  const char* name;
  QString (*table)();  // the table whose writes fail
  Task<> (*operation)(AppState&);
};

class SaleRollback : public SaleRollbackTest, public ::testing::WithParamInterface<RollbackCase> {};

TEST_P(SaleRollback, aFailedTransactionLeavesMemoryAsTheStoreHasIt) {
  const RollbackCase& c = GetParam();
  refuseWrites(c.table());
  EXPECT_FALSE(refusedMessage(c.operation(*state)).isEmpty());
  expectMemoryAsStored();
  // What is held is still sound: with the store writable again the same operation succeeds.
  allowWrites();
  EXPECT_EQ(refusedMessage(c.operation(*state)), QString());
  expectMemoryAsStored();
}

QString journalTable() { return StockMovement::schema().collection(); }
QString itemTable() { return Item::schema().collection(); }
QString batchTable() { return StockBatch::schema().collection(); }
QString saleTable() { return Sale::schema().collection(); }

INSTANTIATE_TEST_SUITE_P(Cases, SaleRollback,
                         ::testing::Values(RollbackCase{"newSaleJournal", journalTable, &SaleRollbackTest::saveNew},
                                           RollbackCase{"newSaleItems", itemTable, &SaleRollbackTest::saveNew},
                                           RollbackCase{"newSaleBatches", batchTable, &SaleRollbackTest::saveNew},
                                           RollbackCase{"editAfterItsReversals", journalTable,
                                                        &SaleRollbackTest::editHeld},
                                           RollbackCase{"editSale", saleTable, &SaleRollbackTest::editHeld},
                                           RollbackCase{"deleteBatches", batchTable, &SaleRollbackTest::deleteHeld},
                                           RollbackCase{"deleteJournal", journalTable, &SaleRollbackTest::deleteHeld}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
