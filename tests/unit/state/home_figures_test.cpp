/*
 * Checks the figures HomeFigures builds for a period key against a small set of records whose
 * totals can be worked out by hand. The fixture fixes the clock, fills one shared set of lists
 * with counted and excluded records, and reads them through two HomeFigures objects, one of them
 * given change counters. The first test compares both over several periods, and the second changes
 * the lists and then the clock to see when kept figures are made again. Amounts in the fixture
 * feed several expected sums at once, so changing one means working out the snapshots again.
 */
#include "state/home_figures.h"

#include <gtest/gtest.h>

namespace {

// Today is Wednesday 2026-03-18; the lists hold one case of each rule, dated today or last month.
class HomeFiguresTest : public ::testing::Test {
protected:
  void SetUp() override {
    Clock::setFixed(DateTime::local(2026, 3, 18, 12));
    addParty("p1", 0, false);
    addParty("p2", 1, false);  // pending delete: still active
    addParty("p3", 0, true);

    // Stays out of both the purchase total and the party balance: counted, it would make them 1230
    // and 425 instead of 230 and 125.
    PurchaseLine deletedLine = purchaseLine(1, 1000, 700, today);
    deletedLine.deleted = true;
    addPurchase("p1", 0, {purchaseLine(2, 100, 50, today), deletedLine});
    // Counts in the purchase total, 200 + 30 = 230, but not in what is owed to parties, which
    // stays 200 - 50 - 20 - 5 = 125.
    addPurchase("p1", 1, {purchaseLine(1, 30, 0, today)});   // pending delete
    addPurchase("p3", 0, {purchaseLine(1, 500, 0, today)});  // a deleted party's
    // The purchase itself is dated today and only its line last month, so last month's 40 bought
    // and 40 - 10 = 30 owed show that the line's date decides.
    addPurchase("p1", 0, {purchaseLine(1, 40, 10, lastMonth)});
    addPartyPayment("p1", 20, 0, false);
    addPartyPayment("p2", 5, 0, false);
    addPartyPayment("p1", 1000, 1, false);  // pending delete
    addPartyPayment("p1", 3000, 0, true);

    // The loan comes to 2 × 50 plus 10% = 110, and the 30 paid on the sale itself lowers the
    // customers' balance just as a separate customer payment does.
    Sale credit = sale(" c1 ", 0, {saleLine(2, 50, 10, true, today)});
    credit.payments = {customerPayment("c1", 30, today)};
    lists.sales << credit;
    // The reverse of the pending-delete purchase: its 100 is left out of the sales total, yet
    // stays in the customers' balance, 110 + 100 - 30 - 500 = -320.
    lists.sales << sale("c1", 1, {saleLine(1, 100, 0, true, today)});   // pending delete
    lists.sales << sale("  ", 0, {saleLine(1, 1000, 0, true, today)});  // no customer
    Sale deleted = sale("c1", 0, {saleLine(1, 2000, 0, true, today)});
    deleted.deleted = true;
    lists.sales << deleted;
    lists.sales << sale("c3", 0, {saleLine(1, 60, 0, false, lastMonth)});
    lists.customerPayments << customerPayment("c2", 500, today);  // paid more than owed
    // A blank customer id keeps this payment out of the balance, which would otherwise be -397.
    lists.customerPayments << customerPayment(" ", 77, today);

    ExpenseLine deletedExpense = expenseLine(99, today);
    deletedExpense.deleted = true;
    // Both dates matter here: the 7 is missing from this week because of its line's date, and from
    // last month because the expense holding it is dated today. Only all time has it, 15 + 7 = 22.
    // The line without a value adds nothing.
    lists.factoryExpenses << FactoryExpense::create(
        today, {expenseLine(15, today), deletedExpense, expenseLine(std::nullopt, today), expenseLine(7, lastMonth)});
    FactoryExpense pending = FactoryExpense::create(today, {expenseLine(1000, today)});
    pending.reviewStatus = 1;
    lists.factoryExpenses << pending;

    // Worth 10 × 2 = 20, the whole expected inventory, as the deleted item's 25 is not counted.
    lists.items << Item::create(QStringLiteral("General"), QStringLiteral("Rice"), 10, 2);
    Item gone = Item::create(QStringLiteral("General"), QStringLiteral("Salt"), 5, 5);
    gone.deleted = true;
    lists.items << gone;
  }
  // The fixed time is set through static calls and would otherwise outlast the test.
  void TearDown() override { Clock::reset(); }

  void addParty(const char* id, int reviewStatus, bool deleted) {
    Party party = Party::create(QStringLiteral("Party"), QString(), QString::fromLatin1(id));
    party.reviewStatus = reviewStatus;
    party.deleted = deleted;
    lists.parties << party;
  }
  static PurchaseLine purchaseLine(double quantity, double price, double paid, const DateTime& at) {
    PurchaseLine line = PurchaseLine::create();
    line.quantity = quantity;
    line.price = price;
    line.paidAmount = paid;
    line.dateTime = at;
    return line;
  }
  void addPurchase(const char* partyId, int reviewStatus, QList<PurchaseLine> lines) {
    Purchase purchase =
        Purchase::create(1, today, QStringLiteral("Party"), QString::fromLatin1(partyId), std::move(lines));
    purchase.reviewStatus = reviewStatus;
    lists.purchases << purchase;
  }
  // Payments are dated today, so last month's party balance has none to subtract.
  void addPartyPayment(const char* partyId, double amount, int reviewStatus, bool deleted) {
    Payment payment = Payment::create(1, today, QStringLiteral("Party"), QString::fromLatin1(partyId), QString(),
                                      amount, PaymentType::cash, std::nullopt, std::nullopt);
    payment.reviewStatus = reviewStatus;
    payment.deleted = deleted;
    lists.payments << payment;
  }
  // The loan flag decides whether a line enters the customers' balance: the 60 sold to c3 without
  // it raises last month's sales and leaves that balance at 0.
  static SaleLine saleLine(double quantity, double rate, double taxPercentage, bool loan, const DateTime& at) {
    SaleLine line = SaleLine::create();
    line.quantity = quantity;
    line.rate = rate;
    line.taxPercentage = taxPercentage;
    line.isLoan = loan;
    line.dateTime = at;
    return line;
  }
  static Sale sale(const char* customerId, int reviewStatus, QList<SaleLine> lines) {
    Sale s = Sale::create();
    s.customerId = QString::fromLatin1(customerId);
    s.reviewStatus = reviewStatus;
    s.lines = std::move(lines);
    return s;
  }
  static CustomerPayment customerPayment(const char* customerId, double amount, const DateTime& at) {
    CustomerPayment payment = CustomerPayment::create();
    payment.customerId = QString::fromLatin1(customerId);
    payment.amount = amount;
    payment.date = at;
    return payment;
  }
  static ExpenseLine expenseLine(std::optional<double> value, const DateTime& at) {
    ExpenseLine line = ExpenseLine::create(QStringLiteral("Freight"), value);
    line.dateTime = at;
    return line;
  }

  const DateTime today = DateTime::local(2026, 3, 18, 9);
  const DateTime lastMonth = DateTime::local(2026, 2, 10, 9);
  // Declared ahead of the two HomeFigures, which are built from it; members are initialised in
  // declaration order, and the same holds for the counters.
  BusinessLists lists;
  HomeFigures figures{lists};
  // The state's own kind, which keeps its last figures until a change counter moves.
  ChangeCounters counters;
  HomeFigures keptFigures{lists, &counters};
};

TEST_F(HomeFiguresTest, FiguresOfAPeriodAndOfAllTime) {
  // Purchases: 2 × 100 and the pending-delete 30. Parties: 200 charged less 50 paid on the line
  // and the payments 20 and 5. Sales: 2 × 50 with 10% tax. Customers: loans 110 and the
  // pending-delete 100, less 30 and the overpayment 500.
  const OverviewSnapshot thisWeek{.totalPurchase = 230,
                                  .totalSales = 110,
                                  .pendingParty = 125,
                                  .pendingCustomer = -320,
                                  .totalExpenses = 15,
                                  .totalInventoryValue = 20};
  const OverviewSnapshot allTime{.totalPurchase = 270,
                                 .totalSales = 170,
                                 .pendingParty = 155,
                                 .pendingCustomer = -320,
                                 .totalExpenses = 22,
                                 .totalInventoryValue = 20};
  // An unknown key gives the all-time figures, and the inventory value is 20 whatever the period,
  // since stock is not counted by date.
  struct Case {
    const char* key;
    OverviewSnapshot expected;
  } cases[] = {
      {"today", thisWeek},
      {"this_week", thisWeek},
      {"last_month",
       {.totalPurchase = 40,
        .totalSales = 60,
        .pendingParty = 30,
        .pendingCustomer = 0,
        .totalExpenses = 0,
        .totalInventoryValue = 20}},
      {"all_time", allTime},
      {"no such key", allTime},
  };
  // The keeping figures are asked every period in turn, twice: a kept period never answers another.
  for (HomeFigures* asked : {&figures, &keptFigures, &keptFigures}) {
    for (const Case& c : cases) {
      const OverviewSnapshot snapshot = asked->buildOverviewSnapshot(QString::fromLatin1(c.key));
      EXPECT_DOUBLE_EQ(snapshot.totalPurchase, c.expected.totalPurchase) << c.key;
      EXPECT_DOUBLE_EQ(snapshot.totalSales, c.expected.totalSales) << c.key;
      EXPECT_DOUBLE_EQ(snapshot.pendingParty, c.expected.pendingParty) << c.key;
      EXPECT_DOUBLE_EQ(snapshot.pendingCustomer, c.expected.pendingCustomer) << c.key;
      EXPECT_DOUBLE_EQ(snapshot.totalExpenses, c.expected.totalExpenses) << c.key;
      EXPECT_DOUBLE_EQ(snapshot.totalInventoryValue, c.expected.totalInventoryValue) << c.key;
    }
  }
  EXPECT_EQ(figures.activePartyIdSet(), (QSet<QString>{"p1", "p2"}));
}

// Starts from figures already kept, so each later read shows whether they were made again.
TEST_F(HomeFiguresTest, KeptFiguresFollowAWriteOfAnyKindAndTheNextDay) {
  using Counter = ChangeCounter ChangeCounters::*;
  const Counter everyCounter[] = {&ChangeCounters::partiesVersion,   &ChangeCounters::itemsVersion,
                                  &ChangeCounters::expensesVersion,  &ChangeCounters::employeesVersion,
                                  &ChangeCounters::customersVersion, &ChangeCounters::purchasesVersion,
                                  &ChangeCounters::salesVersion,     &ChangeCounters::customerItemPricesVersion};
  double inventory = keptFigures.buildOverviewSnapshot(QStringLiteral("all_time")).totalInventoryValue;
  // Each pass adds an item worth 1 × 3 and raises a single counter, so the inventory goes 20, 23,
  // 26 and up to 44. The item is added even when the counter belongs to another kind of record,
  // which proves that each of the counters alone renews the kept figures.
  for (const Counter counter : everyCounter) {
    lists.items << Item::create(QStringLiteral("General"), QStringLiteral("Oil"), 1, 3);
    inventory += 3;
    ChangeCounters::raise(counters.*counter);
    EXPECT_DOUBLE_EQ(keptFigures.buildOverviewSnapshot(QStringLiteral("all_time")).totalInventoryValue, inventory);
  }

  EXPECT_DOUBLE_EQ(keptFigures.buildOverviewSnapshot(QStringLiteral("today")).totalSales, 110);
  // Half an hour past midnight, with no counter raised: only the change of day can turn the kept
  // 110 into 0.
  Clock::setFixed(DateTime::local(2026, 3, 19, 0, 30));
  EXPECT_DOUBLE_EQ(keptFigures.buildOverviewSnapshot(QStringLiteral("today")).totalSales, 0)
      << "yesterday's sales are not today's, though nothing was written";
}

// The fixture's lists are still filled before this test, so it builds its own HomeFigures over
// separate, empty lists and without counters.
TEST_F(HomeFiguresTest, NoRecordsNoFigures) {
  const BusinessLists empty;
  const OverviewSnapshot snapshot = HomeFigures(empty).buildOverviewSnapshot(QStringLiteral("all_time"));
  EXPECT_EQ(snapshot.totalPurchase + snapshot.totalSales + snapshot.pendingParty + snapshot.pendingCustomer +
                snapshot.totalExpenses + snapshot.totalInventoryValue,
            0);
}

}  // namespace
