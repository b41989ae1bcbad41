// Home's figures as the start-up hands them over (summed on the load's worker, before the lists
// are held) against a fresh pass over the lists held, for every period: at the start, whether or
// not the start repaired a batch, and after writes.

#include "unit/state/sales_fixture.h"

#include "state/home_figures.h"

#include <gtest/gtest.h>

namespace {

const char* const kPeriods[] = {"all_time",   "today",      "this_week", "last_week",
                                "this_month", "last_month", "this_year"};

struct ShopCase {
  const char* shop;
  double riceRemaining;
};

class StartUpFiguresTest : public SalesTest, public ::testing::WithParamInterface<ShopCase> {
protected:
  void SetUp() override {
    SalesTest::SetUp();
    Clock::setFixed(DateTime::local(2026, 3, 18, 12));
  }
  void TearDown() override {
    Clock::reset();
    SalesTest::TearDown();
  }

  static SaleLine lineOn(int day, double quantity, double rate, bool loan, double tax = 0) {
    SaleLine l = line(QStringLiteral("Rice"), quantity, rate, loan, tax);
    l.dateTime = DateTime::local(2026, 3, day, 10);
    return l;
  }

  // A small shop of several days: sales with loans, tax, a return, an edited line, a deleted
  // line, a deleted sale and one pending delete; a party's purchase and payments; customer
  // payments; an expense sheet. `riceRemaining` is the batch's remainder and the item's quantity
  // as stored; nothing stored took from the batch, so 10 agrees with the sales.
  void storeShop(double riceRemaining) {
    storeItem(QStringLiteral("item-rice"), QStringLiteral("Rice"), riceRemaining);
    StockBatch rice = batch(QStringLiteral("b-rice"), QStringLiteral("Rice"), 10, 30, 1);
    rice.remainingQuantity = riceRemaining;
    storeBatches({rice});
    storeParty(kOwner, QStringLiteral("p1"));
    store().setScope(kOwner);
    storeCustomer(QStringLiteral("c1"), QStringLiteral("Ali"));
    storeCustomer(QStringLiteral("c2"), QStringLiteral("Bilal"));

    QList<SaleLine> edited = {lineOn(16, 2, 55.5, true, 17), lineOn(17, 1, 12.25, false)};
    edited[1].quantity = 3;  // changed after it was first saved
    SaleLine gone = lineOn(17, 9, 99, true);
    gone.deleted = true;
    edited << gone;
    Sale deletedSale = sale(QStringLiteral("s-gone"), {lineOn(18, 4, 70, true)}, QStringLiteral("c1"));
    deletedSale.deleted = true;
    Sale pending = sale(QStringLiteral("s-pending"), {lineOn(9, 1, 300, true)}, QStringLiteral("c2"));
    pending.reviewStatus = 1;
    Sale withPayment = sale(QStringLiteral("s-paid"), {lineOn(18, 1, 45, true, 5)}, QStringLiteral("c1"));
    CustomerPayment paid = CustomerPayment::create();
    paid.customerId = QStringLiteral("c1");
    paid.amount = 20.1;
    paid.date = DateTime::local(2026, 3, 18, 11);
    withPayment.payments = {paid};
    QList<Sale> sales = {sale(QStringLiteral("s-edited"), edited, QStringLiteral("c1")),
                         sale(QStringLiteral("s-return"), {lineOn(18, -1, 55.5, false)}, QStringLiteral("c1")),
                         sale(QStringLiteral("s-old"), {lineOn(2, 5, 40, true)}, QStringLiteral("c2")),
                         deletedSale,
                         pending,
                         withPayment};
    store().bulkUpsert(sales);

    CustomerPaymentEntry received = CustomerPaymentEntry::create();
    received.customerId = QStringLiteral("c2");
    received.amount = 33.3;
    received.date = DateTime::local(2026, 3, 11, 9);
    QList<CustomerPaymentEntry> entries = {received};
    store().bulkUpsert(entries);

    PurchaseLine bought = PurchaseLine::create();
    bought.quantity = 10;
    bought.price = 30;
    bought.paidAmount = 100;
    bought.dateTime = DateTime::local(2026, 3, 1, 8);
    QList<Purchase> purchases = {Purchase::create(1, bought.dateTime, QStringLiteral("Party p1"),
                                                  QStringLiteral("p1"), {bought})};
    store().bulkUpsert(purchases);
    QList<Payment> payments = {Payment::create(1, DateTime::local(2026, 3, 17, 9), QStringLiteral("Party p1"),
                                               QStringLiteral("p1"), QString(), 75.5, PaymentType::cash,
                                               std::nullopt, std::nullopt)};
    store().bulkUpsert(payments);

    ExpenseLine freight = ExpenseLine::create(QStringLiteral("Freight"), 12.5);
    freight.dateTime = DateTime::local(2026, 3, 18, 9);
    QList<FactoryExpense> expenses = {FactoryExpense::create(freight.dateTime, {freight})};
    store().bulkUpsert(expenses);
  }

  // Every period's figures as home is given them, the kept all-time ones first, equal to the
  // last digit to a pass of their own over the lists held.
  void expectEveryPeriodAsAFreshPass(const char* when) {
    for (const char* period : kPeriods) {
      const QString key = QString::fromLatin1(period);
      const OverviewSnapshot given = state->homeFigures.buildOverviewSnapshot(key);
      const OverviewSnapshot fresh = HomeFigures(*state).buildOverviewSnapshot(key);
      EXPECT_EQ(given.totalPurchase, fresh.totalPurchase) << when << ", " << period;
      EXPECT_EQ(given.totalSales, fresh.totalSales) << when << ", " << period;
      EXPECT_EQ(given.pendingParty, fresh.pendingParty) << when << ", " << period;
      EXPECT_EQ(given.pendingCustomer, fresh.pendingCustomer) << when << ", " << period;
      EXPECT_EQ(given.totalExpenses, fresh.totalExpenses) << when << ", " << period;
      EXPECT_EQ(given.totalInventoryValue, fresh.totalInventoryValue) << when << ", " << period;
    }
  }
};

TEST_P(StartUpFiguresTest, FiguresHandedOverByTheStartEqualAFreshPass) {
  storeShop(GetParam().riceRemaining);
  load();
  ASSERT_DOUBLE_EQ(itemQuantity(QStringLiteral("item-rice")), 10);
  expectEveryPeriodAsAFreshPass("at the start");

  save(sale(QStringLiteral("s-new"), {lineOn(18, 2, 61, true)}, QStringLiteral("c2")));
  runTask(state->saleOperations.deleteSale(QStringLiteral("s-old")));
  expectEveryPeriodAsAFreshPass("after a sale saved and one deleted");
}

INSTANTIATE_TEST_SUITE_P(Shops, StartUpFiguresTest,
                         ::testing::Values(ShopCase{"healthy", 10},
                                           // The start repairs the batch, and the item's quantity moves.
                                           ShopCase{"batch_to_repair", 4}),
                         [](const ::testing::TestParamInfo<ShopCase>& info) { return info.param.shop; });

}  // namespace
