// A purchase sheet's row stored together with its stock, in one write: what reaches the store and
// memory, and that a refusal anywhere leaves both as they were (no stock for a line that was not
// stored, no stored line whose stock was not moved).

#include "unit/state/buying_fixture.h"
#include "unit/state/sample_item_names.h"

#include "base/errors.h"

#include <limits>

namespace {

class PurchaseRowTest : public BuyingTest {
protected:
  static inline const QString kSold = QStringLiteral("Items already sold, please delete sale rows first.");

  // A sheet row as Save Row hands it over: saved, meant for inventory.
  static PurchaseLine stocked(const QString& lineId, const QString& product, double quantity, double price = 10) {
    PurchaseLine line = row(lineId, product, quantity, price);
    line.syncedToInventory = true;
    return line;
  }
  void saveRow(Purchase purchase, const QString& lineId) {
    runTask(state->purchaseRows.saveRow(std::move(purchase), lineId));
  }
  Purchase held(const QString& purchaseId) const { return *heldPurchase(purchaseId); }
  // The held purchase with its line `lineId` changed by `change`.
  Purchase withLine(const QString& purchaseId, const QString& lineId,
                    const std::function<void(PurchaseLine&)>& change) const {
    Purchase purchase = held(purchaseId);
    for (PurchaseLine& line : purchase.lines)
      if (line.lineId == lineId) change(line);
    return purchase;
  }
  FactoryExpense tiedSheet(const QString& purchaseId, const QString& lineId) {
    ExpenseLine tied = ExpenseLine::create(QStringLiteral("Freight"), 50);
    tied.linkedPurchaseId = purchaseId;
    tied.linkedPurchaseLineId = lineId;
    FactoryExpense sheet = FactoryExpense::create(DateTime::local(2026, 3, 1),
                                                  {ExpenseLine::create(QStringLiteral("Tea"), 5), tied},
                                                  QStringLiteral("e1"));
    runTask(state->expenseOperations.addFactoryExpense(sheet));
    return sheet;
  }
  bool tiedLineDeleted() {
    return store().getByKey<FactoryExpense>(QStringLiteral("e1"))->lines[1].deleted;
  }
};

// Three rows saved one by one, one of them not for inventory: batches, journal, item quantities
// and the party's balance agree after each.
TEST_F(PurchaseRowTest, RowsSavedOneByOneMoveOnlyTheirOwnStock) {
  PurchaseLine yarn = stocked(QStringLiteral("l1"), kYarn, 10, 5);
  PurchaseLine rice = stocked(QStringLiteral("l2"), kRice, 4, 25);
  rice.paidAmount = 30;
  PurchaseLine freight = row(QStringLiteral("l3"), QStringLiteral("Freight"), 1, 200);
  freight.addToInventory = false;
  Purchase sheet = purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"), {yarn});
  saveRow(sheet, QStringLiteral("l1"));
  sheet.lines.append(rice);
  saveRow(sheet, QStringLiteral("l2"));
  sheet.lines.append(freight);
  saveRow(sheet, QStringLiteral("l3"));

  EXPECT_EQ(store().getByKey<Purchase>(QStringLiteral("p1"))->lines.size(), 3);
  EXPECT_DOUBLE_EQ(batchStock(kYarn), 10);
  EXPECT_DOUBLE_EQ(batchStock(kRice), 4);
  EXPECT_TRUE(liveBatches(QStringLiteral("Freight")).isEmpty());
  EXPECT_FALSE(liveItem(QStringLiteral("Freight"))) << "a row not for inventory makes no item";
  EXPECT_DOUBLE_EQ(liveItem(kYarn)->quantity, 10);
  EXPECT_DOUBLE_EQ(state->partyBalanceBook.partyBalance(QStringLiteral("party-1")), 50 + 100 + 200 - 30);
  expectNoDrift(kYarn);
  expectNoDrift(kRice);
  EXPECT_EQ(openJournalEntries(QStringLiteral("p1")).size(), 2) << "one stock-in per inventory row";
}

// The price entries of an item, each as "purchase/line price quantity time", in order.
QStringList entriesOf(const Item& item) {
  QStringList entries;
  for (const ItemPriceEntry& e : item.priceHistory)
    entries << QStringLiteral("%1/%2 %3 %4 %5")
                   .arg(e.purchaseId, e.purchaseLineId)
                   .arg(e.price)
                   .arg(e.quantity)
                   .arg(e.timestamp.microsecondsSinceEpoch());
  return entries;
}

// A row's price entry follows the row through a save, an edit and a delete: after each, the items
// read back from the store, as the start-up reads them, hold the histories the held items hold,
// in order.
TEST_F(PurchaseRowTest, PriceEntriesFollowTheRowsSaveEditAndDeleteInTheStore) {
  const auto expectEntries = [&](const QString& product, const QStringList& expected) {
    SCOPED_TRACE(product.toStdString());
    const Item held = *liveItem(product);
    QStringList lines;
    for (const ItemPriceEntry& e : held.priceHistory)
      lines << e.purchaseLineId + QLatin1Char(' ') + QString::number(e.quantity) + QLatin1Char('@') +
                   QString::number(e.price);
    EXPECT_EQ(lines, expected);
    QStringList stored;
    for (const Item& item : store().loadItems())
      if (item.itemId == held.itemId) stored = entriesOf(item);
    EXPECT_EQ(stored, entriesOf(held));
  };
  PurchaseLine first = stocked(QStringLiteral("l1"), kYarn, 10);
  first.salePrice = 12;
  PurchaseLine second = stocked(QStringLiteral("l2"), kYarn, 4);
  second.salePrice = 13;
  saveRow(purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"),
                     {first, second, stocked(QStringLiteral("l3"), kRice, 2)}),
          QStringLiteral("l1"));
  saveRow(held(QStringLiteral("p1")), QStringLiteral("l2"));
  saveRow(held(QStringLiteral("p1")), QStringLiteral("l3"));
  expectEntries(kYarn, {"l1 10@12", "l2 4@13"});
  expectEntries(kRice, {"l3 2@10"});

  // Edit takes the line's entry out; the save puts its new one last.
  saveRow(withLine(QStringLiteral("p1"), QStringLiteral("l1"), [](PurchaseLine& l) { l.isSaved = false; }),
          QStringLiteral("l1"));
  expectEntries(kYarn, {"l2 4@13"});
  saveRow(withLine(QStringLiteral("p1"), QStringLiteral("l1"),
                   [](PurchaseLine& l) {
                     l.isSaved = true;
                     l.quantity = 6;
                     l.salePrice = 15;
                   }),
          QStringLiteral("l1"));
  expectEntries(kYarn, {"l2 4@13", "l1 6@15"});

  runTask(state->purchaseRows.deleteRow(QStringLiteral("p1"), QStringLiteral("l2")));
  expectEntries(kYarn, {"l1 6@15"});
  expectEntries(kRice, {"l3 2@10"});
}

// A refused save moves no stock, and stock already moved inside the refused write comes back:
// the line and its batch go together or not at all, in the store and in memory.
TEST_F(PurchaseRowTest, ARefusedSaveStoresNothingAndMovesNoStock) {
  session.grantedPermissions = QSet<QString>{QStringLiteral("purchases.view")};
  EXPECT_EQ(refusedMessage(state->purchaseRows.saveRow(
                purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"), {stocked(QStringLiteral("l1"), kYarn, 10)}),
                QStringLiteral("l1"))),
            QStringLiteral("Permission denied: purchases.create"));
  EXPECT_FALSE(store().getByKey<Purchase>(QStringLiteral("p1")));
  EXPECT_EQ(heldPurchase(QStringLiteral("p1")), nullptr);
  EXPECT_TRUE(store().loadStockBatches().isEmpty());
  EXPECT_FALSE(liveItem(kYarn));

  // Edit takes the row out of stock first; the save of the sheet is then refused for another line.
  session.grantedPermissions.reset();
  saveRow(purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"), {stocked(QStringLiteral("l1"), kYarn, 10)}),
          QStringLiteral("l1"));
  const qsizetype journal = store().loadStockMovements().size();
  Purchase broken = withLine(QStringLiteral("p1"), QStringLiteral("l1"), [](PurchaseLine& l) { l.isSaved = false; });
  broken.lines.append(row(QStringLiteral("l2"), kRice, -1));
  EXPECT_EQ(refusedMessage(state->purchaseRows.saveRow(broken, QStringLiteral("l1"))),
            QStringLiteral("Quantity must be greater than or equal to 0"));
  EXPECT_TRUE(held(QStringLiteral("p1")).lines[0].isSaved);
  EXPECT_EQ(held(QStringLiteral("p1")).lines.size(), 1);
  EXPECT_DOUBLE_EQ(batchStock(kYarn), 10);
  EXPECT_DOUBLE_EQ(liveItem(kYarn)->quantity, 10);
  EXPECT_EQ(store().loadStockMovements().size(), journal);
  expectNoDrift(kYarn);
}

// A row whose quantity or price is not a number, infinite or beyond any real purchase is
// refused with the user's message; nothing is stored and no stock moves. A NaN quantity used to
// be stored as a row in stock without a batch, and a quantity of 1e308 was stored and put in stock.
TEST_F(PurchaseRowTest, ARowWithAQuantityOrPriceNoPurchaseCanHoldIsRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    double quantity;
    double price;
    const char* refusal;
  } cases[] = {
      {"NaN quantity", nan, 10, "Quantity must be a finite number"},
      {"infinite quantity", inf, 10, "Quantity must be a finite number"},
      {"quantity of 1e308", 1e308, 10, "Quantity is too large (max 1,000,000,000,000)"},
      {"quantity just above the largest", 1e12 * (1 + 1e-15), 10, "Quantity is too large (max 1,000,000,000,000)"},
      {"NaN price", 10, nan, "Price must be a finite number"},
      {"price of 1e308", 10, 1e308, "Price is too large (max 1,000,000,000,000)"},
      {"negative price", 10, -1, "Price must be greater than or equal to 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(refusedMessage(
                  state->purchaseRows.saveRow(purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"),
                                                         {stocked(QStringLiteral("l1"), kYarn, c.quantity, c.price)}),
                                              QStringLiteral("l1"))),
              QString::fromUtf8(c.refusal));
    EXPECT_FALSE(store().getByKey<Purchase>(QStringLiteral("p1")));
    EXPECT_EQ(heldPurchase(QStringLiteral("p1")), nullptr);
    EXPECT_TRUE(store().loadStockBatches().isEmpty());
    EXPECT_TRUE(store().loadStockMovements().isEmpty());
    EXPECT_FALSE(liveItem(kYarn));
  }
  // The largest quantity itself is a purchase like any other.
  saveRow(purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"), {stocked(QStringLiteral("l1"), kYarn, 1e12, 1)}),
          QStringLiteral("l1"));
  EXPECT_DOUBLE_EQ(batchStock(kYarn), 1e12);
}

// Edit takes the row's stock out and keeps it meant for inventory; Save Row puts the new quantity
// in as the line's one batch. Down and up again.
TEST_F(PurchaseRowTest, EditThenSaveMovesTheRowsStockToItsNewQuantity) {
  saveRow(purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"), {stocked(QStringLiteral("l1"), kYarn, 10)}),
          QStringLiteral("l1"));
  for (const double quantity : {6.0, 14.0}) {
    SCOPED_TRACE(quantity);
    saveRow(withLine(QStringLiteral("p1"), QStringLiteral("l1"), [](PurchaseLine& l) { l.isSaved = false; }),
            QStringLiteral("l1"));
    const PurchaseLine open = held(QStringLiteral("p1")).lines[0];
    EXPECT_FALSE(open.isSaved);
    EXPECT_TRUE(open.syncedToInventory) << "opened for editing, still meant for inventory";
    EXPECT_TRUE(liveBatches(kYarn).isEmpty());
    expectNoDrift(kYarn);

    saveRow(withLine(QStringLiteral("p1"), QStringLiteral("l1"),
                     [quantity](PurchaseLine& l) {
                       l.isSaved = true;
                       l.quantity = quantity;
                     }),
            QStringLiteral("l1"));
    const QList<StockBatch> batches = liveBatches(kYarn);
    ASSERT_EQ(batches.size(), 1);
    EXPECT_EQ(batches[0].sourceId, QStringLiteral("p1::l1"));
    EXPECT_DOUBLE_EQ(batches[0].remainingQuantity, quantity);
    EXPECT_DOUBLE_EQ(liveItem(kYarn)->quantity, quantity);
    EXPECT_DOUBLE_EQ(state->partyBalanceBook.partyBalance(QStringLiteral("party-1")), quantity * 10);
    expectNoDrift(kYarn);
  }
}

// Edit on a row whose stock was partly sold is refused: the row stays saved and in stock.
TEST_F(PurchaseRowTest, EditOfASoldRowIsRefusedAndTheRowStaysSaved) {
  saveRow(purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"), {stocked(QStringLiteral("l1"), kYarn, 10)}),
          QStringLiteral("l1"));
  ASSERT_TRUE(sell(kYarn, 3));
  const qsizetype journal = store().loadStockMovements().size();
  EXPECT_EQ(refusedMessage(state->purchaseRows.saveRow(
                withLine(QStringLiteral("p1"), QStringLiteral("l1"), [](PurchaseLine& l) { l.isSaved = false; }),
                QStringLiteral("l1"))),
            kSold);
  EXPECT_TRUE(held(QStringLiteral("p1")).lines[0].isSaved);
  EXPECT_TRUE(store().getByKey<Purchase>(QStringLiteral("p1"))->lines[0].isSaved);
  EXPECT_DOUBLE_EQ(batchStock(kYarn), 7);
  EXPECT_EQ(store().loadStockMovements().size(), journal);
  expectNoDrift(kYarn);
}

// A row delete takes its stock out, hides its tied expense lines and drops its line, in one write;
// Undo brings back the line at its place, the stock as one batch and the expense lines.
TEST_F(PurchaseRowTest, ADeletedRowComesBackWholeOnUndo) {
  saveRow(purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"),
                     {stocked(QStringLiteral("l1"), kYarn, 10), stocked(QStringLiteral("l2"), kRice, 4)}),
          QStringLiteral("l1"));
  saveRow(held(QStringLiteral("p1")), QStringLiteral("l2"));
  tiedSheet(QStringLiteral("p1"), QStringLiteral("l1"));

  const RemovedPurchaseRow removed = runTask(state->purchaseRows.deleteRow(QStringLiteral("p1"), QStringLiteral("l1")));
  EXPECT_EQ(removed.index, 0);
  EXPECT_EQ(removed.expenseLines, (QList<ExpenseLinePosition>{{QStringLiteral("e1"), 1}}));
  const Purchase after = *store().getByKey<Purchase>(QStringLiteral("p1"));
  ASSERT_EQ(after.lines.size(), 1);
  EXPECT_EQ(after.lines[0].lineId, QStringLiteral("l2"));
  EXPECT_TRUE(liveBatches(kYarn).isEmpty());
  EXPECT_TRUE(tiedLineDeleted());
  EXPECT_DOUBLE_EQ(state->partyBalanceBook.partyBalance(QStringLiteral("party-1")), 40);
  expectNoDrift(kYarn);

  runTask(state->purchaseRows.restoreRow(removed));
  const Purchase back = *store().getByKey<Purchase>(QStringLiteral("p1"));
  ASSERT_EQ(back.lines.size(), 2);
  EXPECT_EQ(back.lines[0].lineId, QStringLiteral("l1"));
  const QList<StockBatch> batches = liveBatches(kYarn);
  ASSERT_EQ(batches.size(), 1);
  EXPECT_DOUBLE_EQ(batches[0].remainingQuantity, 10);
  EXPECT_FALSE(tiedLineDeleted());
  EXPECT_DOUBLE_EQ(state->partyBalanceBook.partyBalance(QStringLiteral("party-1")), 140);
  expectNoDrift(kYarn);
  expectNoDrift(kRice);
}

// A sold row's delete is refused and nothing changes: not the line, the stock or the expenses.
TEST_F(PurchaseRowTest, ASoldRowsDeleteChangesNothing) {
  saveRow(purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"), {stocked(QStringLiteral("l1"), kYarn, 10)}),
          QStringLiteral("l1"));
  tiedSheet(QStringLiteral("p1"), QStringLiteral("l1"));
  ASSERT_TRUE(sell(kYarn, 3));
  EXPECT_EQ(refusedMessage(state->purchaseRows.deleteRow(QStringLiteral("p1"), QStringLiteral("l1"))), kSold);
  EXPECT_EQ(store().getByKey<Purchase>(QStringLiteral("p1"))->lines.size(), 1);
  EXPECT_EQ(held(QStringLiteral("p1")).lines.size(), 1);
  EXPECT_FALSE(tiedLineDeleted());
  EXPECT_DOUBLE_EQ(batchStock(kYarn), 7);
  expectNoDrift(kYarn);
}

// A staff user's row save of their own purchase is a pending edit, with the stock moved.
TEST_F(PurchaseRowTest, AStaffUsersRowSaveOfTheirOwnPurchaseIsAPendingEdit) {
  session.becomeStaff(QStringLiteral("staff-1"));
  saveRow(purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"), {stocked(QStringLiteral("l1"), kYarn, 10)}),
          QStringLiteral("l1"));
  EXPECT_EQ(held(QStringLiteral("p1")).reviewStatus, 0) << "a new purchase is no edit";
  Purchase sheet = held(QStringLiteral("p1"));
  sheet.lines.append(stocked(QStringLiteral("l2"), kRice, 2));
  saveRow(sheet, QStringLiteral("l2"));
  EXPECT_EQ(held(QStringLiteral("p1")).reviewStatus, 2);
  EXPECT_DOUBLE_EQ(batchStock(kRice), 2);
  expectNoDrift(kRice);
}

}  // namespace
