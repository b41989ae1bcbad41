#include "unit/state/state_fixture.h"

#include "async/awaiters.h"
#include "records/party_balance_entry.h"

#include <QTest>
#include <chrono>

namespace {

using namespace std::chrono_literals;

TEST_F(StateTest, ALoadFillsTheListsOfTheBoundScopeOnlyAndRaisesTheCountersInOrder) {
  storeParty(QStringLiteral("A"), QStringLiteral("a1"));
  storeParty(QStringLiteral("B"), QStringLiteral("b1"));
  watchCounters();

  runTask(state->initializeFromStorage());  // nothing bound
  EXPECT_TRUE(state->parties.isEmpty());
  EXPECT_TRUE(raised.isEmpty()) << "no scope, no counter";

  state->scopeOwnerUid = QStringLiteral("A");
  runTask(state->initializeFromStorage());
  ASSERT_EQ(state->parties.size(), 1);
  EXPECT_EQ(state->parties[0].partyId, "a1");
  EXPECT_EQ(raised,
            (QStringList{"parties", "purchases", "sales", "items", "prices", "customers", "expenses", "employees"}));

  raised.clear();
  state->clearAllCaches();
  EXPECT_TRUE(state->parties.isEmpty());
  EXPECT_EQ(raised,
            (QStringList{"parties", "purchases", "sales", "items", "prices", "expenses", "customers", "employees"}));
}

TEST_F(StateTest, ReceiptCountersFollowTheHighestNumberDeletedRecordsIncluded) {
  store().setScope(QStringLiteral("o1"));
  runTask(state->refreshDerivedState());
  EXPECT_EQ(state->saleNumberCounter, 1);
  EXPECT_EQ(state->paymentNumberCounter, 1);
  Sale deleted;
  deleted.receiptNo = 41;
  deleted.deleted = true;
  Sale live;
  live.receiptNo = 7;
  Payment negative;
  negative.receiptNo = -3;
  state->sales = {live, deleted};
  state->payments = {negative};
  runTask(state->refreshDerivedState());
  EXPECT_EQ(state->saleNumberCounter, 42);
  EXPECT_EQ(state->paymentNumberCounter, 1);
}

// A number handed to a sale or payment still being typed stays taken through the loads that follow
// (a sync reloads after every pull): the next one is numbered after it, not from the stored ones
// again. Another scope counts from its own records.
TEST_F(StateTest, AReloadNeverTakesTheReceiptCountersBackAndAnotherScopeStartsAfresh) {
  session.owner = QStringLiteral("A");
  state->bindUser(QStringLiteral("A"), false);
  settle(0ms);
  for (const std::int64_t expected : {1, 2, 3}) EXPECT_EQ(state->saleOperations.nextSaleNumber(), expected);
  for (const std::int64_t expected : {1, 2}) EXPECT_EQ(state->partyPayments.nextPaymentNumber(), expected);

  runTask(state->refreshLocalState());
  EXPECT_EQ(state->saleOperations.nextSaleNumber(), 4);
  EXPECT_EQ(state->partyPayments.nextPaymentNumber(), 3);

  session.owner = QStringLiteral("B");
  state->bindUser(QStringLiteral("B"), false);
  settle(0ms);
  EXPECT_EQ(state->saleOperations.nextSaleNumber(), 1);
  EXPECT_EQ(state->partyPayments.nextPaymentNumber(), 1);
}

// A load asked for owner A that only gets its turn after the state was bound to owner B is
// dropped: A's lists never reach memory and nothing of A is written back under B.
TEST_F(StateTest, ALoadOvertakenByAScopeChangeIsDropped) {
  storeParty(QStringLiteral("A"), QStringLiteral("a1"));
  store().setScope(QStringLiteral("A"));
  store().savePartyBalances({{QStringLiteral("a1"), 50.0}});
  // What a1 is owed, so that A's own load computes the same balance again.
  PurchaseLine bought = PurchaseLine::create(QStringLiteral("l1"));
  bought.quantity = 5;
  bought.price = 10;
  QList<Purchase> purchases{
      Purchase::create(1, DateTime::local(2026, 3, 1), QStringLiteral("Party a1"), QStringLiteral("a1"), {bought})};
  store().savePurchases(purchases);
  storeParty(QStringLiteral("B"), QStringLiteral("b1"));
  session.owner = QStringLiteral("A");
  state->bindUser(QStringLiteral("A"), false);
  settle(0ms);
  ASSERT_EQ(state->parties.size(), 1);

  WriteTurn running = runTask(engine->queue().acquire());  // a write is running
  spawn(state->initializeFromStorage());                   // asked for A: waits its turn
  session.owner = QStringLiteral("B");
  state->bindUser(QStringLiteral("B"), false);  // its own reload waits as well
  running = WriteTurn();
  settle(50ms);

  ASSERT_EQ(state->parties.size(), 1);
  EXPECT_EQ(state->parties[0].partyId, "b1");
  EXPECT_FALSE(state->partyBalances.contains(QStringLiteral("a1")));
  store().setScope(QStringLiteral("B"));
  EXPECT_FALSE(store().loadPartyBalances().contains(QStringLiteral("a1"))) << "A's balances written under B";
  store().setScope(QStringLiteral("A"));
  EXPECT_EQ(store().loadPartyBalances().value(QStringLiteral("a1")), 50.0);
  EXPECT_FALSE(engine->queue().busy());
}

// The start-up load reads the lists on a worker thread over a connection of its own: the caller's
// thread is free as soon as the read has started (nothing is held yet), and once the load is done
// the state holds what the store held, with the derived balances. When the scope is let go while
// the read runs, what was read is dropped: it belongs to a scope no longer bound.
TEST_F(StateTest, TheStartUpLoadReadsBesideTheCallersThreadAndHandsTheListsOver) {
  storeParty(QStringLiteral("A"), QStringLiteral("a1"));
  store().setScope(QStringLiteral("A"));
  PurchaseLine bought = PurchaseLine::create(QStringLiteral("l1"));
  bought.quantity = 5;
  bought.price = 10;
  QList<Purchase> purchases{
      Purchase::create(1, DateTime::local(2026, 3, 1), QStringLiteral("Party a1"), QStringLiteral("a1"), {bought})};
  store().savePurchases(purchases);
  state->scopeOwnerUid = QStringLiteral("A");

  bool loaded = false;
  spawn([&]() -> Task<> {
    co_await state->initializeFromStorage();
    loaded = true;
  });
  EXPECT_FALSE(loaded);
  EXPECT_TRUE(state->parties.isEmpty()) << "the lists are still being read";
  EXPECT_TRUE(engine->queue().busy()) << "no write runs while the lists are read";
  ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, 10000));
  ASSERT_EQ(state->parties.size(), 1);
  EXPECT_EQ(state->parties[0].partyId, "a1");
  ASSERT_EQ(state->purchases.size(), 1);
  EXPECT_EQ(state->partyBalances.value(QStringLiteral("a1")), 50.0);
  EXPECT_FALSE(engine->queue().busy());
}

TEST_F(StateTest, AStartUpReadWhoseScopeIsLetGoMeanwhileIsDropped) {
  storeParty(QStringLiteral("A"), QStringLiteral("a1"));
  state->scopeOwnerUid = QStringLiteral("A");
  bool finished = false;
  spawn([&]() -> Task<> {
    co_await state->initializeFromStorage();
    finished = true;
  });
  state->unbindUser();  // while the lists are read
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000));
  EXPECT_TRUE(state->parties.isEmpty()) << "A's lists held with no scope bound";
  EXPECT_FALSE(engine->queue().busy());
}

// The write-back after a load never overwrites what a synchronisation stored after the load.
TEST_F(StateTest, TheWriteBackAfterALoadKeepsNewerRowsStoredMeanwhile) {
  session.owner = QStringLiteral("A");
  store().setScope(QStringLiteral("A"));
  CustomerPayment payment = CustomerPayment::create();
  payment.amount = 10;
  store().upsertCustomerPaymentEntry(payment);
  state->scopeOwnerUid = QStringLiteral("A");
  runTask(state->initializeFromStorage());
  ASSERT_EQ(state->customerPayments.size(), 1);

  CustomerPayment pulled = payment;  // a newer version arrives with a pull
  pulled.amount = 99;
  pulled.updatedAt = payment.updatedAt.addSeconds(60);
  store().upsertCustomerPaymentEntry(pulled);
  runTask(state->refreshDerivedState());
  EXPECT_EQ(store().loadCustomerPayments().value(0).amount, 99.0);
}

TEST_F(StateTest, AVersionedCacheComputesOncePerCounterChange) {
  int computed = 0;
  VersionedCache<int> cache({&state->partiesVersion, &state->purchasesVersion}, [&] { return ++computed; });
  EXPECT_EQ(cache.value(), 1);
  EXPECT_EQ(cache.value(), 1);
  state->notifySalesChanged();
  EXPECT_EQ(cache.value(), 1) << "not a dependency";
  state->notifyPurchasesChanged();
  EXPECT_EQ(cache.value(), 2);
  cache.seed(40);
  EXPECT_EQ(cache.value(), 40);
  cache.invalidate();
  EXPECT_EQ(cache.value(), 3);
}

TEST_F(StateTest, SyncRequestsFollowTheSessionOwnerAndNeverTheGuest) {
  session.owner = QStringLiteral(" o1 ");
  state->requestCloudSync();
  state->scheduleSyncAfterSave();
  state->scheduleSyncAfterSave();
  EXPECT_EQ(sync.requested, QStringList{"o1"});
  settle(3200ms);
  EXPECT_EQ(sync.requested, (QStringList{"o1", "o1", "o1"})) << "each save schedules its own";

  sync.requested.clear();
  state->offlineMode = true;
  state->requestCloudSync();
  state->scheduleSyncAfterSave();
  session.owner.reset();
  state->offlineMode = false;
  state->requestCloudSync();
  EXPECT_TRUE(sync.requested.isEmpty());
}

}  // namespace
