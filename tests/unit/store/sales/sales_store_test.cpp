/*
 * Checks how sales, customers, customer payments and customer item prices are stored, merged and
 * read back for one owner. Small builders make records with fixed times around kT, and the tests
 * move those times by seconds or microseconds to choose which version should win. Upserts act as
 * local edits and stamp the current actor, while the save and direct calls merge pulled or
 * previously loaded rows. Tombstone rules differ by record: a stored deletion of a sale or payment
 * withstands a newer live row unless forced, but a newer price revives a deleted one. Owner scope
 * has to be bound before rows are written or owned rows are read.
 */
#include "domain/customer_keys.h"
#include "base/errors.h"
#include "store/mutation_actor_context.h"
#include "common/temp_store.h"
#include "common/stored_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using stored_rows::sameFields;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
// The single microsecond makes a round trip that keeps only milliseconds fail. It is the base time
// for stored rows, and incoming rows are placed before or after it.
const DateTime kT = DateTime::utc(2024, 3, 1, 10, 0, 0, 0, 1);

void fillAudit(AuditedRecord& r, const QString& who = "u1") {
  r.createdByUserId = who;
  r.createdByDeviceId = "d1";
  r.createdByDeviceName = "Desk";
  r.updatedByUserId = who;
  r.updatedByDeviceId = "";
}

void fillReview(ReviewableRecord& r) {
  r.reviewStatus = 1;
  r.pendingByUserId = "staff";
  r.pendingByDeviceName = "Phone";
  r.pendingAt = kT;
  r.preEditSnapshotJson = "{}";
}

// Sets createdAt and updatedAt to the same time, so a test that needs a later version of the
// payment has to move updatedAt itself.
CustomerPayment payment(const QString& id, const DateTime& createdAt, bool deleted = false) {
  CustomerPayment p = CustomerPayment::create();
  p.paymentId = id;
  p.customerId = "c1";
  p.customerName = "Ali";
  p.amount = 100;
  p.method = "Meezan Bank";
  p.createdAt = createdAt;
  p.updatedAt = createdAt;
  p.deleted = deleted;
  return p;
}

SaleLine line(const QString& name, double quantity, double rate) {
  SaleLine l = SaleLine::create();
  l.itemName = name;
  l.quantity = quantity;
  l.rate = rate;
  l.isSaved = true;
  return l;
}

// The time argument is the update time that merges compare. The sale's own date stays at kT, so
// changing one does not affect the other.
Sale saleAt(const QString& id, const DateTime& updatedAt, QList<SaleLine> lines = {},
            QList<CustomerPayment> payments = {}) {
  Sale s = Sale::create();
  s.saleId = id;
  s.receiptNo = 7;
  s.date = kT;
  s.customerName = "Ali";
  s.customerId = "c1";
  s.phone = "0300";
  s.lines = std::move(lines);
  s.payments = std::move(payments);
  s.updatedAt = updatedAt;
  return s;
}

// Returns the message of a StateError, or an empty string if nothing was thrown. An exception of
// another type passes through and fails the test.
QString thrownMessage(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const StateError& e) {
    return e.message();
  }
  return {};
}

class SalesStoreTest : public TempStoreTest {};

TEST_F(SalesStoreTest, everyFieldOfASaleSurvivesWriteAndRead) {
  auto& store = storeFor("owner-1");
  SaleLine rice = line("Rice", 2, 50);
  rice.category = "Grain";
  rice.taxPercentage = 10;
  rice.isLoan = true;
  rice.nonInventory = false;
  rice.itemId = "item-1";
  // The two batch quantities, 1.5 and 0.5, add up to the line's quantity of 2. The second
  // allocation has a blank movement id and must still come back as its own entry.
  rice.stockBatchAllocations = {{.movementId = "m1", .batchId = "b1", .quantity = 1.5, .costPrice = 30},
                                {.movementId = "", .batchId = "b2", .quantity = 0.5, .costPrice = 31}};
  fillAudit(rice);
  SaleLine gone = line("Tea", 1, 3);
  gone.deleted = true;
  CustomerPayment paid = payment("p1", kT);
  // The method packs several parts into one text with bars. The store has to return it unchanged
  // and not split or normalise it.
  paid.method = "cheque|Habib Bank|77";
  fillAudit(paid);
  fillReview(paid);
  Sale sale = saleAt("s1", kT, {rice, gone}, {paid});
  sale.taxPercentage = 10;
  sale.taxAmount = 10;
  sale.taxRegistrationNumber = "NTN-1";
  sale.customerId = std::nullopt;
  sale.stockApplied = true;
  sale.cloudStockApplied = true;
  sale.pendingBalance = 250.75;
  sale.deleted = true;
  sale.deletedAt = kT.addSeconds(3);
  fillAudit(sale);
  fillReview(sale);
  store.upsertSale(sale);

  // The spaces around the id are deliberate, since the lookup trims it. It also returns a deleted
  // sale, which the list load further down leaves out.
  const auto read = store.loadSaleBySaleId(" s1 ");
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(sameFields(sale, *read));
  EXPECT_EQ(read->lines[0].stockBatchAllocations.size(), 2);
  EXPECT_EQ(read->payments[0].method, "cheque|Habib Bank|77");
  EXPECT_EQ(read->customerId, std::nullopt);
  EXPECT_TRUE(store.loadSales().isEmpty());  // a tombstone

  Customer customer = Customer::create("Ali", "");
  customer.isRetail = true;
  customer.agentId = "agent-1";
  fillAudit(customer);
  fillReview(customer);
  store.upsertCustomer(customer);
  EXPECT_TRUE(sameFields(customer, store.loadCustomers().value(0)));

  CustomerItemPrice price = CustomerItemPrice::create();
  price.priceId = customerItemPriceId("owner-1", "RETAIL", "item-1");
  price.customerKey = "RETAIL";
  price.itemId = "item-1";
  price.itemKey = "redpaint";
  price.itemName = "Red Paint";
  // A price may be stored as NaN, unlike the sale amounts, whose write refuses it. NaN is not
  // equal to itself, so it is also checked with isnan after the field comparison.
  price.price = kNaN;
  price.deleted = true;
  price.deletedAt = kT;
  QList<CustomerItemPrice> prices{price};
  store.upsertCustomerItemPrices(prices);
  // This load returns deleted prices as well, unlike the loads of sales, customers and payments.
  // Callers have to look at the deleted flag themselves.
  const auto storedPrices = store.loadCustomerItemPrices();
  ASSERT_EQ(storedPrices.size(), 1);
  EXPECT_TRUE(sameFields(prices[0], storedPrices[0]));
  EXPECT_TRUE(std::isnan(storedPrices[0].price));
}

TEST_F(SalesStoreTest, missingValuesReadAsTheirDefaults) {
  auto& store = storeFor("owner-1");
  const QString db = databasePath();
  CustomerPayment paid = payment("p1", kT);
  Sale sale = saleAt("s1", kT, {line("Rice", 1, 1)}, {paid});
  store.upsertSale(sale);
  QCborMap data = stored_rows::storedData(db, "Sale", "saleId", "s1");
  data.insert(QStringLiteral("pendingBalance"), kNaN);  // a stored NaN (a write refuses one)
  // A payment inside a sale is part of the sale's stored body, so it is taken out, changed and put
  // back before the whole body is rewritten.
  QCborMap storedPayment = data.value(QStringLiteral("payments")).toArray().at(0).toMap();
  storedPayment.remove(QStringLiteral("method"));
  storedPayment.insert(QStringLiteral("amount"), kNaN);
  data.insert(QStringLiteral("payments"), QCborArray{storedPayment});
  data.remove(QStringLiteral("receiptNo"));
  stored_rows::rewriteStoredData(db, "Sale", "saleId", "s1", data);
  const Sale read = store.loadSales().value(0);
  EXPECT_EQ(read.receiptNo, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(read.pendingBalance, 0);
  // A payment inside a sale falls back to "Cash", but a standalone entry below falls back to
  // "cash". Code that compares methods must not assume one spelling.
  EXPECT_EQ(read.payments[0].method, "Cash");
  EXPECT_EQ(read.payments[0].amount, 0);

  store.upsertCustomerPaymentEntry(paid);
  // Keeps only the fields named here in the body, so the method and the amount are missing when
  // the entry is read.
  stored_rows::keepOnly(db, "CustomerPaymentEntry", "paymentId", "p1", {"ownerUid", "deleted", "createdAt"});
  const CustomerPayment standalone = store.loadCustomerPayments().value(0);
  EXPECT_EQ(standalone.method, "cash");
  EXPECT_EQ(standalone.amount, 0);
  // The key and the customer are kept by their columns, whatever the body holds.
  EXPECT_EQ(standalone.paymentId, "p1");
  EXPECT_EQ(standalone.customerId, paid.customerId);
}

// One merge of an incoming sale into the store, with the expected outcome. A stored sale, if there
// is one, has the update time kT.
struct SaleMergeCase {
  const char* name;
  int stored;  // 0 none, 1 live, 2 tombstone
  // Distance from the stored sale's time: 1 is just newer, 0 is equal and -5 is older.
  int incomingOffsetUs;
  bool incomingDeleted;
  bool force;
  // True if the incoming sale replaces what is stored, which the test tells from the customer
  // name.
  bool written;
  // Checked only when the incoming sale is written. It is false for an incoming tombstone, which
  // is stored with its empty lines.
  bool keepsStoredLines;
};

class SaveSales : public SalesStoreTest, public ::testing::WithParamInterface<SaleMergeCase> {};

// A pulled sale without lines keeps the stored lines, but takes its own payments.
TEST_P(SaveSales, mergesAndKeepsStoredLinesWhenThePulledOnesAreEmpty) {
  const SaleMergeCase& c = GetParam();
  auto& store = storeFor("owner-1");
  if (c.stored) {
    Sale stored = saleAt("s1", kT, {line("Rice", 1, 5)}, {payment("old", kT)});
    stored.deleted = c.stored == 2;
    stored.customerName = "stored";
    store.upsertSale(stored);
  }
  // The incoming sale has no lines and two payments, against one line and one payment in the
  // stored sale. One line and two payments afterwards show that the lines were kept and the
  // payments replaced.
  Sale incoming = saleAt("s1", kT.addMicroseconds(c.incomingOffsetUs), {}, {payment("n1", kT), payment("n2", kT)});
  incoming.deleted = c.incomingDeleted;
  incoming.customerName = "incoming";
  QList<Sale> rows{incoming};
  store.saveSales(rows, c.force);
  // The sync load is used because it includes tombstones, and the epoch as the lower bound lets
  // sales of any update time here through.
  const auto read = store.loadAllSalesForSync(DateTime::epoch());
  ASSERT_EQ(read.size(), 1);
  EXPECT_EQ(read[0].customerName == "incoming", c.written);
  // If the stored sale survived, the expectations about incoming lines and payments do not apply.
  if (!c.written) return;
  EXPECT_EQ(read[0].lines.size(), c.keepsStoredLines ? 1 : 0);
  EXPECT_EQ(read[0].payments.size(), 2);
}

// Without force, an equal time keeps the stored sale and one microsecond more replaces it, while
// an incoming tombstone wins even 5 microseconds older. Force skips both the time check and the
// tombstone check, yet still keeps the stored lines when the incoming list is empty.
INSTANTIATE_TEST_SUITE_P(Cases, SaveSales,
                         ::testing::Values(SaleMergeCase{"notStoredYet", 0, 0, false, false, true, false},
                                           SaleMergeCase{"newerLiveKeepsStoredLines", 1, 1, false, false, true, true},
                                           SaleMergeCase{"equalTimeSkipped", 1, 0, false, false, false, false},
                                           SaleMergeCase{"deletedComesAsItIs", 1, -5, true, false, true, false},
                                           SaleMergeCase{"storedTombstoneNeverReplaced", 2, 9, false, false, false,
                                                         false},
                                           SaleMergeCase{"forcedOverTombstone", 2, 0, false, true, true, true},
                                           SaleMergeCase{"forcedOlder", 1, -5, false, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A load of a shop's sales is long enough to be decoded on several threads: every field, those
// kept in the row's columns alone included, reads back as written, in the order of the rows.
TEST_F(SalesStoreTest, aLongLoadOfSalesReadsEveryFieldAsWrittenInOrder) {
  auto& store = storeFor("owner-1");
  QList<Sale> sales;
  // Different divisors vary the shape of the sales, so a row decoded into the wrong place is
  // unlikely to match. Sale 5, for example, has one line for item-5, payment p5, receipt number 6,
  // review data and a pending balance of 7.5.
  for (int i = 0; i < 1200; ++i) {
    QList<SaleLine> lines;
    for (int j = 0; j < i % 4; ++j) {
      SaleLine l = line(QStringLiteral("Item %1").arg((i + j) % 30), j + 1, 10.5 * (j + 1));
      l.itemId = QStringLiteral("item-%1").arg((i + j) % 30);
      l.stockBatchAllocations = {{.movementId = QStringLiteral("m-%1-%2").arg(i).arg(j),
                                  .batchId = QStringLiteral("b-%1").arg(j),
                                  .quantity = 1,
                                  .costPrice = 7.25}};
      fillAudit(l, QStringLiteral("u%1").arg(i % 3));
      lines.push_back(l);
    }
    Sale sale = saleAt(QStringLiteral("s%1").arg(i), kT.addSeconds(i), lines,
                       i % 5 == 0 ? QList<CustomerPayment>{payment(QStringLiteral("p%1").arg(i), kT)}
                                  : QList<CustomerPayment>{});
    sale.receiptNo = i + 1;
    // The date falls by a second per sale while the update time rises. The expected list order is
    // therefore also newest date first, and sorting by newest update time would reverse it.
    sale.date = kT.addSeconds(-i);
    if (i % 6 == 0) sale.customerId = std::nullopt;
    sale.pendingBalance = i % 9 == 0 ? 0.0 : i * 1.5;
    sale.deleted = i % 17 == 0;
    if (i % 4 == 1) fillReview(sale);
    fillAudit(sale, QStringLiteral("u%1").arg(i % 3));
    sales.push_back(sale);
  }
  store.upsertSales(sales);

  const QList<Sale> read = store.loadSales();
  // Filled after the upsert, so these copies carry the local ids that the read rows are compared
  // with. Of the 1200 sales the 71 whose index is divisible by 17 are deleted, which leaves 1129.
  QList<Sale> live;
  for (const Sale& sale : sales)
    if (!sale.deleted) live.push_back(sale);
  // Must stop the test on a mismatch, because the loop below indexes both lists with the same
  // position.
  ASSERT_EQ(read.size(), live.size());
  for (qsizetype i = 0; i < read.size(); ++i) {
    ASSERT_EQ(read[i].id, live[i].id) << "at " << i;
    ASSERT_TRUE(sameFields(live[i], read[i])) << live[i].saleId.toStdString();
  }
}

TEST_F(SalesStoreTest, localSaleEditStampsLinesAndPayments) {
  auto& store = storeFor("owner-1");
  Sale sale = saleAt("s1", kT, {line("Rice", 1, 1), line("Tea", 1, 1)}, {payment("p1", kT)});
  sale.lines[1].deleted = true;
  {
    // The actor applies only within this block, so the second upsert runs under a different one.
    // The stamps are written into the caller's sale too, and the second upsert then finds the
    // creator already set and leaves it.
    MutationActorScope actor(store, {"first", "dev-1", "Till"});
    store.upsertSale(sale);
  }
  EXPECT_EQ(sale.lines[1].createdByUserId, "first");
  EXPECT_EQ(sale.payments[0].createdByDeviceName, "Till");
  {
    MutationActorScope actor(store, {"second", "dev-2", "Phone"});
    store.upsertSale(sale);
  }
  const Sale read = *store.loadSaleBySaleId("s1");
  for (const auto& l : read.lines) {
    EXPECT_EQ(l.createdByUserId, "first");
    EXPECT_EQ(l.updatedByUserId, "second");
  }
  EXPECT_EQ(read.payments[0].createdByUserId, "first");
  EXPECT_EQ(read.payments[0].updatedByDeviceId, "dev-2");
}

TEST_F(SalesStoreTest, oneSaleByIdFollowsItsOwnerRule) {
  // Runs before any owner is bound, so a blank id has to be answered before the owner is looked
  // at.
  EXPECT_EQ(store().loadSaleBySaleId("   "), std::nullopt);  // no owner needed
  auto& store = storeFor("owner-1");
  Sale mine = saleAt("s1", kT);
  store.upsertSale(mine);
  store.setScope(QStringLiteral("owner-2"));
  Sale theirs = saleAt("s2", kT);
  store.upsertSale(theirs);
  EXPECT_EQ(store.loadSaleBySaleId("s1"), std::nullopt);
  EXPECT_TRUE(store.loadSaleBySaleId("s2").has_value());
  store.setScope(std::nullopt);
  // Without an owner, an unknown id still gives nothing, while the id of an existing owned sale
  // throws. The row is thus looked up first and the owner is needed only once one is found.
  EXPECT_EQ(store.loadSaleBySaleId("nope"), std::nullopt);
  EXPECT_EQ(thrownMessage([&] { store.loadSaleBySaleId("s1"); }), "LocalStorageService: no user bound");
}

TEST_F(SalesStoreTest, customersNewestFirstWithoutDeleted) {
  auto& store = storeFor("owner-1");
  QList<Customer> rows;
  for (int i = 0; i < 3; ++i) {
    Customer c = Customer::create(QStringLiteral("c%1").arg(i), "");
    c.customerId = QStringLiteral("c%1").arg(i);
    // Gives creation offsets of 0, 10 and 2 seconds. The expected order c1, c0 thus differs from
    // the order of insertion, and c2 would come between them if deleted customers were not left
    // out.
    c.createdAt = kT.addSeconds(i * (i == 1 ? 10 : 1));
    c.deleted = i == 2;
    rows << c;
  }
  store.saveCustomers(rows);
  const auto loaded = store.loadCustomers();
  ASSERT_EQ(loaded.size(), 2);
  EXPECT_EQ(loaded[0].customerId, "c1");
  EXPECT_EQ(loaded[1].customerId, "c0");
}

TEST_F(SalesStoreTest, paymentsRoundTripThroughTheirEntries) {
  auto& store = storeFor("owner-1");
  CustomerPayment p = payment("p1", kT);
  fillAudit(p);
  fillReview(p);
  store.upsertCustomerPaymentEntry(p);
  QList<CustomerPayment> loaded = store.loadCustomerPayments();
  ASSERT_EQ(loaded.size(), 1);
  EXPECT_TRUE(sameFields(p, loaded[0]));
  // Saving the loaded payments again must not alter any field, including the audit and review data
  // that came from the entry.
  store.saveCustomerPayments(loaded);
  EXPECT_TRUE(sameFields(p, store.loadCustomerPayments().value(0)));

  // The view is only read: the stamp lands on the stored entry.
  CustomerPayment fresh = payment("p2", kT.addSeconds(5));
  {
    MutationActorScope actor(store, {"staff", "dev", "Phone"});
    store.upsertCustomerPaymentEntry(fresh);
  }
  // Differs from upsertSale, which stamps the object it is given. A caller that needs the stamp of
  // a payment has to load it again.
  EXPECT_EQ(fresh.createdByUserId, std::nullopt);
  const auto entries = store.loadAllCustomerPaymentEntriesForSync(DateTime::epoch());
  EXPECT_EQ(entries.value(1).createdByUserId, "staff");
  EXPECT_EQ(entries.value(1).ownerUid, "owner-1");
  EXPECT_EQ(store.loadCustomerPayments().value(0).paymentId, "p2");  // newest first
}

// The write-back of freshly loaded payments never undoes what happened in between.
TEST_F(SalesStoreTest, writingBackLoadedPaymentsKeepsChangesMadeInBetween) {
  auto& store = storeFor("owner-1");
  QList<CustomerPaymentEntry> seed;
  for (const char* id : {"deletedLater", "editedLater", "unchanged"})
    seed << CustomerPaymentEntry::fromPayment(payment(id, kT), QString());
  store.upsertCustomerPaymentEntriesDirect(seed);
  // This snapshot stays at kT while the store moves on, as in a caller that loads, works for a
  // while and saves everything back.
  const QList<CustomerPayment> loaded = store.loadCustomerPayments();

  CustomerPayment deleted = payment("deletedLater", kT, true);
  deleted.updatedAt = kT.addSeconds(1);
  store.upsertCustomerPaymentEntry(deleted);
  CustomerPayment edited = payment("editedLater", kT);
  edited.amount = 999;
  edited.updatedAt = kT.addSeconds(1);
  store.upsertCustomerPaymentEntry(edited);

  QList<CustomerPayment> writeBack = loaded;
  // Unlike a factory expense sheet, a payment with no stored row is inserted by the write-back, so
  // new payments held in memory are not lost.
  writeBack << payment("newInMemory", kT);
  const int writesBefore = store.database().writeTransactionCount();
  store.saveCustomerPayments(writeBack);
  // The counter measures transactions and cannot tell which rows were touched, so the ids and the
  // amount are checked afterwards.
  EXPECT_EQ(store.database().writeTransactionCount(), writesBefore + 1);  // only the new one

  QStringList live;
  for (const auto& p : store.loadCustomerPayments()) live << p.paymentId;
  live.sort();
  EXPECT_EQ(live, (QStringList{"editedLater", "newInMemory", "unchanged"}));
  for (const auto& p : store.loadCustomerPayments()) {
    if (p.paymentId == "editedLater") {
      EXPECT_EQ(p.amount, 999);
    }
  }

  // A payment the user changed in memory (newer) is written.
  CustomerPayment changed = store.loadCustomerPayments().value(0);
  changed.amount = 5;
  // One microsecond is enough to make the copy newer. With an equal time the change to the amount
  // would be dropped as an unchanged write-back.
  changed.updatedAt = changed.updatedAt.addMicroseconds(1);
  store.saveCustomerPayments({changed});
  for (const auto& p : store.loadCustomerPayments()) {
    if (p.paymentId == changed.paymentId) {
      EXPECT_EQ(p.amount, 5);
    }
  }
}

TEST_F(SalesStoreTest, pulledEntriesNeverOverwriteAStoredDeletion) {
  auto& store = storeFor("owner-1");
  QList<CustomerPaymentEntry> seed{CustomerPaymentEntry::fromPayment(payment("dead", kT, true), QString()),
                                   CustomerPaymentEntry::fromPayment(payment("live", kT.addSeconds(9)), QString())};
  store.upsertCustomerPaymentEntriesDirect(seed);
  // Both pulled rows go against their times: the live one is 60 seconds newer than the stored
  // deletion and loses, the deleted one is 9 seconds older than the stored live row and wins. Both
  // payments end up deleted, so the load is empty.
  QList<CustomerPaymentEntry> pulled{CustomerPaymentEntry::fromPayment(payment("dead", kT.addSeconds(60)), QString()),
                                     CustomerPaymentEntry::fromPayment(payment("live", kT, true), QString())};
  store.upsertCustomerPaymentEntriesDirect(pulled);
  EXPECT_TRUE(store.loadCustomerPayments().isEmpty());
}

// The id is derived from the owner, the customer key and the item, so two calls for the same item
// address the same stored row. A test that changes the customer key has to build the id again.
CustomerItemPrice priceOf(const QString& item, double value, const DateTime& updatedAt) {
  CustomerItemPrice p = CustomerItemPrice::create();
  p.priceId = customerItemPriceId("owner-1", "c1", item);
  p.customerKey = "c1";
  p.itemId = item;
  p.itemName = item;
  p.price = value;
  p.updatedAt = updatedAt;
  return p;
}

TEST_F(SalesStoreTest, pulledPricesAreNewerWinsAndLiveOnesLoseTheirDeletionTime) {
  auto& store = storeFor("owner-1");
  CustomerItemPrice dead = priceOf("i1", 10, kT);
  dead.deleted = true;
  dead.deletedAt = kT;
  QList<CustomerItemPrice> seed{dead};
  store.saveCustomerItemPrices(seed);
  // The local id is remembered because a merge has to update the existing row in place and not
  // replace it with a new one.
  const std::int64_t localId = store.loadCustomerItemPrices().value(0).id;

  // Has the same time as the stored tombstone, so it is skipped and the price stays 10.
  CustomerItemPrice same = priceOf("i1", 11, kT);
  same.deletedAt = kT;
  QList<CustomerItemPrice> equal{same};
  store.saveCustomerItemPrices(equal);
  EXPECT_EQ(store.loadCustomerItemPrices().value(0).price, 10);

  // One microsecond newer is enough to bring the deleted price back at 12. Its deletion time is
  // dropped, since a live price must not carry one.
  CustomerItemPrice newer = priceOf("i1", 12, kT.addMicroseconds(1));
  newer.deletedAt = kT;
  QList<CustomerItemPrice> rows{newer};
  store.saveCustomerItemPrices(rows);
  const auto read = store.loadCustomerItemPrices();
  ASSERT_EQ(read.size(), 1);
  EXPECT_EQ(read[0].price, 12);
  EXPECT_FALSE(read[0].deleted);
  EXPECT_EQ(read[0].deletedAt, std::nullopt);
  EXPECT_EQ(read[0].id, localId);
}

TEST_F(SalesStoreTest, localPriceEditsKeepStoredCreationData) {
  auto& store = storeFor("owner-1");
  CustomerItemPrice first = priceOf("i1", 10, kT);
  first.createdAt = kT;
  first.createdByUserId = "creator";
  first.createdByDeviceId = "dev-0";
  QList<CustomerItemPrice> seed{first};
  store.upsertCustomerItemPrices(seed);

  // No creator is set here, so the stored "creator" fills the gap, while the device id that is
  // given, "dev-9", replaces "dev-0". The creation time is kept from the stored row although the
  // edit brings its own.
  CustomerItemPrice again = priceOf("i1", 12, kT.addSeconds(5));
  again.createdAt = kT.addSeconds(5);
  again.createdByDeviceId = "dev-9";
  again.deletedAt = kT;  // live: cleared
  QList<CustomerItemPrice> rows{again};
  store.upsertCustomerItemPrices(rows);
  const CustomerItemPrice read = store.loadCustomerItemPrices().value(0);
  EXPECT_EQ(read.price, 12);
  EXPECT_EQ(read.createdAt, kT);
  EXPECT_EQ(read.createdByUserId, "creator");
  EXPECT_EQ(read.createdByDeviceId, "dev-9");
  EXPECT_EQ(read.deletedAt, std::nullopt);

  QList<CustomerItemPrice> none;
  store.setScope(std::nullopt);
  store.upsertCustomerItemPrices(none);  // an empty list needs no owner
}

TEST_F(SalesStoreTest, softDeletingAnItemsPrices) {
  auto& store = storeFor("owner-1");
  // A second customer's price for the same item, already deleted at kT. A second delete must
  // neither return it nor move its deletion time.
  CustomerItemPrice old = priceOf("i1", 1, kT);
  old.customerKey = "c2";
  old.priceId = customerItemPriceId("owner-1", "c2", "i1");
  old.deleted = true;
  old.deletedAt = kT;
  QList<CustomerItemPrice> seed{priceOf("i1", 10, kT), priceOf("i2", 20, kT), old};
  store.upsertCustomerItemPrices(seed);

  // Item ids are matched by exact case, so "I1" finds no price of "i1" and nothing is deleted.
  EXPECT_TRUE(store.softDeleteCustomerItemPricesForItem("I1").isEmpty());
  Clock::setFixed(kT.addSeconds(30));
  const auto deleted = store.softDeleteCustomerItemPricesForItem("i1");
  // Only the live price of i1 is returned, so the caller gets just the rows that this call
  // changed. Its stored time kT is behind the clock, so both times become kT plus 30 seconds.
  ASSERT_EQ(deleted.size(), 1);
  EXPECT_EQ(deleted[0].deletedAt, kT.addSeconds(30));
  EXPECT_EQ(deleted[0].updatedAt, kT.addSeconds(30));
  for (const auto& p : store.loadCustomerItemPrices()) {
    EXPECT_EQ(p.deleted, p.itemId == "i1") << p.priceId.toStdString();
    if (p.customerKey == "c2") {
      EXPECT_EQ(p.deletedAt, kT);  // already deleted: untouched
    }
  }

  // A price last written on a device whose clock ran an hour ahead: the delete is still the later
  // version, or every device that merges by the newer time would keep the price.
  QList<CustomerItemPrice> ahead{priceOf("i3", 30, kT.addSeconds(3600))};
  store.upsertCustomerItemPrices(ahead);
  // The clock stands at 30 seconds and the stored version at 3600. The deletion time follows the
  // clock, but the update time becomes the stored time plus one microsecond, so the two fields may
  // differ.
  const auto deletedAhead = store.softDeleteCustomerItemPricesForItem("i3");
  ASSERT_EQ(deletedAhead.size(), 1);
  EXPECT_EQ(deletedAhead[0].deletedAt, kT.addSeconds(30));
  EXPECT_EQ(deletedAhead[0].updatedAt, kT.addSeconds(3600).addMicroseconds(1));
}

}  // namespace
