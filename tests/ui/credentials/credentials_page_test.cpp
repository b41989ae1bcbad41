/*
 * Runs the credentials page over a store filled with four tokens and checks what it lists and what
 * a revocation does. The fixture stores the tokens first, then opens the page behind its guard, so
 * the first listing already has them. The main test reads the rows, cancels one revocation and
 * confirms a second, then looks at the list, the message and the stored token. A separate table
 * pins the expiry wording, which the page test only touches with times relative to the real clock.
 */
#include "access/staff_credentials_service.h"
#include "common/screenshots.h"
#include "ui/credentials/credential_page_rules.h"
#include "ui/credentials/credentials_page.h"
#include "ui/credentials/loading_list_panel.h"
#include "ui/kit/record_list_panel.h"
#include "credential_world.h"

namespace {

// The id serves twice, as the token's id and as the tail of its QZ- code, so tokens with different
// ids also have different codes.
QRLoginToken credential(const QString& id, const QString& type, std::optional<DateTime> expiresAt,
                        std::optional<QString> name, std::optional<QString> roleId) {
  return QRLoginToken::create(std::nullopt, expiresAt, 1, name, PageWorld::kOwner, std::nullopt, roleId,
                              QStringLiteral("QZ-") + id, type, id);
}

class CredentialsPageTest : public ::testing::Test {
protected:
  // The scope is set to the owner before anything is written. No role is stored under
  // role-deleted, so the token that names it has a role id that cannot be resolved.
  void storeCredentials() {
    world.services.store.setScope(PageWorld::kOwner);
    Role cashier = Role::create(QStringLiteral("Cashier"), QString(), QStringLiteral("role-cashier"));
    world.services.store.upsertRole(cashier);
    // The page measures against the real clock and cuts units off, so the times that are checked
    // carry spare seconds. 1800 + 30 seconds still reads 30m if the page opens within half a
    // minute, and 2 * 3600 + 60 still reads 2h.
    const DateTime now = DateTime::now();
    for (QRLoginToken token : {credential(QStringLiteral("t-week"), QStringLiteral("qr"), now.addSeconds(7 * 86400), QStringLiteral("Sana"),
                                          QStringLiteral("role-cashier")),
                               credential(QStringLiteral("t-hour"), QStringLiteral("otp"), now.addSeconds(2 * 3600 + 60), std::nullopt,
                                          QStringLiteral("role-cashier")),
                               credential(QStringLiteral("t-gone"), QStringLiteral("otp"), now.addSeconds(-60), QStringLiteral("Old"), std::nullopt),
                               credential(QStringLiteral("t-orphan"), QStringLiteral("qr"), now.addSeconds(1800 + 30), QStringLiteral("  "),
                                          QStringLiteral("role-deleted"))})
      world.services.store.upsertQRLoginToken(token);
  }

  CredentialsPage* open() {
    auto* page = new CredentialsPage(credentialServicesOf(world));
    showGuarded(world, page, page->body()->list());
    return page;
  }

  PageWorld world;
};

// The owner's active credentials by expiry with their role and state; revoking one asks first,
// then it leaves the list. Without a backend the revocation is not confirmed, and the message
// says so instead of claiming it is done everywhere.
TEST_F(CredentialsPageTest, ListsActiveCredentialsAndRevokes) {
  world.startOwner();
  storeCredentials();
  CredentialsPage* page = open();
  // The soonest expiry comes first: 30 minutes, 2 hours, 7 days. The expired token is left out. A
  // row's title is the name if it is not blank, else the role, else Employee access, which is how
  // the token with a name of two spaces and an unknown role gets its title.
  EXPECT_EQ(world.shownNames(), (QStringList{"Employee access", "Cashier", "Sana"}));
  const RecordCard* orphan = world.row(QStringLiteral("Employee access"));
  EXPECT_EQ(PageWorld::details(orphan, 0), QStringLiteral("Role: Unknown"));
  EXPECT_EQ(PageWorld::details(orphan, 1), QStringLiteral("Status: Unclaimed - Expires: 30m"));
  EXPECT_EQ(PageWorld::badge(orphan), QStringLiteral("QR"));
  EXPECT_EQ(PageWorld::details(world.row(QStringLiteral("Cashier")), 1), QStringLiteral("Status: Unclaimed - Expires: 2h"));
  EXPECT_EQ(PageWorld::badge(world.row(QStringLiteral("Cashier"))), QStringLiteral("OTP"));
  saveScreenshot(world.window, QStringLiteral("credentials"), QStringLiteral("credentials_1280x720"));
  world.window.resize(800, 600);
  QApplication::processEvents();
  saveScreenshot(world.window, QStringLiteral("credentials"), QStringLiteral("credentials_800x600"));

  // Cancelled: nothing changes.
  world.dialogs.pressNext(QStringLiteral("Cancel"));
  world.click(QStringLiteral("Cashier"), QStringLiteral("revoke"));
  // The list must be read after the page has finished with the cancelled request, or an unwanted
  // removal could come later and be missed.
  ASSERT_TRUE(QTest::qWaitFor([page] { return !page->isBusy(); }));
  EXPECT_EQ(world.shownNames().size(), 3);

  world.dialogs.pressNext(QStringLiteral("Revoke"));
  world.click(QStringLiteral("Cashier"), QStringLiteral("revoke"));
  ASSERT_TRUE(QTest::qWaitFor([this] { return world.row(QStringLiteral("Cashier")) == nullptr; }, 5000));
  // Two dialogs have been seen by now, the cancelled one and this one, so the last entry is the
  // confirmed one.
  EXPECT_EQ(world.dialogs.seen().back().title, QStringLiteral("Revoke credential?"));
  EXPECT_EQ(world.dialogs.seen().back().text,
            QStringLiteral("This one-time code will stop working immediately. Existing sessions using it will be "
                           "rejected on their next sync."));
  EXPECT_TRUE(world.snack().startsWith(QStringLiteral("Revoked OTP access on this computer only"))) << world.snack().toStdString();
  EXPECT_EQ(world.shownNames(), (QStringList{"Employee access", "Sana"}));
  // A revoked token stays in the store and turns invalid. t-hour is the token listed as Cashier,
  // because it has no name of its own.
  EXPECT_FALSE(world.services.store.getQRLoginTokenById(QStringLiteral("t-hour"))->isValid());
}

// Only the largest unit is shown and the rest is cut off: 59 seconds gives 0m, and 23 hours 59
// minutes gives 23h. The exact moment of expiry still reads 0m, and one second later it reads
// Expired.
TEST(CredentialPageRulesTest, ExpiryTextAtUnitBoundaries) {
  const DateTime now = DateTime::local(2026, 3, 10, 12);
  const struct {
    std::int64_t secondsLeft;
    const char* text;
  } cases[] = {{30 * 60 + 10, "30m"}, {59, "0m"},     {3600, "1h"},  {23 * 3600 + 59 * 60, "23h"},
               {24 * 3600, "1d"},     {-1, "Expired"}, {0, "0m"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secondsLeft);
    EXPECT_EQ(CredentialPageRules::formatExpiry(now.addSeconds(c.secondsLeft), now), QString::fromUtf8(c.text));
  }
  EXPECT_EQ(CredentialPageRules::formatExpiry(std::nullopt, now), QStringLiteral("Never"));

  // Claimed by a use or by a recorded user.
  QRLoginToken token = credential(QStringLiteral("t"), QStringLiteral("otp"), now, std::nullopt, std::nullopt);
  // The token has no recorded user yet. Setting usedBy alone is enough to make it claimed.
  EXPECT_FALSE(CredentialPageRules::isClaimed(token));
  token.usedBy = QStringLiteral("qr_1");
  EXPECT_TRUE(CredentialPageRules::isClaimed(token));
}

}  // namespace
