// A party payment row's rules as tables: method labels, the amount checks against the pending
// balance, and the payment a tick stores (under the row's own id once it has one).

#include "ui/purchases/party_payment_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace PartyPaymentRules;
using namespace PaymentRowRules;

// Bank and cheque text go in exactly as given, blanks included, so the cases can check what the
// rules themselves trim or ignore.
PaymentRow rowWith(const char* method, std::optional<QString> bank, const char* cheque) {
  PaymentRow row;
  row.method = QString::fromLatin1(method);
  row.bankName = std::move(bank);
  row.chequeText = QString::fromLatin1(cheque);
  return row;
}

// Cash ignores a bank and cheque number still held by the row. A cheque shows whichever of the two
// it has, with the number trimmed, and blanks count as no number. A bank row shows the bank's name
// alone, or "Bank" without one.
TEST(PartyPaymentRules, MethodLabels) {
  const QString meezan = QStringLiteral("Meezan Bank");
  const struct {
    PaymentRow row;
    QString label;
  } cases[] = {
      {rowWith("cash", meezan, "9"), QStringLiteral("Cash")},
      {rowWith("cheque", meezan, " 123 "), QStringLiteral("Cheque \u00B7 Meezan Bank #123")},
      {rowWith("cheque", std::nullopt, "123"), QStringLiteral("Cheque \u00B7 #123")},
      {rowWith("cheque", meezan, "  "), QStringLiteral("Cheque \u00B7 Meezan Bank")},
      {rowWith("cheque", std::nullopt, ""), QStringLiteral("Cheque")},
      {rowWith("bank", meezan, ""), meezan},
      {rowWith("bank", std::nullopt, ""), QStringLiteral("Bank")},
  };
  for (const auto& c : cases) EXPECT_EQ(methodLabel(c.row), c.label) << c.row.method.toStdString();
}

// One row goes from cheque to bank to cash. Both values are still there after the bank step, so
// the cash step has something to clear.
TEST(PartyPaymentRules, CashClearsTheBankAndBankKeepsTheCheque) {
  PaymentRow row = rowWith("cheque", QStringLiteral("Meezan Bank"), "123");
  chooseMethod(row, QStringLiteral("bank"));
  EXPECT_EQ(row.bankName, QStringLiteral("Meezan Bank"));
  EXPECT_EQ(row.chequeText, QStringLiteral("123"));
  EXPECT_TRUE(asksForBank(row.method));
  chooseMethod(row, QStringLiteral("cash"));
  EXPECT_FALSE(row.bankName.has_value());
  EXPECT_TRUE(row.chequeText.isEmpty());
  EXPECT_FALSE(asksForBank(row.method));
}

// Paying the exact balance is allowed, and 500.01 against 500 is refused. The limit applies only
// while the balance is above zero, so 900 passes against 0 and -20. "inf" needs its own case
// because Qt reads it as a number.
TEST(PartyPaymentRules, AmountsAreCheckedAgainstThePendingBalance) {
  const struct {
    const char* amount;
    double balance;
    const char* refusal;
  } cases[] = {{"500", 500, nullptr},
               {"500.01", 500, "Amount exceeds pending balance (500.00)"},
               {"", 500, "Enter a valid payment amount"},
               {"0", 500, "Enter a valid payment amount"},
               {"-5", 500, "Enter a valid payment amount"},
               {"abc", 500, "Enter a valid payment amount"},
               {"inf", 500, "Enter a valid payment amount"},
               {"900", 0, nullptr},
               {"900", -20, nullptr}};
  for (const auto& c : cases) {
    const std::optional<QString> refusal = amountRefusal(QString::fromLatin1(c.amount), c.balance);
    if (c.refusal) EXPECT_EQ(refusal, QString::fromLatin1(c.refusal)) << c.amount;
    else EXPECT_FALSE(refusal.has_value()) << c.amount;
  }
  // Whether a payment may be started at all is a separate check: it refuses a balance of zero or
  // below, while even 0.01 is enough to go on.
  EXPECT_EQ(addRefusal(0), QStringLiteral("There is no pending payment."));
  EXPECT_EQ(addRefusal(-1), QStringLiteral("There is no pending payment."));
  EXPECT_FALSE(addRefusal(0.01).has_value());
}

// Ticking a row again after unlocking it stores it under the same id: one payment, never two.
TEST(PartyPaymentRules, ATickStoresTheRowUnderItsOwnId) {
  const Party party = Party::create(QStringLiteral("Noor"), QStringLiteral("0300"), QStringLiteral("party-1"));
  PaymentRow row = rowWith("cheque", QStringLiteral("Meezan Bank"), " 123 ");
  row.amountText = QStringLiteral("250.5");
  row.receiptNo = 7;
  row.date = DateTime::local(2026, 3, 1, 10);
  // The last argument is only the id for a row that has none yet. This row is new, so it takes
  // "new-id".
  const Payment first = paymentOf(row, party, QStringLiteral("new-id"));
  EXPECT_EQ(first.paymentId, QStringLiteral("new-id"));
  EXPECT_EQ(first.type, PaymentType::cheque);
  EXPECT_EQ(first.chequeNumber, QStringLiteral("123"));
  EXPECT_EQ(first.amount, 250.5);
  EXPECT_EQ(first.partyId, QStringLiteral("party-1"));
  EXPECT_EQ(first.receiptNo, 7);

  // The row made from the stored payment carries the payment's id and is marked saved. Its amount
  // comes back with two decimals, so 250.5 typed becomes "250.50".
  PaymentRow stored = rowOf(first);
  EXPECT_TRUE(stored.isSaved);
  EXPECT_EQ(stored.amountText, QStringLiteral("250.50"));
  EXPECT_EQ(stored.method, QStringLiteral("cheque"));
  stored.amountText = QStringLiteral("300");
  // The row already has an id, so "other-id" is ignored and the changed amount goes under
  // "new-id".
  const Payment again = paymentOf(stored, party, QStringLiteral("other-id"));
  EXPECT_EQ(again.paymentId, QStringLiteral("new-id"));
  EXPECT_EQ(again.amount, 300);
  stored.chequeText = QStringLiteral("  ");
  // A cheque text of blanks is stored as no number at all, not as an empty one.
  EXPECT_FALSE(paymentOf(stored, party, QStringLiteral("x")).chequeNumber.has_value());
}

}  // namespace
