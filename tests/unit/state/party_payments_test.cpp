#include "unit/state/buying_fixture.h"

#include "base/errors.h"

#include <limits>

namespace {

const QString kParty = QStringLiteral("party-1");

Payment paymentOf(const QString& paymentId, double amount, const QString& partyId = kParty) {
  return Payment::create(1, DateTime::local(2026, 3, 2), QString(), partyId, QString(), amount, PaymentType::cash,
                         std::nullopt, std::nullopt, paymentId);
}

struct PartyBalanceCase {
  const char* name;
  double secondPaid;  // paid on the second row
  bool secondRowDeleted;
  int purchaseReview;  // review status of the purchase
  double paymentAmount;
  int paymentReview;
  int partyReview;
  double expected;
};

class BalanceTest : public BuyingTest, public ::testing::WithParamInterface<PartyBalanceCase> {};

// A party is owed its purchases' live rows less what those rows paid (never the purchase's stored
// paid amount) less its payments; anything pending delete counts nothing, a party pending delete
// is owed 0, and an overpaid party has a negative balance. The cache, the one-party figure and the
// stored map agree.
TEST_P(BalanceTest, BalancesCountLiveRowsAndPayments) {
  const PartyBalanceCase& c = GetParam();
  runTask(state->partyOperations.addParty(QStringLiteral("Mills"), QString()));
  const QString partyId = state->parties[0].partyId;
  PurchaseLine first = row(QStringLiteral("l1"), QStringLiteral("Yarn"), 10, 10, 30);           // 100, paid 30
  PurchaseLine second = row(QStringLiteral("l2"), QStringLiteral("Rice"), 5, 4, c.secondPaid);  // 20
  second.deleted = c.secondRowDeleted;
  runTask(state->purchaseOperations.addPurchase(purchaseOf(QStringLiteral("p1"), partyId, {first, second})));
  if (c.paymentAmount > 0)
    runTask(state->partyPayments.addPayment(paymentOf(QStringLiteral("pay-1"), c.paymentAmount, partyId)));
  state->purchases[0].reviewStatus = c.purchaseReview;
  state->purchases[0].paidAmount = 999;  // never read
  if (!state->payments.isEmpty()) state->payments[0].reviewStatus = c.paymentReview;
  state->parties[0].reviewStatus = c.partyReview;
  state->notifyPartyListChanged();

  EXPECT_DOUBLE_EQ(state->partyBalanceBook.partyBalance(partyId), c.expected);
  EXPECT_DOUBLE_EQ(state->partyBalanceBook.computeLocalBalance(partyId), c.expected);
  runTask(state->refreshDerivedState());
  EXPECT_DOUBLE_EQ(state->partyBalances.value(partyId), c.expected);
  EXPECT_DOUBLE_EQ(store().loadPartyBalances().value(partyId), c.expected);
  EXPECT_DOUBLE_EQ(state->partyBalanceBook.partyBalance(QStringLiteral("  ")), 0);
  EXPECT_DOUBLE_EQ(state->partyBalanceBook.partyBalance(QStringLiteral("nobody")), 0);
}

INSTANTIATE_TEST_SUITE_P(Parties, BalanceTest,
                         ::testing::Values(PartyBalanceCase{"rowsLessRowPaymentsLessPayments", 0, false, 0, 50, 0, 0, 40},
                                           PartyBalanceCase{"rowPaymentsCount", 20, false, 0, 0, 0, 0, 70},
                                           PartyBalanceCase{"overpaidIsNegative", 20, false, 0, 100, 0, 0, -30},
                                           PartyBalanceCase{"deletedRowCountsNothing", 20, true, 0, 0, 0, 0, 70},
                                           PartyBalanceCase{"purchasePendingDelete", 0, false, 1, 50, 0, 0, -50},
                                           PartyBalanceCase{"paymentPendingDelete", 0, false, 0, 50, 1, 0, 90},
                                           PartyBalanceCase{"partyPendingDelete", 0, false, 0, 50, 0, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Deleting a party deletes its payments and drops its balance entry; a party with live purchases
// cannot be deleted. The check looks at each of them (two here: the list it walks must stay
// valid while the check of one purchase reads the held purchases).
TEST_F(BuyingTest, APartyDeleteTakesItsPaymentsAndBalance) {
  runTask(state->partyOperations.addParty(QStringLiteral("Mills"), QStringLiteral("0300")));
  const QString partyId = state->parties[0].partyId;
  runTask(state->partyPayments.addPayment(paymentOf(QStringLiteral("pay-1"), 25, partyId)));
  runTask(state->purchaseOperations.addPurchase(purchaseOf(QStringLiteral("p1"), partyId, {row("l1", "Yarn", 1)})));
  runTask(state->purchaseOperations.addPurchase(purchaseOf(QStringLiteral("p2"), partyId, {row("l2", "Rice", 1)})));
  try {
    runTask(state->partyOperations.deleteParty(partyId));
    ADD_FAILURE() << "deleted a party with purchases";
  } catch (const ArgumentError& error) {
    EXPECT_EQ(error.message(), "This party has purchases. Delete the purchases first.");
  }
  runTask(state->purchaseOperations.softDeletePurchase(QStringLiteral("p1")));
  runTask(state->purchaseOperations.softDeletePurchase(QStringLiteral("p2")));
  runTask(state->partyOperations.deleteParty(partyId));

  EXPECT_TRUE(state->parties[0].deleted);
  EXPECT_TRUE(state->payments[0].deleted);
  EXPECT_TRUE(store().getByKey<Payment>(QStringLiteral("pay-1"))->deleted);
  EXPECT_FALSE(state->partyBalances.contains(partyId));
  EXPECT_FALSE(store().loadPartyBalances().contains(partyId));
  EXPECT_TRUE(state->partyOperations.getParties().isEmpty());
}

TEST_F(BuyingTest, PartyNamesAreExactAndRenamesReachPurchasesAndPayments) {
  runTask(state->partyOperations.addParty(QStringLiteral("Mills"), QString()));
  runTask(state->partyOperations.addParty(QStringLiteral("mills"), QString()));
  EXPECT_THROW(runTask(state->partyOperations.addParty(QStringLiteral(" Mills "), QString())), ArgumentError);
  const QString partyId = state->parties[0].partyId;
  runTask(state->purchaseOperations.addPurchase(purchaseOf(QStringLiteral("p1"), partyId, {row("l1", "Yarn", 1)})));
  runTask(state->partyPayments.addPayment(paymentOf(QStringLiteral("pay-1"), 5, partyId)));
  runTask(state->partyOperations.updateParty(partyId, QStringLiteral("Mills"), QStringLiteral("0300")));
  runTask(state->partyOperations.updateParty(partyId, QStringLiteral("Mills & Sons"), QString(25, QLatin1Char('9'))));
  EXPECT_EQ(state->parties[0].phone.size(), 20);
  EXPECT_EQ(store().getByKey<Purchase>(QStringLiteral("p1"))->partyName, "Mills & Sons");
  EXPECT_EQ(store().getByKey<Payment>(QStringLiteral("pay-1"))->partyName, "Mills & Sons");
}

// The staff rule for payments: a staff user may edit only payments they created; such an edit is a
// pending edit under the same id keeping the payment as it was, which a revert puts back (the
// balance with it) and a restore accepts. Deleted payments are not revived by a staff save.
TEST_F(BuyingTest, AStaffPaymentEditWaitsForReview) {
  runTask(state->partyOperations.addParty(QStringLiteral("Mills"), QString()));
  const QString partyId = state->parties[0].partyId;
  runTask(state->purchaseOperations.addPurchase(purchaseOf(QStringLiteral("p1"), partyId, {row("l1", "Yarn", 10)})));
  runTask(state->partyPayments.addPayment(paymentOf(QStringLiteral("owners"), 10, partyId)));
  session.becomeStaff(QStringLiteral("staff-1"));
  runTask(state->partyPayments.addPayment(paymentOf(QStringLiteral("mine"), 30, partyId)));
  runTask(state->partyPayments.addPayment(paymentOf(QStringLiteral("gone"), 5, partyId)));
  session.staff.reset();
  session.signedIn = QStringLiteral("owner-1");
  runTask(state->partyPayments.deletePaymentById(QStringLiteral("gone")));
  session.becomeStaff(QStringLiteral("staff-1"));
  ASSERT_DOUBLE_EQ(state->partyBalanceBook.computeLocalBalance(partyId), 60);

  EXPECT_THROW(runTask(state->partyPayments.addPayment(paymentOf(QStringLiteral("owners"), 1, partyId))),
               ReviewOwnershipException);
  EXPECT_THROW(runTask(state->partyPayments.addPayment(paymentOf(QStringLiteral("gone"), 1, partyId))),
               ReviewOwnershipException);
  EXPECT_TRUE(store().getByKey<Payment>(QStringLiteral("gone"))->deleted) << "a staff save revived a payment";

  Payment edit = paymentOf(QStringLiteral("mine"), 45, partyId);
  runTask(state->partyPayments.addPayment(edit));
  edit.amount = 50;
  runTask(state->partyPayments.addPayment(edit));
  const Payment pending = *store().getByKey<Payment>(QStringLiteral("mine"));
  EXPECT_EQ(pending.reviewStatus, 2);
  EXPECT_EQ(pending.pendingByUserId, "staff-1");
  EXPECT_DOUBLE_EQ(pending.amount, 50);
  ASSERT_TRUE(pending.preEditSnapshotJson);
  const Payment snapshot = decodeRow<Payment>(QJsonDocument::fromJson(pending.preEditSnapshotJson->toUtf8()).object());
  EXPECT_DOUBLE_EQ(snapshot.amount, 30) << "the snapshot must hold the payment before the first edit";
  EXPECT_EQ(state->payments.size(), 3) << "the edit replaced the payment under its id";

  session.staff.reset();
  session.signedIn = QStringLiteral("owner-1");
  runTask(state->partyPayments.revertPaymentEdit(QStringLiteral("mine")));
  const Payment reverted = *store().getByKey<Payment>(QStringLiteral("mine"));
  EXPECT_DOUBLE_EQ(reverted.amount, 30);
  EXPECT_EQ(reverted.reviewStatus, 0);
  EXPECT_FALSE(reverted.preEditSnapshotJson);
  EXPECT_DOUBLE_EQ(state->partyBalances.value(partyId), 60);
  EXPECT_DOUBLE_EQ(store().loadPartyBalances().value(partyId), 60);

  session.becomeStaff(QStringLiteral("staff-1"));
  edit.amount = 35;
  runTask(state->partyPayments.addPayment(edit));
  session.staff.reset();
  session.signedIn = QStringLiteral("owner-1");
  runTask(state->partyPayments.restorePayment(QStringLiteral("mine")));
  EXPECT_DOUBLE_EQ(store().getByKey<Payment>(QStringLiteral("mine"))->amount, 35) << "a confirmed edit stays";
  EXPECT_EQ(store().getByKey<Payment>(QStringLiteral("mine"))->reviewStatus, 0);
}

// A row saved from the purchase sheet finds its party and the party's payments through indexes
// of the held lists; every change of a party or a payment before it, a synchronisation's too,
// must reach them. After each change a new row for the party is saved: it names the party as it
// is now, adds no second party, and leaves the balance a full count gives, held and stored.
TEST_F(BuyingTest, ARowSaveFollowsEveryPartyAndPaymentChange) {
  runTask(state->partyOperations.addParty(QStringLiteral("Mills"), QString()));
  runTask(state->partyOperations.addParty(QStringLiteral("Looms"), QString()));
  const QString mills = state->parties[0].partyId;
  const QString looms = state->parties[1].partyId;
  const auto remotePayment = [&](const QString& paymentId, double amount) {
    QList<Payment> rows{paymentOf(paymentId, amount, mills)};
    store().savePayments(rows);
    runTask(state->refreshLocalState());
  };
  const QList<std::pair<const char*, std::function<void()>>> steps{
      {"nothing yet", [] {}},
      {"a payment added", [&] { runTask(state->partyPayments.addPayment(paymentOf("pay-1", 25, mills))); }},
      {"another party's payment added", [&] { runTask(state->partyPayments.addPayment(paymentOf("pay-2", 7, looms))); }},
      {"a payment edited", [&] { runTask(state->partyPayments.addPayment(paymentOf("pay-1", 40, mills))); }},
      {"a payment deleted", [&] { runTask(state->partyPayments.deletePaymentById(QStringLiteral("pay-1"))); }},
      {"the party renamed", [&] { runTask(state->partyOperations.updateParty(mills, "Mills & Sons", QString())); }},
      {"a payment pulled by a synchronisation", [&] { remotePayment(QStringLiteral("pay-3"), 15); }},
      {"a pulled payment deleted by a synchronisation",
       [&] {
         Payment gone = *store().getByKey<Payment>(QStringLiteral("pay-3"));
         gone.deleted = true;
         gone.updatedAt = DateTime::local(2027, 1, 1);
         QList<Payment> rows{gone};
         store().savePayments(rows);
         runTask(state->refreshLocalState());
       }},
      {"a party pulled by a synchronisation",
       [&] {
         storeParty(kOwner, QStringLiteral("remote-1"));
         runTask(state->refreshLocalState());
       }},
      {"another party deleted", [&] { runTask(state->partyOperations.deleteParty(looms)); }},
  };
  int saved = 0;
  for (const auto& [what, step] : steps) {
    step();
    const QString purchaseId = QStringLiteral("p%1").arg(++saved);
    Purchase sheet = purchaseOf(purchaseId, mills, {row(QStringLiteral("l%1").arg(saved), "Yarn", 1, 10)});
    sheet.partyName = QStringLiteral("as typed");
    for (PurchaseLine& line : sheet.lines) line.syncedToInventory = true;
    runTask(state->purchaseRows.saveRow(sheet, sheet.lines[0].lineId));

    QString name;
    int named = 0;
    for (const Party& party : std::as_const(state->parties))
      if (!party.deleted && party.partyId == mills) {
        name = party.name;
        ++named;
      }
    EXPECT_EQ(named, 1) << what;
    ASSERT_NE(heldPurchase(purchaseId), nullptr) << what;
    EXPECT_EQ(heldPurchase(purchaseId)->partyName, name) << what;
    const PartyBalanceMap counted = state->partyBalanceBook.computeAllPartyBalances();
    EXPECT_DOUBLE_EQ(state->partyBalances.value(mills), counted.value(mills)) << what;
    EXPECT_DOUBLE_EQ(store().loadPartyBalances().value(mills), counted.value(mills)) << what;
    EXPECT_DOUBLE_EQ(state->partyBalanceBook.computeLocalBalance(looms), counted.value(looms)) << what;
  }
  // 10 rows of 10, less the payments still live: none of Mills's are.
  EXPECT_DOUBLE_EQ(state->partyBalances.value(mills), 100);
  EXPECT_EQ(state->parties.size(), 3);
}

TEST_F(BuyingTest, APartyPendingDeleteTakesNoPayments) {
  runTask(state->partyOperations.addParty(QStringLiteral("Mills"), QString()));
  state->parties[0].reviewStatus = 1;
  try {
    runTask(state->partyPayments.addPayment(paymentOf(QStringLiteral("pay-1"), 5, state->parties[0].partyId)));
    ADD_FAILURE() << "a payment against a party pending delete";
  } catch (const StateError& error) {
    EXPECT_EQ(error.message(), "This party is pending deletion \u2014 ask an admin to restore it first.");
  }
  EXPECT_TRUE(state->payments.isEmpty());
  const std::int64_t first = state->partyPayments.nextPaymentNumber();
  EXPECT_EQ(state->partyPayments.nextPaymentNumber(), first + 1);
}

// An amount no payment can hold is refused with the user's message before anything changes: a
// NaN amount used to reach the balance cache and fail there with the text of the stored balance.
TEST_F(BuyingTest, APaymentAmountNoPaymentCanHoldIsRefusedWithTheUsersMessage) {
  runTask(state->partyOperations.addParty(QStringLiteral("Mills"), QString()));
  const QString partyId = state->parties[0].partyId;
  const struct {
    double amount;
    const char* refusal;
  } cases[] = {
      {std::numeric_limits<double>::quiet_NaN(), "Amount must be a finite number"},
      {std::numeric_limits<double>::infinity(), "Amount must be a finite number"},
      {1e308, "Amount is too large (max 1,000,000,000,000)"},
      {-1, "Amount must be greater than or equal to 0"},
  };
  const auto balancesBefore = store().loadPartyBalances();
  // A refused command leaves nothing open to be sent.
  const auto openCommands = [&] {
    qsizetype open = 0;
    for (const BusinessMutationOutbox& row : rows()) open += row.isOpen() ? 1 : 0;
    return open;
  };
  const qsizetype openBefore = openCommands();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    try {
      runTask(state->partyPayments.addPayment(paymentOf(QStringLiteral("pay-1"), c.amount, partyId)));
      ADD_FAILURE() << "the payment was saved";
    } catch (const ArgumentError& error) {
      EXPECT_EQ(error.message(), QString::fromUtf8(c.refusal));
    }
    EXPECT_TRUE(state->payments.isEmpty());
    EXPECT_FALSE(store().getByKey<Payment>(QStringLiteral("pay-1")));
    EXPECT_EQ(store().loadPartyBalances(), balancesBefore);
    EXPECT_EQ(openCommands(), openBefore);
  }
}

// Expense sheets: a staff user's save of their own sheet is a pending edit (a second save keeps
// the first request time), their delete a review request the owner confirms; a revert puts the
// pre-edit sheet back.
TEST_F(BuyingTest, AStaffExpenseSheetGoesThroughReview) {
  session.becomeStaff(QStringLiteral("staff-1"));
  FactoryExpense sheet =
      FactoryExpense::create(DateTime::local(2026, 3, 1), {ExpenseLine::create("Tea", 5)}, QStringLiteral("e1"));
  runTask(state->expenseOperations.addFactoryExpense(sheet));
  EXPECT_EQ(state->factoryExpenses[0].createdByUserId, "staff-1");
  EXPECT_EQ(state->factoryExpenses[0].reviewStatus, 0);
  const QString before = QString::fromUtf8(QJsonDocument(encodeRow(state->factoryExpenses[0])).toJson());
  FactoryExpense edited = state->factoryExpenses[0];
  edited.lines.append(ExpenseLine::create("Oil", 7));
  runTask(state->expenseOperations.addFactoryExpense(edited));
  const std::optional<DateTime> firstRequest = state->factoryExpenses[0].pendingAt;
  EXPECT_EQ(state->factoryExpenses[0].reviewStatus, 2);
  runTask(state->expenseOperations.addFactoryExpense(edited));
  EXPECT_EQ(state->factoryExpenses[0].pendingAt, firstRequest);
  runTask(state->expenseOperations.deleteFactoryExpense(QStringLiteral("e1")));
  EXPECT_FALSE(state->factoryExpenses[0].deleted);
  EXPECT_EQ(state->factoryExpenses[0].reviewStatus, 1);

  session.staff.reset();
  session.signedIn = QStringLiteral("owner-1");
  state->factoryExpenses[0].preEditSnapshotJson = before;
  runTask(state->expenseOperations.revertExpenseEdit(QStringLiteral("e1")));
  EXPECT_EQ(store().getByKey<FactoryExpense>(QStringLiteral("e1"))->lines.size(), 1);
  EXPECT_EQ(state->factoryExpenses[0].reviewStatus, 0);
  runTask(state->expenseOperations.deleteFactoryExpense(QStringLiteral("e1")));
  EXPECT_TRUE(store().getByKey<FactoryExpense>(QStringLiteral("e1"))->deleted);
}

}  // namespace
