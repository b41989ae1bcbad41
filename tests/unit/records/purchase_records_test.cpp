/*
 * Checks the rules that purchase, expense, party and payment records keep when they are created
 * and summed. The records come from their create functions, which fill in ids and times that the
 * caller leaves out. Deleted lines are treated differently by the two totals: a purchase skips
 * them, while an expense sheet counts them.
 */
#include "base/date_time.h"
#include "records/factory_expense.h"
#include "records/party.h"
#include "records/party_balance_entry.h"
#include "records/payment.h"
#include "records/purchase.h"

#include <gtest/gtest.h>

namespace {

class PurchaseRecordsTest : public ::testing::Test {
protected:
  // With the clock standing still, a time stamped by a create function equals a later
  // DateTime::now() exactly. The reset keeps the fixed time from reaching other tests.
  void SetUp() override { Clock::setFixed(DateTime::local(2026, 3, 5, 9, 30)); }
  void TearDown() override { Clock::reset(); }
};

PurchaseLine line(double quantity, double price, bool deleted = false) {
  PurchaseLine l = PurchaseLine::create();
  l.quantity = quantity;
  l.price = price;
  l.deleted = deleted;
  return l;
}

TEST_F(PurchaseRecordsTest, PurchaseTotalSkipsDeletedLinesWhileEachLineKeepsItsOwn) {
  struct Case {
    const char* name;
    QList<PurchaseLine> lines;
    double total;
  } cases[] = {
      {"no lines", {}, 0},
      {"live lines", {line(2, 50), line(3, 10)}, 130},
      {"a deleted line counts nothing", {line(2, 50), line(3, 10, true)}, 100},
      {"all deleted", {line(2, 50, true), line(1, 5, true)}, 0},
  };
  for (const auto& c : cases) {
    const Purchase p = Purchase::create(1, DateTime::now(), "Party", "party-1", c.lines);
    EXPECT_EQ(p.total(), c.total) << c.name;
  }
  // The deleted flag matters only to the purchase's sum: the line itself still gives 2 * 50.
  EXPECT_EQ(line(2, 50, true).total(), 100);
}

TEST_F(PurchaseRecordsTest, ExpenseSheetTotalCountsDeletedLinesAndAbsentValuesAsZero) {
  ExpenseLine a = ExpenseLine::create("Oil", 100.0);
  ExpenseLine b = ExpenseLine::create("Gas", 50.0);
  b.deleted = true;
  const ExpenseLine blank = ExpenseLine::create("Blank");
  // 100 + 50 + 0: the deleted line counts in full and the line without an amount adds nothing.
  EXPECT_EQ(FactoryExpense::create(DateTime::now(), {a, b, blank}).total(), 150);
  EXPECT_EQ(FactoryExpense::create(DateTime::now(), {}).total(), 0);
  EXPECT_EQ(blank.amount(), 0);
}

TEST_F(PurchaseRecordsTest, NewRecordsGetKeysAndTimesUnlessGiven) {
  const Purchase a = Purchase::create(1, DateTime::now(), "P", "p", {});
  const Purchase b = Purchase::create(1, DateTime::now(), "P", "p", {});
  EXPECT_NE(a.purchaseId, b.purchaseId);
  // 36 characters is the length of a uuid written with hyphens and without braces.
  EXPECT_EQ(a.purchaseId.size(), 36);
  // An empty id that is passed in counts as given and is kept. Purchases, parties and expense
  // sheets follow this rule, while purchase lines replace an empty id.
  EXPECT_EQ(Purchase::create(1, DateTime::now(), "P", "p", {}, QString("")).purchaseId, "");
  EXPECT_EQ(a.createdAt, DateTime::now());
  EXPECT_EQ(a.updatedAt, DateTime::now());
  EXPECT_FALSE(a.deleted);
  EXPECT_EQ(a.reviewStatus, 0);
  EXPECT_EQ(a.ownerUid, "");

  // A line given an empty id still gets a new one; a given id stays.
  EXPECT_EQ(PurchaseLine::create(QString("")).lineId.size(), 36);
  EXPECT_EQ(PurchaseLine::create(QString("L1")).lineId, "L1");
  EXPECT_EQ(PurchaseLine::create().dateTime, DateTime::now());

  EXPECT_EQ(Party::create("Ali", "").partyId.size(), 36);
  EXPECT_EQ(Party::create("Ali", "", QString("")).partyId, "");
  EXPECT_EQ(FactoryExpense::create(DateTime::now(), {}, QString("")).factoryExpenseId, "");
  const Payment pay =
      Payment::create(7, DateTime::now(), "P", "p", "", 10, PaymentType::cheque, std::nullopt, std::nullopt);
  EXPECT_EQ(pay.paymentId.size(), 36);
  EXPECT_FALSE(pay.chequeDate.has_value());
  EXPECT_EQ(PartyBalanceEntry::create(5, "o", "p").updatedAt, DateTime::now());
}

TEST_F(PurchaseRecordsTest, PaymentTypeTexts) {
  EXPECT_EQ(paymentTypeName(PaymentType::cheque), "cheque");
  EXPECT_EQ(paymentTypeText(PaymentType::bank), "PaymentType.bank");
  EXPECT_EQ(paymentTypeFromName("bank"), PaymentType::bank);
  // Names are matched with their case, and a name that is not recognised falls back to cash.
  EXPECT_EQ(paymentTypeFromName("Cheque"), PaymentType::cash);
  EXPECT_EQ(paymentTypeFromName(""), PaymentType::cash);
}

TEST_F(PurchaseRecordsTest, ExpenseLineIsTiedOnlyWhenBothIdsMatch) {
  ExpenseLine l = ExpenseLine::create("Freight", 10.0);
  // A line without links must not match even empty ids, or every unlinked line would seem tied to
  // a purchase that has none.
  EXPECT_FALSE(l.isTiedTo("", ""));
  l.linkedPurchaseId = "P1";
  l.linkedPurchaseLineId = "L1";
  EXPECT_TRUE(l.isTiedTo("P1", "L1"));
  EXPECT_FALSE(l.isTiedTo("P1", "L2"));
}

}  // namespace
