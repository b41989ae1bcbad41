/*
 * Writes purchases, payments, parties, factory expense sheets and party balances into a temporary
 * store and reads them back, through the store itself or straight from the stored rows. The
 * fixture pins the clock to one instant, so stamped times compare exactly and a restamped row can
 * be told from an untouched one. A test binds an owner with storeFor, writes through the upsert,
 * save or putAllById calls, and then checks which version survived. The save calls merge with what
 * is stored, so tombstones, update times, duplicates and rows removed in between decide the
 * outcome. Two derived fixtures cover balance rows seeded with duplicates and sheets that are
 * saved again after being loaded.
 */
#include "common/temp_store.h"
#include "base/errors.h"
#include "common/stored_rows.h"

#include <cmath>
#include <limits>

using stored_rows::keepOnly;
using stored_rows::sameFields;

namespace {

class PurchaseStoreTest : public TempStoreTest {
protected:
  // The base set-up runs first and the clock is pinned last, so the fixed time holds when the test
  // body starts. With the clock at 10:00, at(9) lies in the past and at(11) in the future, which
  // the merge tests rely on.
  void SetUp() override {
    TempStoreTest::SetUp();
    Clock::setFixed(DateTime::local(2026, 3, 5, 10, 0));
  }
  // Counts write transactions, not rows. A test reads it before and after a save, and an equal
  // count shows that the save made no write at all.
  int writes() { return store().database().writeTransactionCount(); }
};

// A time on the same day as the fixed clock, so the hour alone decides whether it comes before or
// after now.
DateTime at(int hour, int micro = 0) { return DateTime::local(2026, 3, 5, hour, 0, 0, 0, micro); }

// The tag makes the values differ between records and the suffix makes them differ between fields.
// Two swapped fields, or a line's stamp read into its purchase, would therefore fail a comparison.
void fillAudit(AuditedRecord& r, const QString& tag) {
  r.createdByUserId = tag + "-cu";
  r.createdByDeviceId = tag + "-cd";
  r.createdByDeviceName = tag + "-cn";
  r.updatedByUserId = tag + "-uu";
  r.updatedByDeviceId = tag + "-ud";
}

void fillReview(ReviewableRecord& r) {
  r.reviewStatus = 2;
  r.pendingByUserId = "staff";
  r.pendingByDeviceName = "Counter PC";
  // The 123 microseconds are there so that a round trip which keeps only milliseconds fails.
  r.pendingAt = DateTime::local(2026, 3, 4, 8, 0, 0, 0, 123);
  r.preEditSnapshotJson = R"({"before":true})";
}

// A tombstoned purchase with one live and one deleted line. L1 is worth 2.5 * 120 = 300, while L2
// is deleted and has no price or quantity set, so the purchase total is 300. The ids are fixed, so
// tests can look the rows up by "P1", "L1" and "L2".
Purchase fullPurchase() {
  PurchaseLine a = PurchaseLine::create(QString("L1"));
  a.product = "Steel Rod";
  a.category = "Steel";
  a.quantity = 2.5;
  a.price = 120;
  a.salePrice = 150;
  a.paidAmount = 100;
  a.addToInventory = true;
  a.isSaved = true;
  a.syncedToInventory = true;
  a.dateTime = DateTime::local(2026, 3, 1, 11, 15, 0, 0, 7);
  fillAudit(a, "line");
  PurchaseLine b = PurchaseLine::create(QString("L2"));
  b.product = "Nails";
  b.deleted = true;
  Purchase p = Purchase::create(42, DateTime::local(2026, 3, 1), "Ali Traders", "party-1", {a, b}, QString("P1"));
  p.paidAmount = 100;
  p.deleted = true;
  p.deletedAt = DateTime::local(2026, 3, 2, 12, 0);
  fillAudit(p, "p");
  fillReview(p);
  return p;
}

TEST_F(PurchaseStoreTest, EveryRecordRoundTripsEveryField) {
  auto& s = storeFor("owner");

  Purchase purchase = fullPurchase();
  // The list element is compared later, not the local purchase it was copied from, because the
  // store fills in fields such as the local id on the object it is handed.
  QList<Purchase> purchases{purchase};
  s.upsertPurchases(purchases);
  const auto purchaseBack = s.getByKey<Purchase>("P1");
  ASSERT_TRUE(purchaseBack);
  EXPECT_TRUE(sameFields(purchases[0], *purchaseBack));
  ASSERT_EQ(purchaseBack->lines.size(), 2);
  EXPECT_EQ(purchaseBack->lines[0].product, "Steel Rod");
  EXPECT_EQ(purchaseBack->lines[1].lineId, "L2");  // lines keep their order
  EXPECT_FALSE(purchaseBack->date.isUtc());        // read back as local time

  // The three optional texts after the type are the bank name, the cheque number and the payment
  // id, so a cheque payment exercises the fields that other payment types leave absent.
  Payment payment = Payment::create(9, DateTime::local(2026, 3, 3), "Ali", "party-1", "0300", 250.5,
                                    PaymentType::cheque, QString("HBL"), QString("CH-1"), QString("PAY1"));
  payment.chequeDate = DateTime::local(2026, 3, 10);
  fillAudit(payment, "pay");
  fillReview(payment);
  s.upsertPayment(payment);
  EXPECT_TRUE(sameFields(payment, *s.getByKey<Payment>("PAY1")));
  EXPECT_EQ(s.getByKey<Payment>("PAY1")->type, PaymentType::cheque);

  Party party = Party::create("Ali", "0300", QString("party-1"));
  fillAudit(party, "party");
  fillReview(party);
  s.upsertParty(party);
  EXPECT_TRUE(sameFields(party, *s.getByKey<Party>("party-1")));

  ExpenseLine oil = ExpenseLine::create("Oil", 100.0);
  oil.isSaved = true;
  oil.linkedPurchaseId = "P1";
  oil.linkedPurchaseProduct = "Steel Rod";
  oil.linkedPurchaseLineId = "L1";
  fillAudit(oil, "oil");
  // Created without a value, next to a line that has one, to show that an absent amount is not
  // turned into zero.
  const ExpenseLine blank = ExpenseLine::create("Blank");
  FactoryExpense sheet = FactoryExpense::create(DateTime::local(2026, 3, 5), {oil, blank}, QString("FE1"));
  fillReview(sheet);
  QList<FactoryExpense> sheets{sheet};
  s.upsertFactoryExpensesByUuid(sheets);
  const auto sheetBack = s.getByKey<FactoryExpense>("FE1");
  EXPECT_TRUE(sameFields(sheets[0], *sheetBack));
  EXPECT_FALSE(sheetBack->lines[1].expenseValue.has_value());  // absent stays absent

  // The map carries only party and balance. The owner comes from the bound scope and the update
  // time from the clock, which is why both are checked on the stored entry.
  s.savePartyBalances({{"party-1", -12.5}});
  const auto entries = s.loadAllPartyBalanceEntriesForSync();
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0].balance, -12.5);
  EXPECT_EQ(entries[0].ownerUid, "owner");
  EXPECT_EQ(entries[0].updatedAt, DateTime::now());
}

// One party's balance is written without touching another party's rows: its own duplicate rows
// collapse into one, an absent balance removes its rows, and the other rows keep their times.
TEST_F(PurchaseStoreTest, OnePartysBalanceLeavesTheOtherRowsAlone) {
  auto& s = storeFor("owner");
  // Two rows for party-1 and one for party-2, written as they stand by putAllById. The first
  // argument is the balance, so party-1 holds 1 and 2 before the single-party save.
  QList<PartyBalanceEntry> rows{PartyBalanceEntry::create(1, "owner", "party-1"),
                                PartyBalanceEntry::create(2, "owner", "party-1"),
                                PartyBalanceEntry::create(3, "owner", "party-2")};
  rows[0].updatedAt = at(8);
  rows[1].updatedAt = at(9);
  rows[2].updatedAt = at(7);
  s.putAllById(rows);
  // Collects a list of balances for each party rather than one value, so a leftover duplicate
  // shows up as a second element instead of being hidden.
  const auto balancesOf = [&s] {
    QMap<QString, QList<double>> byParty;
    for (const PartyBalanceEntry& row : s.loadAllPartyBalanceEntriesForSync()) byParty[row.partyId].append(row.balance);
    return byParty;
  };

  // The rows with 1 and 2 become one row with 5. The party-2 row must keep its 7:00 time, since a
  // restamp to 10:00 would make it look freshly changed to a sync.
  s.savePartyBalance("party-1", 5.0);
  EXPECT_EQ(balancesOf(), (QMap<QString, QList<double>>{{"party-1", {5}}, {"party-2", {3}}}));
  for (const PartyBalanceEntry& row : s.loadAllPartyBalanceEntriesForSync()) {
    if (row.partyId == "party-2") {
      EXPECT_EQ(row.updatedAt, at(7));
    }
  }
  // Zero is a real balance and creates a row for party-3, whereas nullopt removes the rows of
  // party-1. Treating the two alike would lose settled balances.
  s.savePartyBalance("party-3", 0.0);
  s.savePartyBalance("party-1", std::nullopt);
  EXPECT_EQ(balancesOf(), (QMap<QString, QList<double>>{{"party-2", {3}}, {"party-3", {0}}}));
}

// The total is stored beside the lines, so it has to be worked out again at each write. The test
// reads the stored body directly, because a record read back could compute its total from the
// lines and hide a stale one.
TEST_F(PurchaseStoreTest, StoredTotalsFollowEveryWrite) {
  auto& s = storeFor("owner");
  Purchase p = fullPurchase();
  p.deleted = false;
  s.upsertPurchase(p);
  const QString db = databasePath();
  EXPECT_EQ(stored_rows::storedData(db, "Purchase", "purchaseId", "P1").value("total").toDouble(), 300);
  // Deleting L1 leaves no live line, so the purchase total falls from 300 to 0, while the total
  // stored inside the line stays at 300.
  p.lines[0].deleted = true;
  s.upsertPurchase(p);
  const QCborMap stored = stored_rows::storedData(db, "Purchase", "purchaseId", "P1");
  EXPECT_EQ(stored.value("total").toDouble(), 0);
  EXPECT_EQ(stored.value("lines").toArray().at(0).toMap().value("total").toDouble(), 300);  // the line's own total

  FactoryExpense sheet = FactoryExpense::create(DateTime::now(), {ExpenseLine::create("Oil", 10.0)}, QString("FE"));
  s.upsertFactoryExpense(sheet);
  // Changing the value in place and writing the same sheet again must move the stored total from
  // 10 to 25.
  sheet.lines[0].expenseValue = 25.0;
  s.upsertFactoryExpense(sheet);
  EXPECT_EQ(stored_rows::storedData(db, "FactoryExpense", "factoryExpenseId", "FE").value("total").toDouble(), 25);
}

// Bad or missing values cannot be produced through the store, so each section writes a good
// record, edits its stored body and reads it again through the store. The expected values are the
// fallbacks that callers will see for such rows.
TEST_F(PurchaseStoreTest, MissingAndNotANumberValuesReadAsTheRecordsDefaults) {
  auto& s = storeFor("owner");
  const QString db = databasePath();

  Purchase p = fullPurchase();
  s.upsertPurchase(p);
  QCborMap data = stored_rows::storedData(db, "Purchase", "purchaseId", "P1");
  QCborArray lines = data.value("lines").toArray();
  QCborMap firstLine = lines[0].toMap();
  firstLine.insert(QStringLiteral("quantity"), std::nan(""));  // a stored NaN (a write refuses one)
  lines[0] = firstLine;
  lines[1] = QCborMap();  // a line with nothing stored
  data.insert(QStringLiteral("lines"), lines);
  data.remove(QStringLiteral("receiptNo"));
  data.remove(QStringLiteral("date"));
  data.remove(QStringLiteral("paidAmount"));
  data.remove(QStringLiteral("reviewStatus"));
  data.remove(QStringLiteral("createdByUserId"));
  stored_rows::rewriteStoredData(db, "Purchase", "purchaseId", "P1", data);
  const Purchase back = *s.getByKey<Purchase>("P1");
  EXPECT_EQ(back.lines[0].quantity, 0);  // NaN reads as the line's default
  // The total is computed from the values as read, so 0 * 120 gives 0 and the NaN does not spread
  // into sums.
  EXPECT_EQ(back.lines[0].total(), 0);
  EXPECT_EQ(back.lines[1].lineId, "");  // never a new id on read
  EXPECT_EQ(back.lines[1].dateTime, DateTime::epoch());
  EXPECT_EQ(back.lines[1].price, 0);
  EXPECT_FALSE(back.lines[1].createdByUserId.has_value());
  // A missing receipt number reads as the smallest 64-bit integer, which keeps it apart from a
  // stored number 0.
  EXPECT_EQ(back.receiptNo, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(back.date, DateTime::epoch());
  EXPECT_EQ(back.paidAmount, 0);
  EXPECT_EQ(back.reviewStatus, 0);
  EXPECT_FALSE(back.createdByUserId.has_value());

  // An empty keep list strips the whole body, so what can still be read afterwards comes from the
  // row's columns.
  keepOnly(db, "Purchase", "purchaseId", "P1", {});
  const Purchase bare = *s.getByKey<Purchase>("P1");
  EXPECT_TRUE(bare.lines.isEmpty());
  // The key and the times are kept by their columns, whatever the body holds.
  EXPECT_EQ(bare.purchaseId, "P1");
  EXPECT_EQ(bare.createdAt, p.createdAt);

  Payment pay = Payment::create(3, DateTime::now(), "P", "p", "ph", 5, PaymentType::bank, std::nullopt, std::nullopt,
                                QString("PAY"));
  s.upsertPayment(pay);
  QCborMap payData = stored_rows::storedData(db, "Payment", "paymentId", "PAY");
  // 7 matches no payment type. The payment was written as a bank payment, so reading cash shows
  // that the fallback applies and not the earlier value.
  payData.insert(QStringLiteral("type"), 7);
  payData.remove(QStringLiteral("amount"));
  payData.remove(QStringLiteral("phone"));
  stored_rows::rewriteStoredData(db, "Payment", "paymentId", "PAY", payData);
  const Payment payBack = *s.getByKey<Payment>("PAY");
  EXPECT_EQ(payBack.type, PaymentType::cash);
  EXPECT_TRUE(std::isnan(payBack.amount));  // an amount has no default
  EXPECT_EQ(payBack.phone, "");
  EXPECT_FALSE(payBack.bankName.has_value());
  EXPECT_FALSE(payBack.chequeNumber.has_value());

  Party party = Party::create("N", "1", QString("PA"));
  s.upsertParty(party);
  keepOnly(db, "Party", "partyId", "PA", {"partyId"});
  const Party partyBack = *s.getByKey<Party>("PA");
  EXPECT_EQ(partyBack.name, "");
  EXPECT_EQ(partyBack.phone, "");
  EXPECT_EQ(partyBack.updatedAt, party.updatedAt);  // kept by its column

  FactoryExpense sheet = FactoryExpense::create(DateTime::now(), {ExpenseLine::create("Oil", 5.0)}, QString("FE"));
  s.upsertFactoryExpense(sheet);
  QCborMap sheetData = stored_rows::storedData(db, "FactoryExpense", "factoryExpenseId", "FE");
  QCborArray sheetLines = sheetData.value("lines").toArray();
  QCborMap sheetLine = sheetLines[0].toMap();
  sheetLine.insert(QStringLiteral("expenseValue"), std::nan(""));  // a stored NaN (a write refuses one)
  sheetLines[0] = sheetLine;
  sheetData.insert(QStringLiteral("lines"), sheetLines);
  stored_rows::rewriteStoredData(db, "FactoryExpense", "factoryExpenseId", "FE", sheetData);
  const FactoryExpense sheetBack = *s.getByKey<FactoryExpense>("FE");
  EXPECT_FALSE(sheetBack.lines[0].expenseValue.has_value());  // a stored NaN reads back absent
  EXPECT_EQ(sheetBack.lines[0].linkedPurchaseId, "");
}

// Parties come back newest first by createdAt: p-new (9:00), then p-old (8:00). The deleted p-gone
// has the latest time, 10:00, so it would come first if tombstones were not left out.
TEST_F(PurchaseStoreTest, LoadsScopeToTheOwnerAndSortAsDeclared) {
  auto& s = storeFor("A");
  Party older = Party::create("Old", "", QString("p-old"));
  older.createdAt = at(8);
  Party newer = Party::create("New", "", QString("p-new"));
  newer.createdAt = at(9);
  Party gone = Party::create("Gone", "", QString("p-gone"));
  gone.createdAt = at(10);
  gone.deleted = true;
  QList<Party> parties{older, newer, gone};
  s.saveParties(parties);
  QStringList ids;
  for (const Party& p : s.loadParties()) ids << p.partyId;
  EXPECT_EQ(ids, QStringList({"p-new", "p-old"}));

  FactoryExpense first = FactoryExpense::create(DateTime::now(), {}, QString("fe-1"));
  first.createdAt = at(7);
  FactoryExpense second = FactoryExpense::create(DateTime::now(), {}, QString("fe-2"));
  second.createdAt = at(9);
  QList<FactoryExpense> sheets{first, second};
  s.upsertFactoryExpensesByUuid(sheets);
  EXPECT_EQ(s.loadFactoryExpenses().first().factoryExpenseId, "fe-2");

  // Another owner's rows stay invisible; the sync load takes tombstones changed after `since`.
  s.setScope(QString("B"));
  EXPECT_TRUE(s.loadParties().isEmpty());
  s.setScope(QString("A"));
  // The sync load filters on updatedAt, not createdAt: p-old was created at 8:00 and is still
  // returned for 9:00. The bound is exclusive, so asking for changes since 10:00 returns nothing.
  EXPECT_EQ(s.loadAllPartiesForSync(at(9)).size(), 3);  // updatedAt is now (10:00) for all
  EXPECT_TRUE(s.loadAllPartiesForSync(DateTime::now()).isEmpty());
}

// The calls differ when no owner is bound. Loading purchases looks for rows without an owner and
// finds none here, while the payment and party loads throw. Saving balances throws even for an
// empty map, unlike the empty purchase merge at the end.
TEST_F(PurchaseStoreTest, LoadPurchasesWithoutAnOwnerReadsTheOwnerlessRows) {
  auto& s = storeFor("A");
  QList<Purchase> owned{Purchase::create(1, DateTime::now(), "P", "p", {}, QString("owned"))};
  s.savePurchases(owned);
  s.setScope(std::nullopt);
  EXPECT_TRUE(s.loadPurchases().isEmpty());
  EXPECT_THROW(s.loadPayments(), StateError);
  EXPECT_THROW(s.loadParties(), StateError);
  EXPECT_THROW(s.savePartyBalances({}), StateError);
  QList<Purchase> none;
  s.savePurchases(none);  // an empty merge needs no owner
}

TEST_F(PurchaseStoreTest, PulledPaymentsNeverReviveATombstone) {
  auto& s = storeFor("A");
  Payment stored =
      Payment::create(1, DateTime::now(), "P", "p", "", 5, PaymentType::cash, std::nullopt, std::nullopt, QString("x"));
  stored.deleted = true;
  stored.updatedAt = at(8);
  QList<Payment> first{stored};
  s.savePayments(first);
  // The live copy is three hours newer than the tombstone and still loses, so for payments a
  // deletion outranks a later time.
  Payment live = stored;
  live.deleted = false;
  live.updatedAt = at(11);
  QList<Payment> second{live};
  s.savePayments(second);
  EXPECT_TRUE(s.getByKey<Payment>("x")->deleted);

  // An incoming tombstone replaces a stored live row whatever its time; another owner's row
  // is stored under the bound owner.
  Payment y =
      Payment::create(1, DateTime::now(), "P", "p", "", 5, PaymentType::cash, std::nullopt, std::nullopt, QString("y"));
  y.updatedAt = at(11);
  QList<Payment> liveY{y};
  s.savePayments(liveY);
  y.deleted = true;
  // 5:00 is older than the stored 11:00, so only the rule for tombstones can let this row win.
  y.updatedAt = at(5);
  y.ownerUid = "someone-else";
  QList<Payment> deadY{y};
  s.savePayments(deadY);
  EXPECT_TRUE(s.getByKey<Payment>("y")->deleted);
  EXPECT_EQ(s.getByKey<Payment>("y")->ownerUid, "A");
}

TEST_F(PurchaseStoreTest, LocalEditOfAPurchaseStampsItAndEveryLine) {
  auto& s = storeFor("A");
  MutationActorScope actor(s, {"user-1", "device-1", "Front desk"});
  Purchase p = fullPurchase();
  // The creator is cleared so that the stamp has to fill it. The updatedBy values from
  // fullPurchase are left in place, so the checks also show that they are overwritten.
  p.createdByUserId.reset();
  for (PurchaseLine& l : p.lines) l.createdByUserId.reset();
  s.upsertPurchase(p);
  const Purchase back = *s.getByKey<Purchase>("P1");
  EXPECT_EQ(back.createdByUserId, "user-1");
  EXPECT_EQ(back.updatedByDeviceId, "device-1");
  for (const PurchaseLine& l : back.lines) {
    EXPECT_EQ(l.createdByUserId, "user-1");  // the deleted line too
    EXPECT_EQ(l.updatedByUserId, "user-1");
  }
}

// Works with owner A, so each test that uses seed binds the store to A before reading through it.
// The seed and entry helpers exist because savePartyBalances would collapse duplicates and stamp
// its own times.
class PartyBalanceTest : public PurchaseStoreTest {
protected:
  // Writes balance rows as they stand, duplicates included.
  void seed(QList<PartyBalanceEntry> rows) {
    for (auto& r : rows) r.ownerUid = "A";
    store().putAllById(rows);
  }
  static PartyBalanceEntry entry(const QString& party, double balance, const DateTime& updatedAt) {
    PartyBalanceEntry e = PartyBalanceEntry::create(balance, "A", party);
    e.updatedAt = updatedAt;
    return e;
  }
  QList<PartyBalanceEntry> rows() { return store().loadAllPartyBalanceEntriesForSync(); }
};

TEST_F(PartyBalanceTest, DuplicatesKeepTheNewerRow) {
  storeFor("A");
  // The row from 11:00 is the newer one, so its balance 2 is loaded. Saving 50 then leaves a
  // single row, stamped with the clock's time because the balance changed.
  seed({entry("p", 1, at(10)), entry("p", 2, at(11))});
  EXPECT_EQ(store().loadPartyBalances().value("p"), 2);  // the later row's balance
  store().savePartyBalances({{"p", 50}});
  const auto after = rows();
  ASSERT_EQ(after.size(), 1);
  EXPECT_EQ(after[0].balance, 50);
  EXPECT_EQ(after[0].updatedAt, DateTime::now());
}

TEST_F(PartyBalanceTest, AnUnchangedBalanceIsLeftAloneAndNothingIsWritten) {
  storeFor("A");
  // Both times differ from the clock's 10:00, so a needless restamp of either row would be
  // visible. The p row is seeded first, as the checks below expect it at index 0.
  seed({entry("p", 50, at(11)), entry("q", 3, at(9))});
  const int before = writes();
  store().savePartyBalances({{"p", 50}, {"q", 3}});
  EXPECT_EQ(writes(), before);
  EXPECT_EQ(rows()[0].updatedAt, at(11));

  // The duplicate is still removed while the kept row's equal balance stays untouched.
  seed({entry("p", 7, at(10))});
  store().savePartyBalances({{"p", 50}, {"q", 3}});
  ASSERT_EQ(rows().size(), 2);
  EXPECT_EQ(rows()[0].updatedAt, at(11));
}

TEST_F(PartyBalanceTest, MissingPartiesAreRemovedOnlyWhenAsked) {
  storeFor("A");
  seed({entry("a", 1, at(9)), entry("b", 2, at(9))});
  // With false, a party absent from the map keeps its row, so b stays at 2. The default removes
  // absent parties, and an empty map therefore clears all balances of the bound owner.
  store().savePartyBalances({{"a", 5}, {"new", 9}}, false);
  EXPECT_EQ(store().loadPartyBalances(), (PartyBalanceMap{{"a", 5}, {"b", 2}, {"new", 9}}));
  store().savePartyBalances({{"a", 5}});
  EXPECT_EQ(store().loadPartyBalances(), (PartyBalanceMap{{"a", 5}}));
  store().savePartyBalances({});
  EXPECT_TRUE(rows().isEmpty());
}

TEST_F(PartyBalanceTest, OtherOwnersBalancesAreUntouched) {
  auto& s = storeFor("B");
  s.savePartyBalances({{"p", 1}});
  s.setScope(QString("A"));
  // The empty map removes balances within scope A only. Without the owner filter it would wipe the
  // row saved for B.
  s.savePartyBalances({});
  s.setScope(QString("B"));
  EXPECT_EQ(s.loadPartyBalances().value("p"), 1);
}

class ExpenseWriteBackTest : public PurchaseStoreTest {};

// Saving sheets exactly as they were loaded must cost no write transaction and must keep the local
// id that the first upsert put on the sheet.
TEST_F(ExpenseWriteBackTest, FreshlyLoadedSheetsWriteBackInPlaceWithoutAWrite) {
  auto& s = storeFor("A");
  FactoryExpense sheet = FactoryExpense::create(DateTime::now(), {ExpenseLine::create("Oil", 5.0)}, QString("FE"));
  s.upsertFactoryExpense(sheet);
  const std::int64_t localId = sheet.id;
  QList<FactoryExpense> loaded = s.loadFactoryExpenses();
  const int before = writes();
  s.saveFactoryExpenses(loaded);
  EXPECT_EQ(writes(), before);  // nothing changed, nothing written
  EXPECT_EQ(s.getByKey<FactoryExpense>("FE")->id, localId);
}

// Three sheets are loaded at 10:00 and then go different ways. The copies of the first two are
// older than the stored 12:00 versions and are dropped, while the third, edited in memory at
// 13:00, is newer than its stored row and is written.
TEST_F(ExpenseWriteBackTest, ASheetDeletedOrChangedInBetweenIsNotBroughtBack) {
  auto& s = storeFor("A");
  FactoryExpense deleted = FactoryExpense::create(DateTime::now(), {}, QString("deleted"));
  FactoryExpense changed =
      FactoryExpense::create(DateTime::now(), {ExpenseLine::create("Old", 1.0)}, QString("changed"));
  FactoryExpense edited = FactoryExpense::create(DateTime::now(), {}, QString("edited"));
  for (FactoryExpense* e : {&deleted, &changed, &edited}) s.upsertFactoryExpense(*e);
  QList<FactoryExpense> loaded = s.loadFactoryExpenses();

  // Meanwhile a sync deletes one sheet and changes another.
  Clock::setFixed(at(12));
  deleted.deleted = true;
  deleted.updatedAt = DateTime::now();
  changed.lines = {ExpenseLine::create("New", 2.0)};
  changed.updatedAt = DateTime::now();
  QList<FactoryExpense> pulled{deleted, changed};
  s.upsertFactoryExpensesByUuid(pulled);

  // The business state changed its own copy of the third one after loading it.
  for (FactoryExpense& e : loaded)
    if (e.factoryExpenseId == "edited") {
      e.lines = {ExpenseLine::create("Mine", 3.0)};
      e.updatedAt = at(13);
    }
  s.saveFactoryExpenses(loaded);

  EXPECT_TRUE(s.getByKey<FactoryExpense>("deleted")->deleted);
  EXPECT_EQ(s.getByKey<FactoryExpense>("changed")->lines[0].name, "New");
  EXPECT_EQ(s.getByKey<FactoryExpense>("edited")->lines[0].name, "Mine");
}

TEST_F(ExpenseWriteBackTest, ASheetWipedInBetweenStaysGone) {
  auto& s = storeFor("A");
  FactoryExpense sheet = FactoryExpense::create(DateTime::now(), {}, QString("FE"));
  s.upsertFactoryExpense(sheet);
  QList<FactoryExpense> loaded = s.loadFactoryExpenses();
  s.clear<FactoryExpense>();
  // The copy is made newer than anything stored, so its age cannot be why it is skipped. A sheet
  // without a stored row is not inserted by this save.
  loaded[0].updatedAt = at(13);
  s.saveFactoryExpenses(loaded);
  EXPECT_FALSE(s.getByKey<FactoryExpense>("FE").has_value());
}

}  // namespace
