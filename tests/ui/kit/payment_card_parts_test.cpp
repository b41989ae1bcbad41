// The payment card's parts, as the sale form's and the purchase sheet's cards show them: an open
// card shows its editors and, for a bank or cheque payment, its bank line; a stored card is one
// line of texts, never with an editor or the bank line.

#include "ui/kit/number_field.h"
#include "ui/kit/payment_card_parts.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

TEST(PaymentCardParts, OpenAndStoredCardsShowTheirOwnParts) {
  const struct {
    const char* what;
    bool stored;
    QString method;
    std::optional<QString> bank;
    bool editors, bankLine, cheque;
    QString bankText;
  } cases[] = {
      {"open cash", false, QStringLiteral("cash"), std::nullopt, true, false, false, QStringLiteral("Select Bank")},
      {"open bank, none chosen", false, QStringLiteral("bank"), std::nullopt, true, true, false, QStringLiteral("Select Bank")},
      {"open cheque", false, QStringLiteral("cheque"), QStringLiteral("Meezan Bank"), true, true, true,
       QStringLiteral("Meezan Bank")},
      {"stored cheque", true, QStringLiteral("cheque"), QStringLiteral("Meezan Bank"), false, false, false,
       QStringLiteral("Meezan Bank")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget card;
    auto* action = new QToolButton;
    PaymentCardParts parts(&card, nullptr, action);
    parts.showStored(c.stored);
    parts.showTitle(QStringLiteral("Payment #3"));
    parts.showDate(QStringLiteral("2025-03-15 10:00 AM"), QStringLiteral("Cheque · Meezan Bank"));
    parts.showAmount(QStringLiteral("1500.00"));
    parts.showMethod(c.method);
    parts.showBank(c.method != QStringLiteral("cash"), c.bank, c.method == QStringLiteral("cheque"));
    card.resize(700, 160);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    EXPECT_EQ(parts.amount()->isVisible(), c.editors);
    EXPECT_EQ(parts.method()->isVisible(), c.editors);
    EXPECT_EQ(parts.amountText()->isVisible(), !c.editors);
    EXPECT_EQ(parts.bank()->isVisible(), c.bankLine);
    EXPECT_EQ(parts.cheque()->isVisible(), c.cheque && c.bankLine);
    EXPECT_EQ(parts.bank()->text(), c.bankText);
    EXPECT_EQ(parts.method()->currentIndex(), PaymentCardParts::kMethodKinds.indexOf(c.method));
    EXPECT_TRUE(action->isVisible()) << "the card's own action shows either way";
    EXPECT_EQ(parts.title()->text(), "Payment #3");
  }
}

}  // namespace
