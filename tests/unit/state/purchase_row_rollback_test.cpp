// A purchase row change whose store transaction fails part way leaves the held state as the store
// has it: the purchases, the parties and their balances, the batches, the item quantities, the
// journal and the expense lines tied to the row. The changes are taken back record by record, so
// each case fails a different table after the earlier writes of the operation went through.

#include "unit/state/buying_fixture.h"
#include "unit/state/sample_item_names.h"

#include <sqlite3.h>

namespace {

class PurchaseRowRollbackTest : public BuyingTest {
public:
  static PurchaseLine stockedRow(const QString& lineId, const QString& product, double quantity) {
    PurchaseLine line = row(lineId, product, quantity);
    line.syncedToInventory = true;
    return line;
  }
  // A first row for a party not held yet: the party, its balance, the purchase, a batch, an item
  // and a stock-in.
  static Task<> saveNewRow(PurchaseRowRollbackTest& t) {
    return t.state->purchaseRows.saveRow(
        purchaseOf(QStringLiteral("p2"), QStringLiteral("party-2"), {stockedRow(QStringLiteral("n1"), kRice, 4)}),
        QStringLiteral("n1"));
  }
  // The stocked row edited to another quantity: its stock out, then in again.
  static Task<> editStockedRow(PurchaseRowRollbackTest& t) {
    Purchase purchase = *t.heldPurchase(QStringLiteral("p1"));
    purchase.lines[0].quantity = 7;
    return t.state->purchaseRows.saveRow(purchase, QStringLiteral("l1"));
  }
  // The stocked row deleted with its tied expense line, then brought back by Undo.
  static Task<> deleteAndUndo(PurchaseRowRollbackTest& t) { return deleteThenRestore(&t.state->purchaseRows); }
  static Task<> deleteThenRestore(PurchaseRowOperations* rows) {
    RemovedPurchaseRow removed = co_await rows->deleteRow(QStringLiteral("p1"), QStringLiteral("l1"));
    co_await rows->restoreRow(std::move(removed));
  }

protected:
  void SetUp() override {
    BuyingTest::SetUp();
    runTask(state->purchaseRows.saveRow(
        purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"), {stockedRow(QStringLiteral("l1"), kYarn, 10)}),
        QStringLiteral("l1")));
    ExpenseLine tied = ExpenseLine::create(QStringLiteral("Freight"), 50);
    tied.linkedPurchaseId = QStringLiteral("p1");
    tied.linkedPurchaseLineId = QStringLiteral("l1");
    runTask(state->expenseOperations.addFactoryExpense(
        FactoryExpense::create(DateTime::local(2026, 3, 1), {tied}, QStringLiteral("e1"))));
  }

  // Makes every insert into and update of the table fail from now on, or lets them pass again.
  void refuseRowWrites(const QString& table) {
    for (const char* event : {"INSERT", "UPDATE"})
      execSql(QStringLiteral("CREATE TEMP TRIGGER refuse_%1 BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'disk "
                             "trouble'); END")
                  .arg(QString::fromLatin1(event), RecordSchema<Purchase>::quoted(table)));
  }
  void allowRowWrites() {
    execSql(QStringLiteral("DROP TRIGGER refuse_INSERT"));
    execSql(QStringLiteral("DROP TRIGGER refuse_UPDATE"));
  }
  void execSql(const QString& sql) {
    ASSERT_EQ(sqlite3_exec(store().database().handle(), sql.toUtf8().constData(), nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sql.toStdString();
  }

  // The live records (a load holds live ones only; a delete of this session stays held, flagged)
  // by the fields these operations change, so that each held record meets its stored row.
  template <class R, class Key, class Value>
  static QHash<QString, QString> summary(const R& records, Key key, Value value) {
    QHash<QString, QString> byKey;
    for (const auto& record : records) {
      if constexpr (requires { record.deleted; })
        if (record.deleted) continue;
      byKey.insert(key(record), value(record));
    }
    return byKey;
  }
  void expectHeldAsStored() {
    const auto purchaseLines = [](const Purchase& p) {
      QString text;
      for (const PurchaseLine& l : p.lines)
        text += QStringLiteral("%1:%2:%3:%4;").arg(l.lineId).arg(l.quantity).arg(l.isSaved).arg(l.deleted);
      return text;
    };
    const auto purchaseId = [](const Purchase& p) { return p.purchaseId; };
    EXPECT_EQ(summary(state->purchases, purchaseId, purchaseLines),
              summary(store().loadPurchases(), purchaseId, purchaseLines));
    const auto partyId = [](const Party& p) { return p.partyId; };
    const auto partyName = [](const Party& p) { return p.name; };
    EXPECT_EQ(summary(state->parties, partyId, partyName), summary(store().loadParties(), partyId, partyName));
    EXPECT_EQ(state->partyBalances, store().loadPartyBalances());
    const auto batchId = [](const StockBatch& b) { return b.batchId; };
    const auto batchState = [](const StockBatch& b) {
      return QStringLiteral("%1/%2").arg(b.remainingQuantity).arg(b.totalQuantity);
    };
    EXPECT_EQ(summary(state->stockBatches, batchId, batchState), summary(store().loadStockBatches(), batchId, batchState));
    const auto itemId = [](const Item& i) { return i.itemId; };
    const auto itemState = [](const Item& i) {
      return QStringLiteral("%1/%2").arg(i.quantity).arg(i.priceHistory.size());
    };
    EXPECT_EQ(summary(state->items, itemId, itemState), summary(store().loadItems(), itemId, itemState));
    const auto movementId = [](const auto& m) -> QString { return m.movementId; };
    const auto movementType = [](const auto& m) { return QString::number(int(m.type)); };
    EXPECT_EQ(summary(state->stockJournal, movementId, movementType),
              summary(store().loadStockMovements(), movementId, movementType));
    EXPECT_EQ(state->stockJournal.size(), store().loadStockMovements().size());
    const auto sheetId = [](const FactoryExpense& e) { return e.factoryExpenseId; };
    const auto sheetLines = [](const FactoryExpense& e) {
      QString text;
      for (const ExpenseLine& l : e.lines) text += l.deleted ? QStringLiteral("x") : QStringLiteral("o");
      return text;
    };
    EXPECT_EQ(summary(state->factoryExpenses, sheetId, sheetLines),
              summary(store().loadFactoryExpenses(), sheetId, sheetLines));
  }
};

struct PurchaseRowRollbackCase {
  const char* name;
  QString (*table)();  // the table whose writes fail
  Task<> (*operation)(PurchaseRowRollbackTest&);
};

class PurchaseRowRollback : public PurchaseRowRollbackTest,
                            public ::testing::WithParamInterface<PurchaseRowRollbackCase> {};

TEST_P(PurchaseRowRollback, aFailedTransactionLeavesMemoryAsTheStoreHasIt) {
  const PurchaseRowRollbackCase& c = GetParam();
  refuseRowWrites(c.table());
  EXPECT_FALSE(refusedMessage(c.operation(*this)).isEmpty());
  expectHeldAsStored();
  expectNoDrift(kYarn);
  // What is held is still sound: with the store writable again the same change goes through.
  allowRowWrites();
  EXPECT_EQ(refusedMessage(c.operation(*this)), QString());
  expectHeldAsStored();
  expectNoDrift(kYarn);
  expectNoDrift(kRice);
}

QString rowJournalTable() { return StockMovement::schema().collection(); }
QString rowItemTable() { return Item::schema().collection(); }
QString rowBatchTable() { return StockBatch::schema().collection(); }
QString rowBalanceTable() { return PartyBalanceEntry::schema().collection(); }
QString rowPurchaseTable() { return Purchase::schema().collection(); }
QString rowExpenseTable() { return FactoryExpense::schema().collection(); }

INSTANTIATE_TEST_SUITE_P(
    Cases, PurchaseRowRollback,
    ::testing::Values(
        PurchaseRowRollbackCase{"newRowJournal", rowJournalTable, &PurchaseRowRollbackTest::saveNewRow},
        PurchaseRowRollbackCase{"newRowItem", rowItemTable, &PurchaseRowRollbackTest::saveNewRow},
        PurchaseRowRollbackCase{"newRowBalance", rowBalanceTable, &PurchaseRowRollbackTest::saveNewRow},
        PurchaseRowRollbackCase{"editJournal", rowJournalTable, &PurchaseRowRollbackTest::editStockedRow},
        PurchaseRowRollbackCase{"editItem", rowItemTable, &PurchaseRowRollbackTest::editStockedRow},
        PurchaseRowRollbackCase{"editPurchase", rowPurchaseTable, &PurchaseRowRollbackTest::editStockedRow},
        PurchaseRowRollbackCase{"deleteBatches", rowBatchTable, &PurchaseRowRollbackTest::deleteAndUndo},
        PurchaseRowRollbackCase{"deleteExpenses", rowExpenseTable, &PurchaseRowRollbackTest::deleteAndUndo},
        PurchaseRowRollbackCase{"deletePurchase", rowPurchaseTable, &PurchaseRowRollbackTest::deleteAndUndo}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
