// A customer payment row without widgets: what a Save refuses (the amount, the balance cap of a
// new payment, no cap on an edit), the payment it stores (its id, date and method text), the label
// of a stored method, and where open rows stand in the sale form's merged list.

#include "ui/sales/customer_payment_rules.h"
#include "ui/sales/sale_form_rules.h"

#include <gtest/gtest.h>

namespace {

// Runs the payment row rules on plain values: a row comes from newRow or editRow, its fields are
// changed as typing would change them, and saveRefusal, paymentOf and methodLabel are asked for
// the outcome. The holder carries two things through this path, the editable row and the base
// payment whose id the saved payment keeps. The last test hands open rows to mergedEntries
// together with stored payments and a sale. This fixed noon is later than the other dates in that
// test, so a new row sorts first whatever the clock says.
const DateTime kPaymentNoon = DateTime::local(2026, 12, 1, 12);

// The method is given in its stored form, such as "cheque|Meezan Bank|501", not as the row's
// separate fields. The creator is fixed so that an edit can be seen to keep it.
CustomerPayment heldPaymentOf(const QString& id, double amount, const QString& method, DateTime date = kPaymentNoon) {
  CustomerPayment payment = CustomerPayment::create();
  payment.paymentId = id;
  payment.customerId = QStringLiteral("c1");
  payment.customerName = QStringLiteral("Ali");
  payment.amount = amount;
  payment.method = method;
  payment.date = date;
  payment.createdByUserId = QStringLiteral("staff-1");
  return payment;
}

TEST(CustomerPaymentRules, ASaveRefusesBadAmountsAndANewPaymentAboveTheBalance) {
  const QString invalid = QStringLiteral("Enter a valid payment amount");
  const struct {
    // Kept as text because the parse is under test too: Qt reads "inf" and "nan" as numbers, so a
    // successful parse alone does not make an amount valid.
    const char* amount;
    bool edit;
    double balance;
    // No value means the Save goes through. With a balance of 100, 100.01 is refused while exactly
    // 100 passes, so the cap includes the balance itself.
    std::optional<QString> refusal;
  } cases[] = {
      {"abc", false, 100, invalid},
      {"0", false, 100, invalid},
      {"-5", false, 100, invalid},
      {"", false, 100, invalid},
      {"inf", false, 100, invalid},
      {"nan", false, 100, invalid},
      {"150", false, 100, QStringLiteral("Amount exceeds pending balance (100.00)")},
      {"100.01", false, 100, QStringLiteral("Amount exceeds pending balance (100.00)")},
      {"100", false, 100, std::nullopt},
      {"99.99", false, 100, std::nullopt},
      // No cap when nothing is owed (an advance), nor on an edit of a stored payment.
      {"500", false, 0, std::nullopt},
      {"500", false, -20, std::nullopt},
      {"500", true, 20, std::nullopt},
      {"abc", true, 20, invalid},
  };
  for (const auto& c : cases) {
    // saveRefusal gets just the row and the balance, so the row itself must tell an edit from a
    // new payment. That is why the two kinds are built by different functions here.
    CustomerPaymentRowPtr holder = c.edit ? CustomerPaymentRules::editRow(heldPaymentOf("p1", 80, "cash"))
                                          : CustomerPaymentRules::newRow(kPaymentNoon);
    holder->row.amountText = QString::fromLatin1(c.amount);
    EXPECT_EQ(CustomerPaymentRules::saveRefusal(holder->row, c.balance), c.refusal)
        << c.amount << (c.edit ? " (edit)" : " (new)") << " against " << c.balance;
  }
}

// One stored text carries method, bank and cheque number. Cash drops a leftover bank and number, a
// bank payment stores the bank's name alone, and a cheque joins its parts with bars. A bar typed
// in the number is taken out, "12|34" becoming "1234", since it would otherwise read as another
// separator.
TEST(CustomerPaymentRules, ASaveStoresTheRowUnderItsOwnIdWithItsMethodText) {
  const struct {
    const char* method;
    std::optional<QString> bank;
    const char* cheque;
    const char* text;
    const char* label;
  } cases[] = {
      {"cash", QStringLiteral("Meezan Bank"), "9", "cash", "Cash"},
      {"bank", std::nullopt, "", "bank", "Bank"},
      {"bank", QStringLiteral("Habib Bank"), "", "Habib Bank", "Habib Bank"},
      {"cheque", std::nullopt, "", "cheque||", "Cheque"},
      {"cheque", QStringLiteral("Meezan Bank"), " 501 ", "cheque|Meezan Bank|501", "Cheque \u00B7 Meezan Bank #501"},
      {"cheque", std::nullopt, "12|34", "cheque||1234", "Cheque \u00B7 #1234"},
  };
  for (const auto& c : cases) {
    CustomerPaymentRowPtr holder = CustomerPaymentRules::newRow(kPaymentNoon);
    holder->row.method = QString::fromLatin1(c.method);
    holder->row.bankName = c.bank;
    holder->row.chequeText = QString::fromLatin1(c.cheque);
    holder->row.amountText = QStringLiteral("25.5");
    const CustomerPayment payment = CustomerPaymentRules::paymentOf(*holder, QStringLiteral("Ali"), QStringLiteral("c1"));
    EXPECT_EQ(payment.method, QString::fromUtf8(c.text));
    // The label is worked out from the stored text alone, without the row. The expected text is
    // read as UTF-8 because of the middle dot in the cheque labels.
    EXPECT_EQ(CustomerPaymentRules::methodLabel(payment.method), QString::fromUtf8(c.label)) << c.text;
    // The id is already fixed when the row is created, so storing the row must not make a new one.
    EXPECT_EQ(payment.paymentId, holder->base.paymentId);
    EXPECT_EQ(payment.amount, 25.5);
    EXPECT_EQ(payment.customerId, QStringLiteral("c1"));
  }

  // An edit: the same payment, its id and creator kept, date, amount and method from the row.
  const CustomerPayment stored = heldPaymentOf("p1", 80, "cheque|Meezan Bank|501");
  // Opening an edit splits the stored text back into the row's method, bank and number, and writes
  // the amount with two decimals.
  CustomerPaymentRowPtr edit = CustomerPaymentRules::editRow(stored);
  EXPECT_FALSE(edit->row.isSaved);
  EXPECT_EQ(edit->row.paymentId, QStringLiteral("p1"));
  EXPECT_EQ(edit->row.amountText, QStringLiteral("80.00"));
  EXPECT_EQ(edit->row.method, QStringLiteral("cheque"));
  EXPECT_EQ(edit->row.bankName, QStringLiteral("Meezan Bank"));
  EXPECT_EQ(edit->row.chequeText, QStringLiteral("501"));
  edit->row.amountText = QStringLiteral("500");
  edit->row.date = DateTime::local(2025, 10, 27, 9, 30);
  const CustomerPayment edited = CustomerPaymentRules::paymentOf(*edit, QStringLiteral("Ali"), QStringLiteral("c1"));
  EXPECT_EQ(edited.paymentId, QStringLiteral("p1"));
  // No row field is set to a creator here, so this value can only come from the stored payment.
  EXPECT_EQ(edited.createdByUserId, QStringLiteral("staff-1"));
  EXPECT_EQ(edited.amount, 500);
  EXPECT_EQ(edited.date, DateTime::local(2025, 10, 27, 9, 30));
  // The method fields were left alone, so splitting and joining them must give back the same text.
  EXPECT_EQ(edited.method, QStringLiteral("cheque|Meezan Bank|501"));
}

TEST(CustomerPaymentRules, OpenRowsStandInTheMergedListAndPaymentsAreNumberedFromTheNewest) {
  const QList<CustomerPayment> stored{heldPaymentOf("old", 10, "cash", DateTime::local(2026, 11, 29, 12)),
                                      heldPaymentOf("mid", 20, "bank", DateTime::local(2026, 11, 30, 12))};
  Sale held = Sale::create();
  held.saleId = QStringLiteral("s1");
  // The same instant as the payment "mid": on this tie the sale is expected ahead of the payment.
  held.date = DateTime::local(2026, 11, 30, 12);
  auto sale = std::make_shared<SaleCardHolder>(held);
  CustomerPaymentRowPtr fresh = CustomerPaymentRules::newRow(kPaymentNoon);
  CustomerPaymentRowPtr editing = CustomerPaymentRules::editRow(stored[0]);
  const QList<SaleFormEntry> entries = SaleFormRules::mergedEntries({sale}, stored, {fresh, editing});
  QStringList ids;
  // Sales carry 0 and take no number from the payments: the new row is 1, the sale 0, "mid" 2 and
  // "old" 3.
  QList<int> numbers;
  for (const SaleFormEntry& entry : entries) {
    ids << entry.id();
    numbers << entry.paymentNumber;
  }
  EXPECT_EQ(ids, QStringList({QStringLiteral("payment:") + fresh->base.paymentId, QStringLiteral("s1"),
                              QStringLiteral("payment:mid"), QStringLiteral("payment:old")}));
  EXPECT_EQ(numbers, QList<int>({1, 0, 2, 3}));
  // The stored payment open for editing is its row, not a painted payment beside it.
  EXPECT_EQ(entries[3].paymentRow, editing);
  EXPECT_FALSE(entries[3].payment);
}

}  // namespace
