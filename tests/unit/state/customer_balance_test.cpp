/*
 * Pins how a customer's balance comes about: credit lines with their tax, less payments, where a
 * negative result means the customer has paid too much. The first half feeds small lists straight
 * to CustomerBalances, one table row per rule. The second half works through the sales fixture:
 * customers are stored, load() brings them into the state, and payments then go through
 * customerPaymentOperations, with results read from the held lists, from the store and from
 * customerBalance. Staff and owner sessions are swapped within a test to follow a delete request
 * or an edit from asking to undoing. The last test compares the balances kept between writes with
 * a fresh sum.
 */
#include "unit/state/sales_fixture.h"

#include "state/customer_balances.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Serves both as the "none" mark of the two payment amounts and as a tax rate that is not a
// number. It compares unequal even to itself, so it has to be looked for with std::isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One customer "c1" and, per case, a sale of one line with an embedded payment, and a separate
// payment; what the balance of "c1" (and of the walk-in customer) comes to.
struct BalanceCase {
  // Becomes the end of the generated test's name, so it must be unique in the table and made of
  // letters, digits and underscores.
  const char* name;
  // The tax is a percentage of quantity times rate: 2 at 50 with tax 10 comes to 110. Outside 0 to
  // 100 it is expected to count as zero, which leaves 100.
  double quantity, rate, tax;
  bool loan, lineDeleted;
  int saleReview;
  double embedded;  // NaN: none
  bool embeddedDeleted;
  double separate;  // NaN: none
  int separateReview;
  int customerReview;
  // A null pointer stands for a sale with no customer id at all; missingIdIsWalkIn expects its 100
  // less 30 under RETAIL.
  const char* saleCustomer;  // the sale's and the separate payment's customer id
  double expectedC1;
  double expectedRetail;
};

class Balance : public ::testing::TestWithParam<BalanceCase> {};

// Builds the whole case in memory, without store or state, and asks for the balance both one
// customer at a time and as a table. In overpaidIsNegative the line gives 100, the embedded
// payment takes 80 and the separate one 40, which leaves -20: the result is not cut off at zero.
TEST_P(Balance, countsCreditLinesWithTaxLessPayments) {
  const BalanceCase& c = GetParam();
  Customer customer = Customer::create(QStringLiteral("Bilal"), QString());
  customer.customerId = QStringLiteral("c1");
  customer.reviewStatus = c.customerReview;
  SaleLine line = SaleLine::create();
  line.quantity = c.quantity;
  line.rate = c.rate;
  line.taxPercentage = c.tax;
  line.isLoan = c.loan;
  line.deleted = c.lineDeleted;
  Sale sale = Sale::create();
  // The null check comes first because QString::fromUtf8 turns a null pointer into an empty
  // string, which would make a missing id look like an empty one.
  sale.customerId = c.saleCustomer ? std::optional<QString>(QString::fromUtf8(c.saleCustomer)) : std::nullopt;
  sale.reviewStatus = c.saleReview;
  sale.lines = {line};
  // Tested with isnan rather than against zero, so that a payment of 0 could still be written as a
  // case.
  if (!std::isnan(c.embedded)) {
    CustomerPayment paid = CustomerPayment::create();
    paid.amount = c.embedded;
    paid.deleted = c.embeddedDeleted;
    paid.reviewStatus = 1;  // an embedded payment's own review state is not looked at
    sale.payments = {paid};
  }
  QList<CustomerPayment> payments;
  if (!std::isnan(c.separate)) {
    CustomerPayment separate = CustomerPayment::create();
    // Follows the sale's customer, so the walk-in cases move the payment along with the sale and
    // RETAIL gets 100 - 30 = 70.
    separate.customerId = sale.customerId;
    separate.amount = c.separate;
    // Unlike the embedded payment's status, this one matters: with 1 the payment of 40 is left out
    // and the balance stays at 100 instead of 60.
    separate.reviewStatus = c.separateReview;
    payments.append(separate);
  }
  const QList<Sale> sales{sale};
  // The list has no record for RETAIL, so the walk-in balance must come out without one. The
  // record of c1 matters through its review status: with 1, its sale and payment both stop
  // counting and the balance is 0.
  const QList<Customer> customers{customer};
  const CustomerBalances balances(sales, payments, customers);
  // The blanks around the id are deliberate: the lookup has to find c1 regardless of them.
  EXPECT_DOUBLE_EQ(balances.of(QStringLiteral(" c1 ")), c.expectedC1);
  EXPECT_DOUBLE_EQ(balances.of(QStringLiteral("RETAIL")), c.expectedRetail);
  const QHash<QString, double> all = balances.all();
  // The default of 0 lets a customer who is absent from the table pass as a zero balance, so these
  // checks leave open whether zero balances are listed.
  EXPECT_DOUBLE_EQ(all.value(QStringLiteral("c1"), 0), c.expectedC1);
  EXPECT_DOUBLE_EQ(all.value(QStringLiteral("RETAIL"), 0), c.expectedRetail);
}

// name, qty, rate, tax, loan, lineDeleted, saleReview, embedded, embDeleted, separate, sepReview, custReview,
// customer, c1, retail
INSTANTIATE_TEST_SUITE_P(
    Cases, Balance,
    ::testing::Values(
        BalanceCase{"creditLineWithTax", 2, 50, 10, true, false, 0, kNaN, false, kNaN, 0, 0, "c1", 110, 0},
        BalanceCase{"cashLineCountsNothing", 2, 50, 10, false, false, 0, kNaN, false, kNaN, 0, 0, "c1", 0, 0},
        BalanceCase{"taxAbove100CountsZero", 2, 50, 150, true, false, 0, kNaN, false, kNaN, 0, 0, "c1", 100, 0},
        BalanceCase{"negativeTaxCountsZero", 2, 50, -5, true, false, 0, kNaN, false, kNaN, 0, 0, "c1", 100, 0},
        BalanceCase{"taxNotANumberCountsZero", 2, 50, kNaN, true, false, 0, kNaN, false, kNaN, 0, 0, "c1", 100, 0},
        BalanceCase{"deletedLine", 2, 50, 0, true, true, 0, kNaN, false, kNaN, 0, 0, "c1", 0, 0},
        BalanceCase{"embeddedPayment", 2, 50, 0, true, false, 0, 30, false, kNaN, 0, 0, "c1", 70, 0},
        BalanceCase{"deletedEmbeddedPayment", 2, 50, 0, true, false, 0, 30, true, kNaN, 0, 0, "c1", 100, 0},
        BalanceCase{"salePendingDelete", 2, 50, 0, true, false, 1, 30, false, kNaN, 0, 0, "c1", 0, 0},
        BalanceCase{"separatePayment", 2, 50, 0, true, false, 0, kNaN, false, 40, 0, 0, "c1", 60, 0},
        BalanceCase{"separatePaymentPendingDelete", 2, 50, 0, true, false, 0, kNaN, false, 40, 1, 0, "c1", 100, 0},
        BalanceCase{"customerPendingDelete", 2, 50, 0, true, false, 0, kNaN, false, 40, 0, 1, "c1", 0, 0},
        BalanceCase{"overpaidIsNegative", 2, 50, 0, true, false, 0, 80, false, 40, 0, 0, "c1", -20, 0},
        BalanceCase{"emptyIdIsWalkIn", 2, 50, 0, true, false, 0, kNaN, false, 30, 0, 0, "", 0, 70},
        BalanceCase{"missingIdIsWalkIn", 2, 50, 0, true, false, 0, kNaN, false, 30, 0, 0, nullptr, 0, 70},
        BalanceCase{"retailId", 2, 50, 0, true, false, 0, kNaN, false, 30, 0, 0, "RETAIL", 0, 70}),
    [](const auto& info) { return std::string(info.param.name); });

class PaymentTest : public SalesTest {
protected:
  // Overriding SetUp replaces the base one, so it is called by hand. load() comes last because the
  // operations work on the state, which has to hold both customers; c2 starts with review status
  // 1, pending deletion.
  void SetUp() override {
    SalesTest::SetUp();
    storeCustomer("c1", "Bilal");
    storeCustomer("c2", "Zara", 1);
    load();
  }
  // The id is fixed by the caller instead of being left as create() made it, so a test can send
  // the same payment again or save an edit under its id. The method stays at what create() gives,
  // which the revert test expects to be "Cash".
  static CustomerPayment payment(const QString& id, const QString& customerId, double amount) {
    CustomerPayment p = CustomerPayment::create();
    p.paymentId = id;
    p.customerId = customerId;
    p.amount = amount;
    return p;
  }
};

// Two separately built payments share the id p1, as when a send is repeated. Counted twice they
// would bring the balance to -80; with no sale to set against it, one payment of 40 gives -40.
TEST_F(PaymentTest, aPaymentSentTwiceIsHeldAndCountedOnce) {
  runTask(state->customerPaymentOperations.addCustomerPayment(payment("p1", "c1", 40)));
  runTask(state->customerPaymentOperations.addCustomerPayment(payment("p1", "c1", 40)));
  EXPECT_EQ(state->customerPayments.size(), 1);
  EXPECT_DOUBLE_EQ(state->customerPaymentOperations.customerBalance(QStringLiteral("c1")), -40);
  EXPECT_EQ(store().loadCustomerPayments().size(), 1);
}

TEST_F(PaymentTest, refusesAmountsAndCustomersItCannotTake) {
  // The amount that is not a number needs its own refusal, since comparing it with zero is false
  // and a check for negative amounts lets it through. The third payment has a good amount, so its
  // refusal can come from the customer alone.
  const struct {
    CustomerPayment payment;
    QString refusal;
  } cases[] = {
      {payment("p1", "c1", -5), "Payment amount cannot be negative."},
      {payment("p2", "c1", std::numeric_limits<double>::quiet_NaN()), "Payment amount must be a number."},
      {payment("p3", "c2", 10), "This customer is pending deletion \u2014 ask an admin to restore it first."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(refusedMessage(state->customerPaymentOperations.addCustomerPayment(c.payment)), c.refusal);
  // A refusal must come before anything is changed: neither the held list nor the store may keep a
  // trace of the three payments.
  EXPECT_TRUE(state->customerPayments.isEmpty());
  EXPECT_TRUE(store().loadCustomerPayments().isEmpty());
}

TEST_F(PaymentTest, aStaffDeleteRequestStopsCountingUntilRestored) {
  runTask(state->customerPaymentOperations.addCustomerPayment(payment("p1", "c1", 40)));
  // The payment is the staff user's own.
  state->customerPayments[0].createdByUserId = QStringLiteral("staff-1");
  session.becomeStaff(QStringLiteral("staff-1"));
  runTask(state->customerPaymentOperations.deleteCustomerPayment(QStringLiteral("p1")));
  // The request marks the payment with review status 1 and leaves it undeleted, so it can be
  // restored, yet the balance drops it at once: from -40 to 0.
  EXPECT_EQ(state->customerPayments[0].reviewStatus, 1);
  EXPECT_FALSE(state->customerPayments[0].deleted);
  EXPECT_DOUBLE_EQ(state->customerPaymentOperations.customerBalance(QStringLiteral("c1")), 0);
  // One row comes from adding the payment and one from the request. The size is asserted because
  // last() on an empty list is undefined.
  ASSERT_EQ(rows().size(), 2);
  EXPECT_EQ(rows().last().commandType, "customer_payment.review");

  // Both halves are needed to go back to the owner: the staff session is dropped and the signed-in
  // user is set again.
  session.staff.reset();
  session.signedIn = kOwner;
  runTask(state->customerPaymentOperations.restoreCustomerPayment(QStringLiteral("p1")));
  EXPECT_EQ(state->customerPayments[0].reviewStatus, 0);
  EXPECT_DOUBLE_EQ(state->customerPaymentOperations.customerBalance(QStringLiteral("c1")), -40);
}

// An edit is the payment saved again under its id: it replaces the payment, never adds one. A
// staff user may edit only their own payment; the edit waits for the owner as one pending edit
// that keeps the payment as it was, and the owner may undo it.
TEST_F(PaymentTest, anEditReplacesThePaymentAndAStaffEditWaitsForTheOwner) {
  // Reads from the store rather than the held list, so the checks below see what was written. An
  // unknown id gives a default payment, which is why the id is asserted before the other fields
  // are read.
  const auto storedPayment = [this](const QString& id) {
    for (const CustomerPayment& held : store().loadCustomerPayments())
      if (held.paymentId == id) return held;
    return CustomerPayment();
  };
  runTask(state->customerPaymentOperations.addCustomerPayment(payment("owners", "c1", 10)));
  CustomerPayment edited = payment("owners", "c1", 15);
  runTask(state->customerPaymentOperations.addCustomerPayment(edited));
  ASSERT_EQ(state->customerPayments.size(), 1);
  // The edit from 10 to 15 replaces the amount; had it been added as a second payment, the balance
  // would be -25.
  EXPECT_DOUBLE_EQ(state->customerPaymentOperations.customerBalance(QStringLiteral("c1")), -15);

  runTask(state->customerPaymentOperations.addCustomerPayment(payment("mine", "c1", 30)));
  state->customerPayments[1].createdByUserId = QStringLiteral("staff-1");
  session.becomeStaff(QStringLiteral("staff-1"));
  // The payment "owners" was not created by staff-1, so saving over it must throw. Its amount
  // stays at 15, which the final balance depends on.
  EXPECT_THROW(runTask(state->customerPaymentOperations.addCustomerPayment(payment("owners", "c1", 1))),
               ReviewOwnershipException);
  // Two edits in a row show that the second does not take a new snapshot: the payment goes 30, 45,
  // 50, and the revert below must return to 30, not 45.
  for (const double amount : {45.0, 50.0}) {
    CustomerPayment mine = payment("mine", "c1", amount);
    // A second changed field shows that the revert restores the payment as a whole and not just
    // its amount.
    mine.method = QStringLiteral("Meezan Bank");
    runTask(state->customerPaymentOperations.addCustomerPayment(mine));
  }
  ASSERT_EQ(state->customerPayments.size(), 2) << "an edit must not add a payment";
  const CustomerPayment pending = storedPayment(QStringLiteral("mine"));
  ASSERT_EQ(pending.paymentId, "mine");
  // Status 2 marks a pending edit, as distinct from 1, a pending deletion.
  EXPECT_EQ(pending.reviewStatus, 2);
  EXPECT_EQ(pending.pendingByUserId, "staff-1");
  EXPECT_EQ(pending.createdByUserId, "staff-1") << "the edit keeps who created the payment";
  EXPECT_DOUBLE_EQ(pending.amount, 50);
  EXPECT_FALSE(pending.deleted);
  ASSERT_TRUE(pending.preEditSnapshotJson);

  session.staff.reset();
  session.signedIn = kOwner;
  runTask(state->customerPaymentOperations.revertCustomerPaymentEdit(QStringLiteral("mine")));
  const CustomerPayment reverted = storedPayment(QStringLiteral("mine"));
  EXPECT_DOUBLE_EQ(reverted.amount, 30) << "the revert puts back the payment as it was before the first edit";
  EXPECT_EQ(reverted.method, "Cash");
  EXPECT_EQ(reverted.reviewStatus, 0);
  EXPECT_FALSE(reverted.preEditSnapshotJson);
  // The owner's 15 and the reverted 30 together, so the balance follows the revert too.
  EXPECT_DOUBLE_EQ(state->customerPaymentOperations.customerBalance(QStringLiteral("c1")), -45);
}

// The balances a customer list keeps between writes, asked for every customer after each step of a
// table of writes, equal the balances summed afresh from the held lists: a write takes away what
// it moved and nothing else is left standing.
TEST_F(PaymentTest, keptBalancesEqualBalancesSummedAfreshAfterEveryWrite) {
  // c2 of the fixture is pending delete from the start.
  storeCustomer("c3", "Hamid");
  storeCustomer("c4", "Nadia");
  load();
  // The fourth argument makes it a credit line. It is marked as non-inventory because this test
  // stores no batch the sale could draw on.
  const auto credit = [](const QString& id, const QString& customerId, double rate) {
    SaleLine delivery = line(QStringLiteral("Delivery"), 1, rate, true);
    delivery.nonInventory = true;
    return sale(id, {delivery}, customerId);
  };
  const auto setReview = [this](const QString& customerId, int reviewStatus) {
    // As a customer's review request and its restore change it: the parties' counter moves.
    for (Customer& customer : state->customers)
      if (customer.customerId == customerId) customer.reviewStatus = reviewStatus;
    // The loop changes the held records in place, so this call is what announces the change to
    // whoever keeps balances.
    state->notifyPartyListChanged();
  };
  // The steps build on each other, so their order matters. For c1 the balance goes 100, 105, 155
  // and, once s1 moves to c3, 5; c3 then stands at 150, 110 after its payment and 119 after its
  // sale. For c4 it is 70, 0 while deletion is pending, 70 again and 0 once the sale is deleted.
  const struct {
    const char* step;
    std::function<void()> write;
  } steps[] = {
      {"a credit sale for c1", [&] { save(credit("s1", "c1", 100)); }},
      {"a credit sale for c4", [&] { save(credit("s2", "c4", 70)); }},
      {"a walk-in credit sale", [&] { save(credit("s3", "RETAIL", 20)); }},
      {"a second sale for c1", [&] { save(credit("s4", "c1", 5)); }},
      {"the first sale edited", [&] { save(credit("s1", "c1", 150)); }},
      {"the first sale moved to c3", [&] { save(credit("s1", "c3", 150)); }},
      {"a payment from c3",
       [&] { runTask(state->customerPaymentOperations.addCustomerPayment(payment("p1", "c3", 40))); }},
      {"a sale for c3 after the payment", [&] { save(credit("s5", "c3", 9)); }},
      {"c4 asked to be deleted", [&] { setReview(QStringLiteral("c4"), 1); }},
      {"c4 restored", [&] { setReview(QStringLiteral("c4"), 0); }},
      {"c4's sale deleted", [&] { runTask(state->saleOperations.deleteSale(QStringLiteral("s2"))); }},
  };
  const QStringList ids{QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3"), QStringLiteral("c4"),
                        QStringLiteral("RETAIL")};
  for (const auto& [step, write] : steps) {
    // The answers are thrown away on purpose. Asking before the write makes sure there are kept
    // balances that the write could leave stale; otherwise the first question might come after it
    // and prove nothing.
    for (const QString& id : ids) state->customerPaymentOperations.customerBalance(id);
    write();
    const AppState& held = *state;
    // Built anew in each round, so it carries nothing over from earlier steps and can serve as the
    // reference.
    const CustomerBalances afresh(held.sales, held.customerPayments, held.customers);
    for (const QString& id : ids)
      EXPECT_DOUBLE_EQ(state->customerPaymentOperations.customerBalance(id), afresh.of(id))
          << step << ", " << id.toStdString();
  }
}

}  // namespace
