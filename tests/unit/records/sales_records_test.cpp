/*
 * Checks how customers, payments, item prices and sales get their keys, default values and text
 * forms. Some keys are random and some are computed from other fields, and the payment method
 * travels as one text that is parsed and rebuilt. Tests that look at timestamps freeze the global
 * clock first, because the create functions read it. The last test sends a payment through its
 * entry form and back and compares the encoded results.
 */
#include "domain/customer_keys.h"
#include "records/customer.h"
#include "records/customer_item_price.h"
#include "records/customer_payment.h"
#include "records/customer_payment_entry.h"
#include "records/sale.h"
#include "store/stored_body_codec.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The anchors and lower-case classes also reject braces and capitals. The 4 that opens the third
// group marks a random UUID, and the fourth group must open with 8, 9, a or b.
const QRegularExpression kUuidV4(
    QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));

// Freezes the global clock for as long as the object lives. The member is initialised before the
// constructor body runs, so the time is ready when it is set, and the destructor restores the
// clock even when a test returns early.
class FixedClock {
public:
  FixedClock() { Clock::setFixed(at); }
  ~FixedClock() { Clock::reset(); }
  const DateTime at = DateTime::local(2024, 5, 6, 7, 8, 9, 10, 11);
};

// Expected values computed independently (Python: uuid.uuid5 over the compact JSON list).
TEST(CustomerItemPriceId, isTheNameBasedUuidOfTheCompactJsonList) {
  struct Case {
    QString owner, customer, item, expected;
  };
  // Empty texts are hashed as they are. The quotes, the backslash and the accented letter depend
  // on how JSON escapes them, so another escaping or spacing would give other ids and lose the
  // match with ids made earlier.
  const QList<Case> cases{
      {"owner-1", "cust-1", "item-1", "a5d6514a-33c4-51b1-9166-1e0dc6ca40e6"},
      {"", "RETAIL", "", "e2aac1a1-6570-5396-a606-7e18bd402126"},
      {QStringLiteral("own\u00e9r \"q\""), "RETAIL", "it\\em/1", "ba871725-3339-55c2-9bfe-ad2d1364aa64"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(customerItemPriceId(c.owner, c.customer, c.item), c.expected) << c.owner.toStdString();
  // Letter case counts: "c" and "C" are different customers.
  EXPECT_NE(customerItemPriceId("o", "c", "i"), customerItemPriceId("o", "C", "i"));
}

TEST(CustomerKeyFor, trimsOrFallsBackToRetail) {
  // A missing, null or blank id falls back to the shared key. Other ids are only trimmed, so
  // "retail" stays lower case and differs from "RETAIL".
  EXPECT_EQ(customerKeyFor(std::nullopt), "RETAIL");
  EXPECT_EQ(customerKeyFor(QString()), "RETAIL");
  EXPECT_EQ(customerKeyFor(QStringLiteral("  \t")), "RETAIL");
  EXPECT_EQ(customerKeyFor(QStringLiteral("  c-7 ")), "c-7");
  EXPECT_EQ(customerKeyFor(QStringLiteral("retail")), "retail");
}

TEST(CustomerPaymentMethod, readsTheMethodText) {
  using Kind = CustomerPaymentMethod::Kind;
  struct Case {
    QString text;
    Kind kind;
    std::optional<QString> bank, cheque;
  };
  // A text that is neither cash, "bank" nor a cheque form is taken as a bank's name. A cheque is
  // split at "|", and an empty or absent part reads as no value, so "cheque|Habib Bank" has a bank
  // but no number.
  const QList<Case> cases{
      {"cash", Kind::cash, {}, {}},
      {"Cash", Kind::cash, {}, {}},  // the default of a payment made without a method
      {"CASH", Kind::cash, {}, {}},
      {"bank", Kind::bank, {}, {}},
      {"Meezan Bank", Kind::bank, "Meezan Bank", {}},
      {"cheque||", Kind::cheque, {}, {}},
      {"cheque|Meezan Bank|501", Kind::cheque, "Meezan Bank", "501"},
      {"cheque|Habib Bank", Kind::cheque, "Habib Bank", {}},
  };
  for (const auto& c : cases) {
    const auto method = CustomerPaymentMethod::read(c.text);
    EXPECT_EQ(method.kind, c.kind) << c.text.toStdString();
    EXPECT_EQ(method.bankName, c.bank) << c.text.toStdString();
    EXPECT_EQ(method.chequeNumber, c.cheque) << c.text.toStdString();
  }
}

TEST(CustomerPaymentMethod, writesTheTextItReadsBack) {
  using Kind = CustomerPaymentMethod::Kind;
  struct Case {
    Kind kind;
    std::optional<QString> bank, cheque;
    QString text;
    // What reads back when it differs from what was written.
    std::optional<QString> readBank, readCheque;
  };
  // Cash drops a bank and number that were filled in, an empty bank name is written like a missing
  // one, and the cheque number is trimmed, so " 501 " becomes "501".
  const QList<Case> cases{
      {Kind::cash, "Meezan Bank", "7", "cash", {}, {}},
      {Kind::bank, {}, {}, "bank", {}, {}},
      {Kind::bank, "", {}, "bank", {}, {}},
      {Kind::bank, "Meezan Bank", {}, "Meezan Bank", {}, {}},
      {Kind::cheque, {}, {}, "cheque||", {}, {}},
      {Kind::cheque, {}, " ", "cheque||", {}, {}},
      {Kind::cheque, "Meezan Bank", " 501 ", "cheque|Meezan Bank|501", "Meezan Bank", "501"},
      // A "|" typed into the number would cut it short when read back; it is left out.
      {Kind::cheque, "Habib Bank", "12|34", "cheque|Habib Bank|1234", "Habib Bank", "1234"},
      {Kind::cheque, {}, "|", "cheque||", {}, {}},
  };
  for (const auto& c : cases) {
    const QString text = CustomerPaymentMethod{c.kind, c.bank, c.cheque}.text();
    EXPECT_EQ(text, c.text);
    const auto back = CustomerPaymentMethod::read(text);
    EXPECT_EQ(back.kind, c.kind) << text.toStdString();
    // Names and numbers are compared for cheques only. The "Meezan Bank" row of kind bank does
    // read back a name, although its readBank is empty.
    if (c.kind == Kind::cheque) {
      EXPECT_EQ(back.bankName, c.readBank) << text.toStdString();
      EXPECT_EQ(back.chequeNumber, c.readCheque) << text.toStdString();
    }
  }
  EXPECT_EQ(bankNames().size(), 26);
  EXPECT_EQ(bankNames().first(), "State Bank");
  EXPECT_EQ(bankNames().last(), "Punjab Bank");
}

TEST(NewSalesRecords, takeAFreshKeyAndTheCurrentTime) {
  // The clock must be frozen before the first create call, or the timestamps could not be compared
  // for equality.
  FixedClock clock;
  const Sale sale = Sale::create();
  EXPECT_TRUE(kUuidV4.match(sale.saleId).hasMatch());
  EXPECT_EQ(sale.createdAt, clock.at);
  EXPECT_EQ(sale.updatedAt, clock.at);
  EXPECT_EQ(sale.id, kAutoIncrementId);
  EXPECT_FALSE(sale.stockApplied || sale.cloudStockApplied || sale.deleted);
  EXPECT_EQ(sale.reviewStatus, 0);

  const CustomerPayment a = CustomerPayment::create();
  const CustomerPayment b = CustomerPayment::create();
  EXPECT_NE(a.paymentId, b.paymentId);
  EXPECT_TRUE(kUuidV4.match(a.paymentId).hasMatch());
  EXPECT_EQ(a.method, "Cash");
  EXPECT_EQ(a.amount, 0);
  EXPECT_EQ(a.customerId, std::nullopt);
  EXPECT_EQ(a.date, clock.at);

  const Customer customer = Customer::create("Ali", "0300");
  EXPECT_TRUE(kUuidV4.match(customer.customerId).hasMatch());
  EXPECT_FALSE(customer.isRetail);
  EXPECT_EQ(customer.agentId, std::nullopt);
  EXPECT_EQ(customer.updatedAt, clock.at);

  // The price key is derived from owner, customer and item. This call receives none of them, so
  // the key stays empty instead of being random.
  const CustomerItemPrice price = CustomerItemPrice::create();
  EXPECT_EQ(price.priceId, "");
  EXPECT_EQ(price.createdAt, clock.at);
  EXPECT_EQ(SaleLine::create().dateTime, clock.at);
}

TEST(CustomerPaymentEntry, carriesEveryFieldOfThePaymentBothWays) {
  // Fields are given values that differ from a new payment's. A field added later needs one here
  // too, or a conversion that forgets it would go unnoticed.
  CustomerPayment payment = CustomerPayment::create();
  payment.customerName = "Ali";
  payment.customerId = "c1";
  payment.amount = 250.5;
  payment.method = "cheque|Meezan Bank|501";
  payment.deleted = true;
  payment.deletedAt = DateTime::utc(2024, 1, 2);
  payment.createdByUserId = "u1";
  payment.createdByDeviceId = "d1";
  payment.createdByDeviceName = "PC";
  payment.updatedByUserId = "u2";
  payment.updatedByDeviceId = "d2";
  payment.reviewStatus = 2;
  payment.pendingByUserId = "u3";
  payment.pendingByDeviceName = "Laptop";
  payment.pendingAt = DateTime::utc(2024, 1, 3);
  payment.preEditSnapshotJson = "{}";

  const CustomerPaymentEntry entry = CustomerPaymentEntry::fromPayment(payment, "owner-1");
  EXPECT_EQ(entry.ownerUid, "owner-1");
  EXPECT_EQ(entry.id, kAutoIncrementId);
  const CustomerPayment back = entry.toPayment();
  // Comparing the encoded forms covers the fields the schema writes, without listing them one by
  // one.
  EXPECT_EQ(encodeStored(CustomerPayment::schema(), back), encodeStored(CustomerPayment::schema(), payment));
}

}  // namespace
