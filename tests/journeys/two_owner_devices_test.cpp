// The owner on two computers signed in to the same account, each the application as a process on
// its own data folder against the local backend, through the real screens. One account writes
// from one device at a time: computer A holds the account's slot, buys the stock and syncs;
// computer B signs in read-only and pulls the books. A's line goes down and its clock runs an hour
// behind while it sells a day's sales; back online, its first sync is cut part-way, after its
// stock went out but before its answer came back, and a later one completes. A signs out; B
// reclaims the slot, pulls, and sells the same items; A signs in again, read-only now, and pulls.
// Nothing is lost: the stock and the balances worked out by hand below are what both computers
// show and what the backend holds. The pictures of both computers make one storyboard,
// <build>/storyboards/two-owner-devices.

#include "journey_fixture.h"
#include "owner_day_fields.h"

namespace {

constexpr qint64 kHourBehind = -3600;

class TwoOwnerDevices : public JourneyTest {
protected:
  void SetUp() override {
    JourneyTest::SetUp();
    ASSERT_TRUE(secondFolder_.isValid());
    JourneyDeviceSettings first = deviceSettings(folder_.path(), kJourney);
    first.clockOffsetSeconds = kHourBehind;
    first.throughProxy = true;
    startDevice(first);
  }

  void startSecondDevice() {
    second_ = std::make_unique<JourneyProcess>(deviceSettings(secondFolder_.path(), kJourney));
    ASSERT_EQ(second_->start().toStdString(), "");
  }

  // A credit sale to a new customer; the form numbers the new sale after the saved one.
  QJsonObject sellWholesale(JourneyProcess& device, QJsonObject sale) {
    const QJsonObject answer = answerOn(device, std::move(sale));
    EXPECT_TRUE(journeyDone(answer));
    expectJourneyNewSaleNumberedLast(answer);
    return answer.value(QStringLiteral("figures")).toObject();
  }

  static inline const QString kJourney = QStringLiteral("two-owner-devices");
  QTemporaryDir secondFolder_;
  std::unique_ptr<JourneyProcess> second_;
};

QJsonObject named(const char* step) { return {{QStringLiteral("step"), QLatin1String(step)}}; }

QJsonObject line(const char* state, const char* droppedAt = "") {
  return {{QStringLiteral("step"), QStringLiteral("network")},
          {QStringLiteral("line"), QLatin1String(state)},
          {QStringLiteral("at"), QLatin1String(droppedAt)}};
}

std::string slotOf(const QJsonObject& figures) { return figures.value(QStringLiteral("slot")).toString().toStdString(); }

// B's sale: Rice 2 x 70 + Sugar 5 x 40 = 340 on credit, 100 of it paid in cash.
QJsonObject secondDaySale() {
  QJsonObject sale = ownerDayWholesaleSale(QStringLiteral("Hamid Store"));
  sale.insert(QStringLiteral("rows"), QJsonArray{ownerDaySaleRow("Rice", "2", "70"), ownerDaySaleRow("Sugar", "5", "40")});
  sale.insert(QStringLiteral("paid"), QStringLiteral("100"));
  return sale;
}
constexpr double kSecondDayOwed = 2 * 70 + 5 * 40 - 100;

// Per item, what the backend's item row holds and what its live batches have left.
QJsonObject backendStock(const QJsonArray& items, const QJsonArray& batches) {
  QJsonObject stock;
  for (const QJsonValue& row : items) {
    const QString name = row[QStringLiteral("name")].toString();
    double left = 0;
    for (const QJsonValue& batch : batches)
      if (batch[QStringLiteral("product_name")].toString() == name) left += batch[QStringLiteral("remaining_quantity")].toDouble();
    stock.insert(name, QJsonObject{{QStringLiteral("item"), row[QStringLiteral("quantity")].toDouble()},
                                   {QStringLiteral("batches"), left}});
  }
  return stock;
}

// Per customer, as the books count it: the credit lines of the live sales, less the payments made
// with them and on their own.
QJsonObject backendCustomerBalances(const QJsonArray& customers, const QJsonArray& sales, const QJsonArray& payments) {
  QJsonObject balances;
  for (const QJsonValue& customer : customers) {
    const QString id = customer[QStringLiteral("customer_id")].toString();
    double owed = 0;
    for (const QJsonValue& sale : sales) {
      if (sale[QStringLiteral("customer_id")].toString() != id) continue;
      for (const QJsonValue& row : sale[QStringLiteral("lines")].toArray())
        if (row[QStringLiteral("is_loan")].toBool() && !row[QStringLiteral("deleted")].toBool())
          owed += row[QStringLiteral("quantity")].toDouble() * row[QStringLiteral("rate")].toDouble();
      for (const QJsonValue& paid : sale[QStringLiteral("payments")].toArray())
        if (!paid[QStringLiteral("deleted")].toBool()) owed -= paid[QStringLiteral("amount")].toDouble();
    }
    for (const QJsonValue& payment : payments)
      if (payment[QStringLiteral("customer_id")].toString() == id) owed -= payment[QStringLiteral("amount")].toDouble();
    balances.insert(customer[QStringLiteral("name")].toString(), owed);
  }
  return balances;
}

// The books worked out by hand. A buys Rice 10, Sugar 20, Tea 5 from Noor Traders on credit (2100
// owed, owner_day_fields.h). Offline, A sells Rice 4 and Sugar 10 to Ali Traders (680 on credit,
// 300 paid: 380 owed) and one Tea to a walk-in customer: Rice 6, Sugar 10, Tea 4. B, holding the
// slot after A let it go, sells Rice 2 and Sugar 5 to Hamid Store (340 on credit, 100 paid: 240
// owed) and one more Tea:
//   Rice 10 - 4 - 2 = 4, Sugar 20 - 10 - 5 = 5, Tea 5 - 1 - 1 = 3;
//   Ali Traders 380, Hamid Store 240, Noor Traders 2100; four sales, two of them walk-in.
TEST_F(TwoOwnerDevices, ADayOfflineWithTheClockAnHourOffAndACutSyncLosesNothingOnEitherDevice) {
  QJsonObject figures = step(signIn());
  EXPECT_EQ(slotOf(figures), "DeviceSlotActive");
  step(ownerDayAddParty(QStringLiteral("Noor Traders")));
  step(ownerDayPurchase(QStringLiteral("Noor Traders")));
  step(named("sync"));

  // B finds the slot held by A: it may read the books, not write them.
  startSecondDevice();
  figures = stepOn(*second_, signIn());
  EXPECT_EQ(slotOf(figures), "DeviceSlotTaken");
  figures = stepOn(*second_, named("sync"));
  expectJourneyStock(figures, {{"Rice", 10}, {"Sugar", 20}, {"Tea", 5}});
  expectJourneyBalances(figures, "parties", {{"Noor Traders", kOwnerDayPurchase}});

  // A's day offline, its clock an hour behind.
  step(line("down"));
  figures = sellWholesale(*device_, ownerDayWholesaleSale(QStringLiteral("Ali Traders")));
  expectJourneyStock(figures, {{"Rice", 6}, {"Sugar", 10}, {"Tea", 5}});
  figures = step(ownerDayQuickSale());
  expectJourneyStock(figures, {{"Rice", 6}, {"Sugar", 10}, {"Tea", 4}});
  expectJourneyBalances(figures, "customers", {{"Ali Traders", kOwnerDayOwedByCustomer}});
  EXPECT_GT(figures.value(QStringLiteral("outbox")).toInt(), 0) << "the offline day waits to be sent";

  // Back online, the line drops again once the sales' stock went out, before its answer came.
  step(line("dropsAt", "rpc/apply_stock_deltas"));
  figures = step({{QStringLiteral("step"), QStringLiteral("sync")}, {QStringLiteral("cut"), true}});
  expectJourneyStock(figures, {{"Rice", 6}, {"Sugar", 10}, {"Tea", 4}});
  step(line("up"));
  figures = step(named("sync"));
  EXPECT_EQ(figures.value(QStringLiteral("outbox")).toInt(-1), 0);
  expectJourneyStock(figures, {{"Rice", 6}, {"Sugar", 10}, {"Tea", 4}});

  // A lets the slot go; B takes it, and the day A sold.
  step(named("signOut"));
  figures = stepOn(*second_, named("reclaim"));
  EXPECT_EQ(slotOf(figures), "DeviceSlotActive");
  figures = stepOn(*second_, named("sync"));
  expectJourneyStock(figures, {{"Rice", 6}, {"Sugar", 10}, {"Tea", 4}});
  expectJourneyBalances(figures, "customers", {{"Ali Traders", kOwnerDayOwedByCustomer}});

  sellWholesale(*second_, secondDaySale());
  figures = stepOn(*second_, ownerDayQuickSale());
  expectJourneyStock(figures, {{"Rice", 4}, {"Sugar", 5}, {"Tea", 3}});
  stepOn(*second_, named("sync"));

  // A signs in again and finds the slot held by B.
  figures = step(signIn());
  EXPECT_EQ(slotOf(figures), "DeviceSlotTaken");
  step(named("sync"));

  const std::initializer_list<JourneyStock> stockLeft{{"Rice", 4}, {"Sugar", 5}, {"Tea", 3}};
  const std::initializer_list<JourneyBalance> customers{{"Ali Traders", kOwnerDayOwedByCustomer},
                                                        {"Hamid Store", kSecondDayOwed}};
  for (JourneyProcess* device : {device_.get(), second_.get()}) {
    SCOPED_TRACE(device == device_.get() ? "computer A" : "computer B");
    figures = stepOn(*device, named("look"));
    EXPECT_EQ(figures.value(QStringLiteral("outbox")).toInt(-1), 0);
    expectJourneyStock(figures, stockLeft);
    expectJourneyBalances(figures, "customers", customers);
    expectJourneyBalances(figures, "parties", {{"Noor Traders", kOwnerDayPurchase}});
    EXPECT_EQ(figures.value(QStringLiteral("sales")).toInt(), 4);
    EXPECT_EQ(figures.value(QStringLiteral("walkInSales")).toInt(), 2);
  }

  // The backend holds the same books.
  const QJsonObject stock =
      backendStock(backendRows(QStringLiteral("items"), QStringLiteral("name,quantity")),
                   backendRows(QStringLiteral("stock_batches"), QStringLiteral("product_name,remaining_quantity")));
  EXPECT_EQ(stock.size(), 3) << QJsonDocument(stock).toJson().toStdString();
  for (const JourneyStock& item : stockLeft) {
    const QJsonObject row = stock.value(QLatin1String(item.item)).toObject();
    EXPECT_DOUBLE_EQ(row.value(QStringLiteral("item")).toDouble(-1), item.quantity) << "backend " << item.item;
    EXPECT_DOUBLE_EQ(row.value(QStringLiteral("batches")).toDouble(-1), item.quantity) << "backend batches " << item.item;
  }
  const QJsonArray sales = backendRows(QStringLiteral("sales"), QStringLiteral("customer_id,lines,payments"));
  EXPECT_EQ(sales.size(), 4);
  const QJsonObject balances = backendCustomerBalances(
      backendRows(QStringLiteral("customers"), QStringLiteral("customer_id,name")), sales,
      backendRows(QStringLiteral("customer_payment_entries"), QStringLiteral("customer_id,amount")));
  for (const JourneyBalance& customer : customers)
    EXPECT_DOUBLE_EQ(balances.value(QLatin1String(customer.name)).toDouble(-1), customer.balance) << "backend " << customer.name;
}

}  // namespace
