/*
 * Runs purchase saves and deletes as tasks and checks the result both in the held state and in
 * what the store reads back. Tests that look at stock go through buy first; the others call
 * addPurchase directly. After that come a sale, a change of session or permissions, or a delete,
 * and the party balance, journal and tied expense lines must follow. Rows built without a price
 * cost 10 each with nothing paid.
 */
#include "unit/state/sample_item_names.h"
#include "unit/state/buying_fixture.h"

#include "base/errors.h"

namespace {


// The values fill the second row of a two-row purchase; the first is fixed at 2 * 10 with 4 paid.
// expectedPaid is the total for both rows, and it is not looked at when an error is expected.
struct SaveCase {
  const char* name;
  double quantity;
  double price;
  double paid;
  const char* expectedError;  // "" when saved
  double expectedPaid;
};

class SaveTest : public BuyingTest, public ::testing::WithParamInterface<SaveCase> {};

// A negative quantity or price refuses the whole save; a negative paid amount counts 0.
TEST_P(SaveTest, RowsAreCheckedBeforeAnythingIsStored) {
  const SaveCase& c = GetParam();
  Purchase purchase = purchaseOf(
      QStringLiteral("p1"), QStringLiteral("party-1"),
      {row(QStringLiteral("l1"), kYarn, 2, 10, 4), row(QStringLiteral("l2"), kRice, c.quantity, c.price, c.paid)});
  try {
    runTask(state->purchaseOperations.addPurchase(purchase));
    EXPECT_STREQ(c.expectedError, "");
  } catch (const ArgumentError& error) {
    EXPECT_EQ(error.message(), QString::fromUtf8(c.expectedError));
  }
  const auto stored = store().getByKey<Purchase>(QStringLiteral("p1"));
  if (*c.expectedError) {
    EXPECT_FALSE(stored);
    EXPECT_TRUE(state->purchases.isEmpty());
    EXPECT_TRUE(state->parties.isEmpty()) << "a refused save made its party";
    return;
  }
  ASSERT_TRUE(stored);
  EXPECT_DOUBLE_EQ(stored->paidAmount, c.expectedPaid);
  // Both rows less what was paid: for "saved" 20 + 3 * 5 - 5 = 30, and with a paid amount of -5,
  // 20 + 15 - 4 = 31.
  EXPECT_DOUBLE_EQ(state->partyBalanceBook.partyBalance(QStringLiteral("party-1")),
                   20 + c.quantity * c.price - c.expectedPaid);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SaveTest,
    ::testing::Values(SaveCase{"saved", 3, 5, 1, "", 5}, SaveCase{"negativePaidCountsZero", 3, 5, -5, "", 4},
                      SaveCase{"negativeQuantity", -1, 5, 0, "Quantity must be greater than or equal to 0", 0},
                      SaveCase{"negativePrice", 1, -5, 0, "Price must be greater than or equal to 0", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A purchase of a party nobody holds makes the party, with a zero balance entry stored with it.
TEST_F(BuyingTest, APurchaseMakesItsMissingParty) {
  // The padded id has to come out trimmed in the party, the stored purchase and the balance key
  // alike, or the three would not match up.
  Purchase purchase =
      purchaseOf(QStringLiteral("p1"), QStringLiteral(" party-9 "), {row(QStringLiteral("l1"), kYarn, 2)});
  purchase.partyName = QString();
  runTask(state->purchaseOperations.addPurchase(purchase));
  ASSERT_EQ(state->parties.size(), 1);
  EXPECT_EQ(state->parties[0].name, "Unknown Party");
  EXPECT_EQ(state->parties[0].partyId, "party-9");
  EXPECT_EQ(store().getByKey<Purchase>(QStringLiteral("p1"))->partyId, "party-9");
  // 2 units at 10 leave 20 owed. value() gives 0 for a missing key, so 20 also proves that an
  // entry was stored.
  EXPECT_EQ(store().loadPartyBalances().value(QStringLiteral("party-9")), 20);

  // p1 is already stored, so saving it again is an update, which the create permission does not
  // cover. The new party id shows that permission is checked before a missing party is made.
  session.grantedPermissions = QSet<QString>{QStringLiteral("purchases.create")};
  Purchase again = purchase;
  again.partyId = QStringLiteral("party-10");
  EXPECT_THROW(runTask(state->purchaseOperations.addPurchase(again)), StateError) << "an update needs purchases.update";
  EXPECT_EQ(state->parties.size(), 1) << "a refused permission made a party";
}

// Deleting a purchase takes everything it put into stock back out, reverses its stock-ins and
// deletes the expense lines tied to its live rows; lines of other rows and purchases stay.
TEST_F(BuyingTest, ADeleteCascadesToStockAndTiedExpenseLines) {
  const PurchaseLine yarn = row(QStringLiteral("l1"), kYarn, 10);
  const PurchaseLine rice = row(QStringLiteral("l2"), kRice, 6);
  buy(purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"), {yarn, rice}));
  // p2 reuses the line id l1, so a cascade matching on the line id alone would hit its expense
  // line as well.
  buy(purchaseOf(QStringLiteral("p2"), QStringLiteral("party-1"), {row(QStringLiteral("l1"), kRice, 4)}));
  const auto tied = [](const QString& purchaseId, const QString& lineId) {
    ExpenseLine line = ExpenseLine::create(QStringLiteral("Freight"), 50);
    line.linkedPurchaseId = purchaseId;
    line.linkedPurchaseLineId = lineId;
    return line;
  };
  // Only the first two lines match a row of p1. The third belongs to p2, l9 is no row of p1, and
  // Tea has no link, which gives the flags expected below.
  FactoryExpense sheet = FactoryExpense::create(
      DateTime::local(2026, 3, 1),
      {tied("p1", "l1"), tied("p1", "l2"), tied("p2", "l1"), tied("p1", "l9"), ExpenseLine::create("Tea", 5)},
      QStringLiteral("e1"));
  runTask(state->expenseOperations.addFactoryExpense(sheet));

  runTask(state->purchaseOperations.softDeletePurchase(QStringLiteral("p1")));

  EXPECT_TRUE(heldPurchase(QStringLiteral("p1"))->deleted);
  EXPECT_TRUE(store().loadPurchases().size() == 1);
  EXPECT_TRUE(liveBatches(kYarn).isEmpty());
  EXPECT_FALSE(liveItem(kYarn)) << "the emptied item no sale names is deleted";
  EXPECT_DOUBLE_EQ(batchStock(kRice), 4) << "the other purchase's stock stays";
  EXPECT_DOUBLE_EQ(liveItem(kRice)->quantity, 4);
  const auto journal =
      store().loadStockMovementsForSource(QStringLiteral("p1"), std::nullopt, StockMovementSourceType::purchase);
  EXPECT_EQ(journal.size(), 4) << "two stock-ins, each reversed once";
  const FactoryExpense stored = *store().getByKey<FactoryExpense>(QStringLiteral("e1"));
  QList<bool> deleted;
  for (const ExpenseLine& line : stored.lines) deleted << line.deleted;
  EXPECT_EQ(deleted, (QList<bool>{true, true, false, false, false}));
  expectNoDrift(kYarn);
  expectNoDrift(kRice);
  // p1 added 100 + 60 and its delete takes all of that off, leaving 4 * 10 from p2.
  EXPECT_DOUBLE_EQ(state->partyBalanceBook.partyBalance(QStringLiteral("party-1")), 40);
}

// A delete needs to take the purchase's stock back whole. With 3 of 10 sold it throws, and the
// remaining 7, the journal and both copies of the purchase must stay as they were.
TEST_F(BuyingTest, ADeleteOfSoldStockIsRefusedAndChangesNothing) {
  buy(purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"), {row(QStringLiteral("l1"), kYarn, 10)}));
  ASSERT_TRUE(sell(kYarn, 3));
  const qsizetype journalBefore = store().loadStockMovements().size();
  try {
    runTask(state->purchaseOperations.softDeletePurchase(QStringLiteral("p1")));
    ADD_FAILURE() << "the delete went through";
  } catch (const ArgumentError& error) {
    EXPECT_EQ(error.message(), "Items already sold, please delete sale rows first.");
  }
  EXPECT_FALSE(heldPurchase(QStringLiteral("p1"))->deleted);
  EXPECT_FALSE(store().getByKey<Purchase>(QStringLiteral("p1"))->deleted);
  EXPECT_EQ(store().loadStockMovements().size(), journalBefore);
  EXPECT_DOUBLE_EQ(batchStock(kYarn), 7);
  EXPECT_EQ(state->partyOperations.checkCanDeleteParty(QStringLiteral("party-1")),
            QStringLiteral("Items already sold, please delete sale rows first."));
  expectNoDrift(kYarn);
}

// Removing a row's expense lines and undoing it puts the same lines back; a position whose line
// is live, or that names nothing, changes nothing.
TEST_F(BuyingTest, ExpenseLinesOfARowComeBackByPosition) {
  ExpenseLine line = ExpenseLine::create(QStringLiteral("Freight"), 50);
  line.linkedPurchaseId = QStringLiteral("p1");
  line.linkedPurchaseLineId = QStringLiteral("l1");
  runTask(state->expenseOperations.addFactoryExpense(FactoryExpense::create(
      DateTime::local(2026, 3, 1), {ExpenseLine::create("Tea", 5), line}, QStringLiteral("e1"))));
  // A position is an expense id and a line index; Tea sits at index 0, so the tied line is 1.
  const auto positions =
      runTask(state->purchaseExpenseLinks.deleteExpenseLinesForPurchaseRow(QStringLiteral("p1"), QStringLiteral("l1")));
  ASSERT_EQ(positions, (QList<ExpenseLinePosition>{{QStringLiteral("e1"), 1}}));
  EXPECT_TRUE(store().getByKey<FactoryExpense>(QStringLiteral("e1"))->lines[1].deleted);
  const qint64 counter = state->expensesVersion.value();
  // Only the first position names a deleted line: index 0 is live, 7 is past the end of the two
  // lines, and e9 does not exist. The version goes up by one, for the single sheet that changes.
  runTask(state->purchaseExpenseLinks.restoreExpenseLines(
      {positions[0], {QStringLiteral("e1"), 0}, {QStringLiteral("e1"), 7}, {QStringLiteral("e9"), 0}}));
  EXPECT_FALSE(store().getByKey<FactoryExpense>(QStringLiteral("e1"))->lines[1].deleted);
  EXPECT_EQ(state->expensesVersion.value(), counter + 1);
  runTask(state->purchaseExpenseLinks.restoreExpenseLines({{QStringLiteral("e1"), 0}}));
  EXPECT_EQ(state->expensesVersion.value(), counter + 1) << "a live line needs no write";
}

// A staff user's save of their own purchase that is pending delete turns it into a pending edit.
TEST_F(BuyingTest, AStaffSaveOfAPendingDeleteBecomesAPendingEdit) {
  session.becomeStaff(QStringLiteral("staff-1"));
  Purchase purchase =
      purchaseOf(QStringLiteral("p1"), QStringLiteral("party-1"), {row(QStringLiteral("l1"), kYarn, 2)});
  runTask(state->purchaseOperations.addPurchase(purchase));
  ASSERT_EQ(state->purchases[0].createdByUserId, "staff-1");
  // For staff the delete is only a request: the status becomes 1 and the purchase is not deleted.
  runTask(state->purchaseOperations.softDeletePurchase(QStringLiteral("p1")));
  EXPECT_EQ(state->purchases[0].reviewStatus, 1);
  EXPECT_FALSE(state->purchases[0].deleted);
  // The copy still carries status 1, so the save itself has to move it to 2.
  Purchase edited = state->purchases[0];
  edited.lines[0].quantity = 3;
  runTask(state->purchaseOperations.addPurchase(edited));
  EXPECT_EQ(state->purchases[0].reviewStatus, 2);
  EXPECT_EQ(state->purchases[0].pendingByUserId, "staff-1");
  EXPECT_EQ(store().getByKey<Purchase>(QStringLiteral("p1"))->reviewStatus, 2);
}

}  // namespace
