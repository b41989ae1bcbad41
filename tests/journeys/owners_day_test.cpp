// The owner's day through the real screens, with the application as a process of its own against
// the local backend: sign in; a party and a purchase of three items into inventory; two of them
// sold to a new wholesale customer on credit with a partial cash payment; a retail quick sale; an
// expense linked to the purchase; today's attendance of a new employee; the ledger's PDF and a
// receipt image. After every step the home figures, the stock, the balances and the ledger agree
// with the values worked out by hand below. Each step's picture is in <build>/storyboards/owners-day.

#include "journey_fixture.h"
#include "owner_day_fields.h"

#include <QFile>

namespace {

class OwnersDay : public JourneyTest {
protected:
  void SetUp() override {
    JourneyTest::SetUp();
    startDevice(QStringLiteral("owners-day"));
  }
};

// The books worked out by hand, step by step, from the day's amounts (owner_day_fields.h). Items
// are valued at their price, the sale price the purchase row gave them.
//   after the purchase:   inventory 10 x 70 + 20 x 40 + 5 x 260 = 700 + 800 + 1300  = 2800
//   after the wholesale:  inventory 6 x 70 + 10 x 40 + 5 x 260 = 420 + 400 + 1300   = 2120
//   after the quick sale: sales 680 + 260 = 940; inventory 420 + 400 + 4 x 260       = 1860
//   the expense:          Freight 150, linked to the Rice row: expenses 150
//   profit:               940 - 2100 - 150 = -1310, a loss
// The ledger counts what came into stock at its cost, a linked expense with it, against the sales:
//   items in:  10 + 20 + 5 = 35 units for 2100; with the Freight linked to Rice, 2250
//   sales out: 4 + 10 = 14 units for 680 (two movements); with the Tea, 15 units for 940 (three)
//   profit:    680 - 2100 = -1420; 940 - 2100 = -1160; 940 - 2250 = -1310
TEST_F(OwnersDay, EveryStepAgreesWithTheBooksWorkedOutByHand) {
  QJsonObject figures = step(signIn());
  expectJourneyStock(figures, {});
  expectJourneyHome(figures, {{"Total Purchase", "0.00"}, {"Total Sales", "0.00"}, {"Inventory Value", "0.00"}});
  expectJourneyLedger(figures, {"Items | 0.00 | +0.0 | 0 Items", "Profit | +0.00", "Sale | 0.00 | -0.0 | 0 Sale"});

  figures = step(ownerDayAddParty(QStringLiteral("Noor Traders")));
  expectJourneyBalances(figures, "parties", {{"Noor Traders", 0}});

  figures = step(ownerDayPurchase(QStringLiteral("Noor Traders")));
  expectJourneyStock(figures, {{"Rice", 10}, {"Sugar", 20}, {"Tea", 5}});
  expectJourneyBalances(figures, "parties", {{"Noor Traders", kOwnerDayPurchase}});
  expectJourneyHome(figures, {{"Total Purchase", "2,100.00"},
                              {"Party Pending", "2,100.00"},
                              {"Total Sales", "0.00"},
                              {"Inventory Value", "2,800.00"}});
  expectJourneyLedger(figures, {"Items | 2100.00 | +35.0 | 3 Items", "Profit | -2100.00", "Sale | 0.00 | -0.0 | 0 Sale"});

  const QJsonObject sold = answerOn(*device_, ownerDayWholesaleSale(QStringLiteral("Ali Traders")));
  ASSERT_TRUE(journeyDone(sold));
  expectJourneyNewSaleNumberedLast(sold);
  figures = sold.value(QStringLiteral("figures")).toObject();
  expectJourneyStock(figures, {{"Rice", 6}, {"Sugar", 10}, {"Tea", 5}});
  expectJourneyBalances(figures, "customers", {{"Ali Traders", kOwnerDayOwedByCustomer}});
  expectJourneyHome(figures, {{"Total Sales", "680.00"}, {"Customer Pending", "380.00"}, {"Inventory Value", "2,120.00"}});
  expectJourneyLedger(figures, {"Items | 2100.00 | +35.0 | 3 Items", "Profit | -1420.00", "Sale | 680.00 | -14.0 | 2 Sale"});

  figures = step(ownerDayQuickSale());
  expectJourneyStock(figures, {{"Rice", 6}, {"Sugar", 10}, {"Tea", 4}});
  expectJourneyBalances(figures, "customers", {{"Ali Traders", kOwnerDayOwedByCustomer}});
  expectJourneyHome(figures, {{"Total Sales", "940.00"}, {"Customer Pending", "380.00"}, {"Inventory Value", "1,860.00"}});
  expectJourneyLedger(figures, {"Items | 2100.00 | +35.0 | 3 Items", "Profit | -1160.00", "Sale | 940.00 | -15.0 | 3 Sale"});

  figures = step({{QStringLiteral("step"), QStringLiteral("expense")},
                  {QStringLiteral("name"), QStringLiteral("Freight")},
                  {QStringLiteral("value"), QStringLiteral("150")},
                  {QStringLiteral("party"), QStringLiteral("Noor Traders")},
                  {QStringLiteral("product"), QStringLiteral("Rice")}});
  expectJourneyHome(figures, {{"Total Purchase", "2,100.00"},
                              {"Total Sales", "940.00"},
                              {"Party Pending", "2,100.00"},
                              {"Customer Pending", "380.00"},
                              {"Total Expenses", "150.00"},
                              {"Inventory Value", "1,860.00"},
                              {"Salaries Paid", "0.00"},
                              {"profit", "Net Loss 1,310.00"}});
  expectJourneyBalances(figures, "parties", {{"Noor Traders", kOwnerDayPurchase}});
  const QStringList dayEnd{"Items | 2250.00 | +35.0 | 3 Items", "Profit | -1310.00", "Sale | 940.00 | -15.0 | 3 Sale"};
  expectJourneyLedger(figures, dayEnd);

  figures = step({{QStringLiteral("step"), QStringLiteral("attendance")},
                  {QStringLiteral("employee"), QStringLiteral("Sara Ahmed")},
                  {QStringLiteral("phone"), QStringLiteral("0333 1112223")},
                  {QStringLiteral("salary"), QStringLiteral("15000")}});
  expectJourneyHome(figures, {{"Salaries Paid", "0.00"}, {"profit", "Net Loss 1,310.00"}});

  const QString pdf = folder_.filePath(QStringLiteral("ledger.pdf"));
  figures = step({{QStringLiteral("step"), QStringLiteral("ledgerPdf")}, {QStringLiteral("path"), pdf}});
  const QString receipt = folder_.filePath(QStringLiteral("receipt.jpg"));
  figures = step({{QStringLiteral("step"), QStringLiteral("saleReceipt")},
                  {QStringLiteral("customer"), QStringLiteral("Ali Traders")},
                  {QStringLiteral("path"), receipt}});
  QFile pdfFile(pdf);
  ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdfFile.read(5).startsWith("%PDF-"));
  QFile receiptFile(receipt);
  ASSERT_TRUE(receiptFile.open(QIODevice::ReadOnly));
  EXPECT_TRUE(receiptFile.read(3).startsWith("\xFF\xD8\xFF")) << "a JPEG";
  expectJourneyStock(figures, {{"Rice", 6}, {"Sugar", 10}, {"Tea", 4}});
  expectJourneyBalances(figures, "customers", {{"Ali Traders", kOwnerDayOwedByCustomer}});
  expectJourneyBalances(figures, "parties", {{"Noor Traders", kOwnerDayPurchase}});
  expectJourneyLedger(figures, dayEnd);

  // The day reaches the backend: the sync leaves nothing to send.
  figures = step({{QStringLiteral("step"), QStringLiteral("sync")}});
  EXPECT_EQ(figures.value(QStringLiteral("outbox")).toInt(-1), 0);
}

}  // namespace
