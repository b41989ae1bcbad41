// The sale path finds its sales, batches, items, journal entries and a customer's records through
// indexes of the held lists. These tests change the lists in every way the application does (the
// sale path itself, another writer changing a list in place, a reload) and check that what the
// next save finds is what a scan of the lists would find.

#include "unit/state/sales_fixture.h"

#include "state/customer_balances.h"

#include <algorithm>

namespace {

class SaleLookupTest : public SalesTest {
protected:
  void SetUp() override {
    SalesTest::SetUp();
    storeBatches({batch("A", "Cotton Yarn", 3, 10, 2), batch("B", "Cotton-Yarn", 4, 12, 3)});
    storeItem("yarn", "Cotton Yarn", 7);
    storeCustomer("c1", "Bilal");
    storeCustomer("c2", "Zara");
    load();
  }

  qsizetype heldCount(const QString& saleId) const {
    return std::count_if(state->sales.cbegin(), state->sales.cend(), [&](const Sale& s) { return s.saleId == saleId; });
  }
  // The customer's balance as a customer list shows it and as a save works it out, against a sum
  // over the whole lists. The list asks first: after a save it reads through the indexes, after a
  // list changed elsewhere or a reload it reads every balance at once.
  void expectBalancesAsScanned() const {
    const CustomerBalances scanned(state->sales, state->customerPayments, state->customers);
    for (const char* id : {"c1", "c2", "RETAIL"}) {
      const QString customer = QString::fromLatin1(id);
      EXPECT_EQ(state->customerPaymentOperations.customerBalance(customer), scanned.of(customer)) << id;
      EXPECT_EQ(state->customerPaymentOperations.computeCustomerBalance(customer), scanned.of(customer)) << id;
    }
  }
  // The batches each line of the held sale took, in order.
  QStringList takenFrom(const QString& saleId) const {
    QStringList batches;
    for (const SaleLine& l : held(saleId)->lines)
      for (const StockBatchAllocation& a : l.stockBatchAllocations) batches << a.batchId;
    return batches;
  }
};

TEST_F(SaleLookupTest, aSaleIsFoundAgainAfterEditsDeletesAndReviews) {
  save(sale("s1", {line("Cotton Yarn", 1, 10, true)}, QStringLiteral("c1")));
  save(sale("s2", {line("Cotton Yarn", 1, 20, true)}, QStringLiteral("c1")));
  expectBalancesAsScanned();

  // An edit that moves the sale to another customer: the sale is replaced, and each customer's
  // balance counts it once, under its new customer.
  Sale moved = *held("s1");
  moved.customerId = QStringLiteral("c2");
  moved.lines[0].quantity = 2;
  save(moved);
  EXPECT_EQ(heldCount("s1"), 1);
  EXPECT_EQ(held("s1")->pendingBalance, 20);
  expectBalancesAsScanned();

  // Deleted, then saved again under the same id: the deleted sale is found and replaced.
  runTask(state->saleOperations.deleteSale(QStringLiteral("s2")));
  expectBalancesAsScanned();
  save(sale("s2", {line("Cotton Yarn", 1, 30, true)}, QStringLiteral("c1")));
  EXPECT_EQ(heldCount("s2"), 1);
  EXPECT_FALSE(held("s2")->deleted);
  EXPECT_EQ(held("s2")->pendingBalance, 30);

  // A delete request, its restore, then an edit.
  runTask(state->saleOperations.submitSaleReview(QStringLiteral("s1"), SaleReviewAction::pendingDelete));
  expectBalancesAsScanned();
  runTask(state->saleOperations.restoreSale(QStringLiteral("s1")));
  Sale again = *held("s1");
  again.lines[0].quantity = 1;
  save(again);
  EXPECT_EQ(heldCount("s1"), 1);
  EXPECT_EQ(state->sales.size(), 2);
  expectBalancesAsScanned();
  // 1 (s1) + 1 (s2) taken of the 7.
  EXPECT_EQ(remaining("A") + remaining("B"), 5);
  EXPECT_EQ(storedRemaining("A") + storedRemaining("B"), 5);
  EXPECT_EQ(itemQuantity("yarn"), 5);
}

TEST_F(SaleLookupTest, listsChangedByAnotherWriterAreSeenByTheNextSave) {
  save(sale("s1", {line("Cotton Yarn", 1)}));
  ASSERT_EQ(takenFrom("s1"), QStringList{"A"});

  // Another writer adds an older batch of the product to the held list (and the store).
  StockBatch older = batch("Z", "COTTON yarn", 5, 8, 1);
  storeBatches({older});
  state->stockBatches.append(older);
  save(sale("s2", {line("Cotton Yarn", 2)}));
  EXPECT_EQ(takenFrom("s2"), QStringList{"Z"});
  EXPECT_EQ(remaining("Z"), 3);

  // ... renames a batch in place, so that it no longer belongs to the product.
  for (StockBatch& b : state->stockBatches)
    if (b.batchId == "Z") b.productName = QStringLiteral("Linen");
  save(sale("s3", {line("Cotton Yarn", 3)}));
  EXPECT_EQ(takenFrom("s3"), (QStringList{"A", "B"}));
  EXPECT_EQ(remaining("Z"), 3);

  // ... renames the item in place.
  state->items[0].name = QStringLiteral("Linen Yarn");
  EXPECT_LT(state->stock.findItemIndex(QStringLiteral("cotton yarn")), 0);
  EXPECT_EQ(state->stock.findItemIndex(QStringLiteral("linen-yarn")), 0);

  // ... moves a held sale to another customer.
  save(sale("s4", {line("Cotton Yarn", 1, 10, true)}, QStringLiteral("c1")));
  expectBalancesAsScanned();
  for (Sale& s : state->sales)
    if (s.saleId == "s4") s.customerId = QStringLiteral("c2");
  expectBalancesAsScanned();
  EXPECT_EQ(state->customerPaymentOperations.computeCustomerBalance(QStringLiteral("c2")), 10);
}

TEST_F(SaleLookupTest, aReloadReplacesWhatTheSavesFind) {
  save(sale("s1", {line("Cotton Yarn", 1)}));
  // A synchronisation stored an older batch and a payment of c1; the state reloads.
  storeBatches({batch("Z", "Cotton Yarn", 5, 8, 1)});
  CustomerPayment paid = CustomerPayment::create();
  paid.customerId = QStringLiteral("c1");
  paid.amount = 15;
  store().upsertCustomerPaymentEntry(paid);
  runTask(state->refreshLocalState());
  expectBalancesAsScanned();

  save(sale("s2", {line("Cotton Yarn", 1, 10, true)}, QStringLiteral("c1")));
  EXPECT_EQ(takenFrom("s2"), QStringList{"Z"});
  EXPECT_EQ(held("s2")->pendingBalance, -5);
  expectBalancesAsScanned();
  // The sale saved before the reload is found again, not added a second time.
  Sale edited = *held("s1");
  edited.lines[0].quantity = 2;
  save(edited);
  EXPECT_EQ(heldCount("s1"), 1);
  EXPECT_EQ(remaining("A") + remaining("B") + remaining("Z"), 12 - 3);
}

}  // namespace
