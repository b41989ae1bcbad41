/*
 * Checks what the state remembers as each customer's last price of an item, and where that price
 * comes from. A saved sale records its rates, cache() takes in changed rows, and load() can fill
 * in prices from sales already in the store. The tests prepare the store first and then call
 * load(), since that is when rows reach the state and the backfill runs. Tests that are not about
 * the backfill set its per-user flag beforehand, which marks it as done.
 */
#include "unit/state/sales_fixture.h"

#include "domain/customer_keys.h"

namespace {

class PriceTest : public SalesTest {
protected:
  // Does not call load(): each test first stores the settings, sales and prices of its case and
  // then loads them itself.
  void SetUp() override {
    SalesTest::SetUp();
    storeBatches({batch("A", "Rice", 100, 5, 1)});
    storeItem("item-1", "Rice", 100);
    storeCustomer("c1", "Bilal");
    storeCustomer("c2", "Zara");
  }
  // A stored, applied sale of rice to a customer on a day of March at a rate.
  void storeSale(const QString& id, const QString& customerId, int day, double rate, const QString& itemId = "item-1") {
    // The name is in lower case while the item is "Rice", so a line without an item id has to be
    // matched regardless of case.
    SaleLine l = line(QStringLiteral("rice"), 1, rate);
    l.itemId = itemId;
    // The day goes on the line, and the backfill tests rely on it to tell which rate is the
    // newest.
    l.dateTime = DateTime::local(2026, 3, day, 10);
    QList<Sale> sales{sale(id, {l}, customerId)};
    // Written straight to the store, past the normal saving of a sale, so no price is remembered
    // along the way and load() has to find it.
    store().upsertSales(sales);
  }
  // A price of item-1 for a customer key.
  static CustomerItemPrice priceOfRice(const QString& priceId, const QString& customerKey, double price, bool deleted) {
    CustomerItemPrice row = CustomerItemPrice::create();
    row.priceId = priceId;
    row.ownerUid = kOwner;
    row.customerKey = customerKey;
    row.itemId = QStringLiteral("item-1");
    row.price = price;
    row.deleted = deleted;
    return row;
  }
  // Uses the derived id, the one a sale's own price for this customer and item would get, so a
  // newer rate meets this row instead of standing beside it.
  void storeKnownPrice(const QString& customerKey, int updatedDay, double price, bool deleted) {
    CustomerItemPrice known =
        priceOfRice(customerItemPriceId(kOwner, customerKey, QStringLiteral("item-1")), customerKey, price, deleted);
    // The day that is weighed against the sale lines' days when the backfill decides whether to
    // replace the price.
    known.updatedAt = DateTime::local(2026, 3, updatedDay, 10);
    QList<CustomerItemPrice> prices{known};
    store().saveCustomerItemPrices(prices);
  }
  // Asks the price memory and not the held list, so a deleted row shows up as no price.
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
  // A rate of 0 is not remembered: c2 gets no price, and the list below holds the row of c1 alone.
  save(sale("s3", {line("Rice", 1, 0)}, QStringLiteral("c2")));
  EXPECT_EQ(remembered("c1"), 13);
  EXPECT_EQ(remembered("c2"), std::nullopt);
  // Two sales to c1 leave one row, since the rate of 13 overwrote 12.5 under the same derived id.
  EXPECT_EQ(state->customerItemPrices.size(), 1);
  EXPECT_EQ(store().loadCustomerItemPrices().size(), 1);

  save(sale("s4", {line("Rice", 1, 9)}));
  // The id of owner-1, RETAIL and item-1 (UUID version 5 of their JSON list in the fixed namespace).
  std::optional<CustomerItemPrice> retail;
  for (const CustomerItemPrice& p : state->customerItemPrices)
    if (p.customerKey == "RETAIL") retail = p;
  ASSERT_TRUE(retail);
  // Written out in full instead of being calculated with customerItemPriceId, so a change in how
  // ids are derived is noticed. Such a change would no longer match rows stored before it.
  EXPECT_EQ(retail->priceId, "e73121f1-fed4-59d7-817c-ae2a83a7b16e");

  // Clears by item across customers, so both c1 and the walk-in customer lose their price.
  runTask(state->priceMemory.clearCustomerItemPricesForItem(QStringLiteral("item-1")));
  EXPECT_EQ(remembered("c1"), std::nullopt);
  EXPECT_EQ(remembered("RETAIL"), std::nullopt);
}

struct RewriteCase {
  const char* name;
  double knownPrice;  // c1's stored price of rice, stored on 1 March
  bool knownDeleted;
  const char* knownName;
  std::vector<double> rates;  // the sale's lines of rice, in order
  bool written;               // the stored row was written again
  double remembered;
};

// PriceTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class Rewrite : public PriceTest, public ::testing::WithParamInterface<RewriteCase> {};

// A sale that remembers what the stored row holds already leaves the row as it was; any change a
// screen could show (the rate, a forgotten price, the name) is written.
TEST_P(Rewrite, aSaleWritesARememberedPriceOnlyWhenItChanges) {
  const RewriteCase& c = GetParam();
  store().saveUserSetting(kOwner, CustomerItemPrices::kBackfilledSetting, QStringLiteral("true"));
  // The stored row has the id that the sale will derive, so the sale finds this row and the store
  // still has one row afterwards.
  const QString priceId = customerItemPriceId(kOwner, QStringLiteral("c1"), QStringLiteral("item-1"));
  CustomerItemPrice known = priceOfRice(priceId, QStringLiteral("c1"), c.knownPrice, c.knownDeleted);
  known.itemName = QString::fromUtf8(c.knownName);
  // The key is made from the case's own name, so that the row is consistent in itself and "Basmati
  // rice" differs from the sold "Rice" in both fields.
  known.itemKey = productKey(known.itemName);
  // A fixed past time: a row that is written again gets another one, which is how the test tells a
  // write from no write.
  known.updatedAt = DateTime::local(2026, 3, 1, 10);
  QList<CustomerItemPrice> prices{known};
  store().saveCustomerItemPrices(prices);
  load();

  QList<SaleLine> lines;
  // Several lines of one sale count as one change, judged by the last rate. With 12 stored, rates
  // 10 then 12 end where they began and write nothing, while 12 then 10 writes 10.
  for (const double rate : c.rates) lines << line(QStringLiteral("Rice"), 1, rate);
  save(sale(QStringLiteral("s1"), lines, QStringLiteral("c1")));
  const QList<CustomerItemPrice> stored = store().loadCustomerItemPrices();
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(stored.first().updatedAt != known.updatedAt, c.written);
  EXPECT_EQ(stored.first().price, c.remembered);
  EXPECT_EQ(remembered(QStringLiteral("c1")), c.remembered);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Rewrite,
    ::testing::Values(RewriteCase{"theSameRate", 12, false, "Rice", {12}, false, 12},
                      RewriteCase{"anotherRate", 12, false, "Rice", {13}, true, 13},
                      RewriteCase{"theSameRateOfAForgottenPrice", 12, true, "Rice", {12}, true, 12},
                      RewriteCase{"theSameRateUnderAnotherName", 12, false, "Basmati rice", {12}, true, 12},
                      RewriteCase{"anotherRateThenTheSame", 12, false, "Rice", {10, 12}, false, 12},
                      RewriteCase{"theSameRateThenAnother", 12, false, "Rice", {12, 10}, true, 10}),
    [](const auto& info) { return std::string(info.param.name); });

struct CacheCase {
  const char* name;
  // Changes to the held rows, in one call: the row's id (an index of kHeldIds, or a new id), its
  // customer key, price and deletion.
  struct Change {
    const char* priceId;
    const char* customerKey;
    double price;
    bool deleted;
  };
  // Handed over in a single call and applied in order, so for an id that occurs twice the later
  // change wins.
  std::vector<Change> changes;
  // No value means that the customer has no live price left.
  std::optional<double> expectedC1;
  std::optional<double> expectedC2;
};

class Cache : public PriceTest, public ::testing::WithParamInterface<CacheCase> {};

// Held, in this order: c1 at 5 (an id of an older form), c1 at 7 (the derived id), c2 at 3.
TEST_P(Cache, eachCustomerAndItemIsAnsweredByItsLastLivePrice) {
  const CacheCase& c = GetParam();
  store().saveUserSetting(kOwner, CustomerItemPrices::kBackfilledSetting, QStringLiteral("true"));
  // The order matters, because the last live row of a customer answers. All three go in as one
  // list, and load() is expected to keep them in this order.
  QList<CustomerItemPrice> stored{priceOfRice("legacy-1", "c1", 5, false), priceOfRice("derived", "c1", 7, false),
                                  priceOfRice("legacy-2", "c2", 3, false)};
  store().saveCustomerItemPrices(stored);
  load();
  // Asserts the starting point: of c1's two live rows, 5 and 7, the later one answers.
  ASSERT_EQ(remembered("c1"), 7);
  QList<CustomerItemPrice> changes;
  for (const CacheCase::Change& change : c.changes)
    changes.append(priceOfRice(change.priceId, change.customerKey, change.price, change.deleted));
  state->priceMemory.cache(changes);
  // A changed row keeps its place. "derived" moved to c2 at 9 still stands before "legacy-2", so
  // c2 stays at 3 and c1 falls back to 5. "legacy-2" moved to c1 at 9 is the last row, so c1 gets
  // 9 and c2 has none.
  EXPECT_EQ(remembered("c1"), c.expectedC1);
  EXPECT_EQ(remembered("c2"), c.expectedC2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Cache,
    ::testing::Values(
        CacheCase{"laterPriceDeletedTheEarlierAnswers", {{"derived", "c1", 7, true}}, 5, 3},
        CacheCase{"everyPriceDeleted", {{"derived", "c1", 7, true}, {"legacy-1", "c1", 5, true}}, std::nullopt, 3},
        CacheCase{"priceMovedToACustomerWithALaterPrice", {{"derived", "c2", 9, false}}, 5, 3},
        CacheCase{"priceMovedToACustomerWithAnEarlierPrice", {{"legacy-2", "c1", 9, false}}, 9, std::nullopt},
        CacheCase{"earlierPriceChangedTheLaterStillAnswers", {{"legacy-1", "c1", 6, false}}, 7, 3},
        CacheCase{"newPriceAnswers", {{"new", "c1", 11, false}}, 11, 3},
        CacheCase{"newIdTwiceInOneCallTheLaterWins", {{"new", "c2", 1, false}, {"new", "c2", 2, false}}, 7, 2},
        CacheCase{"deletedPriceRevived", {{"derived", "c1", 7, true}, {"derived", "c1", 8, false}}, 8, 3}),
    [](const auto& info) { return std::string(info.param.name); });

struct BackfillCase {
  const char* name;
  // Whether the first full pull is marked as finished. Without that mark the backfill does not run
  // and leaves its flag unset, so a later load can still do it.
  bool baselineDone;
  int knownUpdatedDay;  // 0: no known price of c1
  bool knownDeleted;
  bool lineItemIdBlank;
  std::optional<double> expectedC1;
  // Empty means that the flag was not set.
  const char* expectedFlag;
};

class Backfill : public PriceTest, public ::testing::WithParamInterface<BackfillCase> {};

// The backfill is not called by name: load() runs it over the two stored sales, 10 on 1 March and
// 12 on 3 March.
TEST_P(Backfill, takesTheNewestLineAndKeepsNewerOrDeletedPrices) {
  const BackfillCase& c = GetParam();
  // The setting's name ends in the owner's id, so the mark belongs to one owner and not to the
  // whole store.
  if (c.baselineDone) store().saveAppSetting(QStringLiteral("sync_baseline_done_") + kOwner, QStringLiteral("true"));
  if (c.knownUpdatedDay) storeKnownPrice(QStringLiteral("c1"), c.knownUpdatedDay, 7, c.knownDeleted);
  const QString itemId = c.lineItemIdBlank ? QString() : QStringLiteral("item-1");
  storeSale("s1", "c1", 1, 10, itemId);
  storeSale("s2", "c1", 3, 12, itemId);
  load();
  // A known price of 7 from 2 March gives way to the 12 of 3 March, while one from 5 March stays.
  // A deleted price from 2 March stays deleted although the sale is newer.
  EXPECT_EQ(remembered("c1"), c.expectedC1);
  // value_or turns an unset flag into an empty string, which lets one comparison cover both
  // outcomes.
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

// The flag says that the stored sales were gone through, not that a price was found, so it must be
// set even when there are no sales.
TEST_F(PriceTest, backfillSetsItsFlagEvenWhenNothingQualifies) {
  store().saveAppSetting(QStringLiteral("sync_baseline_done_") + kOwner, QStringLiteral("true"));
  load();
  EXPECT_EQ(backfilled(), QStringLiteral("true"));
  EXPECT_TRUE(state->customerItemPrices.isEmpty());
}

}  // namespace
