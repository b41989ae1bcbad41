#include "unit/state/sales_fixture.h"

#include "domain/customer_keys.h"

namespace {

class PriceTest : public SalesTest {
protected:
  void SetUp() override {
    SalesTest::SetUp();
    storeBatches({batch("A", "Rice", 100, 5, 1)});
    storeItem("item-1", "Rice", 100);
    storeCustomer("c1", "Bilal");
    storeCustomer("c2", "Zara");
  }
  // A stored, applied sale of rice to a customer on a day of March at a rate.
  void storeSale(const QString& id, const QString& customerId, int day, double rate, const QString& itemId = "item-1") {
    SaleLine l = line(QStringLiteral("rice"), 1, rate);
    l.itemId = itemId;
    l.dateTime = DateTime::local(2026, 3, day, 10);
    QList<Sale> sales{sale(id, {l}, customerId)};
    store().upsertSales(sales);
  }
  void storeKnownPrice(const QString& customerKey, int updatedDay, double price, bool deleted) {
    CustomerItemPrice known = CustomerItemPrice::create();
    known.priceId = customerItemPriceId(kOwner, customerKey, QStringLiteral("item-1"));
    known.ownerUid = kOwner;
    known.customerKey = customerKey;
    known.itemId = QStringLiteral("item-1");
    known.price = price;
    known.deleted = deleted;
    known.updatedAt = DateTime::local(2026, 3, updatedDay, 10);
    QList<CustomerItemPrice> prices{known};
    store().saveCustomerItemPrices(prices);
  }
  std::optional<double> remembered(const QString& customerKey) const {
    return state->priceMemory.customerItemPrice(customerKey, QStringLiteral("item-1"));
  }
  std::optional<QString> backfilled() {
    return store().loadUserSetting(kOwner, CustomerItemPrices::kBackfilledSetting);
  }
};

TEST_F(PriceTest, aSaleRemembersTheLatestRatePerCustomerUnderTheDerivedId) {
  store().saveUserSetting(kOwner, CustomerItemPrices::kBackfilledSetting, QStringLiteral("true"));
  load();
  save(sale("s1", {line("Rice", 1, 12.5)}, QStringLiteral("c1")));
  save(sale("s2", {line("Rice", 1, 13)}, QStringLiteral("c1")));
  save(sale("s3", {line("Rice", 1, 0)}, QStringLiteral("c2")));
  EXPECT_EQ(remembered("c1"), 13);
  EXPECT_EQ(remembered("c2"), std::nullopt);
  EXPECT_EQ(state->customerItemPrices.size(), 1);
  EXPECT_EQ(store().loadCustomerItemPrices().size(), 1);

  save(sale("s4", {line("Rice", 1, 9)}));
  // The id of owner-1, RETAIL and item-1 (UUID version 5 of their JSON list in the fixed namespace).
  const CustomerItemPrice* retail = nullptr;
  for (const CustomerItemPrice& p : state->customerItemPrices)
    if (p.customerKey == "RETAIL") retail = &p;
  ASSERT_NE(retail, nullptr);
  EXPECT_EQ(retail->priceId, "e73121f1-fed4-59d7-817c-ae2a83a7b16e");

  runTask(state->priceMemory.clearCustomerItemPricesForItem(QStringLiteral("item-1")));
  EXPECT_EQ(remembered("c1"), std::nullopt);
  EXPECT_EQ(remembered("RETAIL"), std::nullopt);
}

struct BackfillCase {
  const char* name;
  bool baselineDone;
  int knownUpdatedDay;  // 0: no known price of c1
  bool knownDeleted;
  bool lineItemIdBlank;
  std::optional<double> expectedC1;
  const char* expectedFlag;
};

class Backfill : public PriceTest, public ::testing::WithParamInterface<BackfillCase> {};

TEST_P(Backfill, takesTheNewestLineAndKeepsNewerOrDeletedPrices) {
  const BackfillCase& c = GetParam();
  if (c.baselineDone) store().saveAppSetting(QStringLiteral("sync_baseline_done_") + kOwner, QStringLiteral("true"));
  if (c.knownUpdatedDay) storeKnownPrice(QStringLiteral("c1"), c.knownUpdatedDay, 7, c.knownDeleted);
  const QString itemId = c.lineItemIdBlank ? QString() : QStringLiteral("item-1");
  storeSale("s1", "c1", 1, 10, itemId);
  storeSale("s2", "c1", 3, 12, itemId);
  load();
  EXPECT_EQ(remembered("c1"), c.expectedC1);
  EXPECT_EQ(backfilled().value_or(QString()), QString::fromUtf8(c.expectedFlag));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Backfill,
    ::testing::Values(BackfillCase{"newestLineWins", true, 0, false, false, 12, "true"},
                      BackfillCase{"lineWithoutItemIdMatchedByName", true, 0, false, true, 12, "true"},
                      BackfillCase{"olderKnownPriceReplaced", true, 2, false, false, 12, "true"},
                      BackfillCase{"newerKnownPriceKept", true, 5, false, false, 7, "true"},
                      BackfillCase{"deletedKnownPriceNotBroughtBack", true, 2, true, false, std::nullopt, "true"},
                      BackfillCase{"waitsForTheFirstFullPull", false, 0, false, false, std::nullopt, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PriceTest, backfillSetsItsFlagEvenWhenNothingQualifies) {
  store().saveAppSetting(QStringLiteral("sync_baseline_done_") + kOwner, QStringLiteral("true"));
  load();
  EXPECT_EQ(backfilled(), QStringLiteral("true"));
  EXPECT_TRUE(state->customerItemPrices.isEmpty());
}

}  // namespace
