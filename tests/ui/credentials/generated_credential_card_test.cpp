/*
 * Takes one card through the life of a one-time code and then shows a QR credential on the same
 * card. The clock is fixed and moved by hand, and tick is called directly, so each remaining time
 * is exact and the test never waits. The clock setting is shared, so it is reset at the end.
 */
#include "ui/credentials/generated_credential_card.h"
#include "ui/kit/snack_bar_host.h"

#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// A shown one-time code counts down on each tick and goes away once its expiry has passed; a QR
// credential shows its expiry date and never counts down.
TEST(GeneratedCredentialCardTest, OneTimeCodeCountsDownAndExpires) {
  const DateTime start = DateTime::local(2026, 3, 10, 12);
  Clock::setFixed(start);
  QWidget window;
  SnackBarHost snackBars(&window);
  GeneratedCredentialCard card(snackBars, &window);
  QSignalSpy expired(&card, &GeneratedCredentialCard::expired);

  // The code has 59 * 60 + 5 = 3545 seconds to live, so a tick after 60 seconds must leave 58:05.
  const QRLoginToken otp = QRLoginToken::create(std::nullopt, start.addSeconds(59 * 60 + 5), 1, std::nullopt,
                                                QStringLiteral("owner-1"), std::nullopt, std::nullopt,
                                                QStringLiteral("__redacted_qr_token__t-1"), QStringLiteral("otp"));
  card.showCredential(otp, QStringLiteral("AB12-CD34"), QStringLiteral("Cashier"));
  EXPECT_TRUE(card.isShowing());
  EXPECT_TRUE(card.qrImage().isNull());
  EXPECT_TRUE(card.copyButton()->isEnabled());
  EXPECT_EQ(card.remainingText(), QStringLiteral("Expires in: 59:05"));

  Clock::setFixed(start.addSeconds(60));
  card.tick();
  EXPECT_EQ(card.remainingText(), QStringLiteral("Expires in: 58:05"));
  Clock::setFixed(start.addSeconds(59 * 60 + 5));
  card.tick();
  EXPECT_TRUE(card.isShowing()) << "not yet past its expiry";
  // One second past the expiry hides the card; at the expiry itself it was still showing. The
  // signal count then proves that expired was raised once over all three ticks.
  Clock::setFixed(start.addSeconds(59 * 60 + 6));
  card.tick();
  EXPECT_FALSE(card.isShowing());
  EXPECT_EQ(expired.count(), 1);

  const QRLoginToken qr = QRLoginToken::create(std::nullopt, DateTime::local(2026, 3, 17, 23, 30), 1, std::nullopt,
                                               QStringLiteral("owner-1"), std::nullopt, std::nullopt,
                                               QStringLiteral("QZ-0123-4567-89AB-CDEF-0123-4567-89AB-CDEF"));
  card.showCredential(qr, QString(), QStringLiteral("Cashier"));
  EXPECT_EQ(card.remainingText(), QStringLiteral("Expires: 2026-03-17"));
  EXPECT_EQ(card.qrImage().size(), QSize(GeneratedCredentialCard::kQrSize, GeneratedCredentialCard::kQrSize));
  // This is two weeks past the QR credential's expiry, yet the tick must not hide it.
  Clock::setFixed(DateTime::local(2026, 4, 1));
  card.tick();
  EXPECT_TRUE(card.isShowing()) << "a QR credential stays until a choice changes";
  // The checks above are all EXPECT, which do not leave the test early, so the reset runs even
  // after one has failed.
  Clock::reset();
}

}  // namespace
