// The staff sign-in page on its own (no backend): blank input does nothing, text that is no
// access code is refused on the page before anything is claimed, and the page's look.

#include "app_services.h"
#include "screenshots.h"
#include "sign_in_page_services.h"
#include "ui/access/qr_scanner_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Members are destroyed in reverse order: the page goes first, while the services it was given
// still exist, then `owner`, and the temporary folder last.
class QRScannerPageTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    // Nothing listens at this address: a claim that reached the backend would fail as a server error.
    services =
        new AppServices({folder.path(), QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("anon")}, &owner);
    // The services have to exist by now, because the page is built from members of `*services`.
    page = std::make_unique<QRScannerPage>(signInPageServices(*services));
    page->resize(1280, 720);
    page->show();
  }

  QLineEdit* field() const { return page->findChild<QLineEdit*>(QStringLiteral("accessCodeField")); }
  // Types as a user would. The field is cleared first, since a refused attempt leaves its text
  // there and the next one would be appended to it.
  void login(const QString& typed) {
    field()->clear();
    QTest::keyClicks(field(), typed);
    page->findChild<QPushButton*>(QStringLiteral("loginButton"))->click();
  }

  QTemporaryDir folder;
  QObject owner;
  AppServices* services = nullptr;
  std::unique_ptr<QRScannerPage> page;
};

TEST_F(QRScannerPageTest, BlankOrMalformedInputNeverReachesTheClaim) {
  saveAccessScreenshots(*page, QStringLiteral("staff-sign-in"));
  login(QStringLiteral("   "));
  EXPECT_FALSE(page->isProcessing());
  EXPECT_TRUE(page->errorMessage().isEmpty()) << "blanks do nothing";

  // "hello", "ABCD-EFG" and "ABCD-EFGHJ" have 5, 7 and 9 characters without the dash. "ABCD-EFGO"
  // has the right 8 but is refused for its letter O; "abcd efgh" in the next test passes.
  for (const char* typed : {"hello", "ABCD-EFGO", "ABCD-EFG", "ABCD-EFGHJ"}) {
    login(QString::fromUtf8(typed));
    EXPECT_FALSE(page->isProcessing()) << typed << ": no spinner";
    EXPECT_EQ(page->errorMessage(), QStringLiteral("Enter a QZ code or an 8-character one-time code.")) << typed;
    EXPECT_EQ(field()->text(), QString::fromUtf8(typed)) << "the field keeps its text";
  }
  const QLabel* banner = page->findChild<QLabel*>(QStringLiteral("errorText"));
  EXPECT_TRUE(banner->isVisible());
  EXPECT_FALSE(services->auth.currentUser());
  saveAccessScreenshots(*page, QStringLiteral("staff-sign-in-error"));
}

TEST_F(QRScannerPageTest, AClaimThatCannotReachTheBackendShowsItsMessageAndKeepsTheText) {
  login(QStringLiteral("abcd efgh"));
  // Read right after the click, before the event loop runs and can deliver the failure.
  EXPECT_TRUE(page->isProcessing()) << "a code in any case and spacing is claimed";
  EXPECT_FALSE(page->findChild<QPushButton*>(QStringLiteral("loginButton"))->isEnabled());
  // The claim ends asynchronously. The wait processes events for up to 20 seconds and returns as
  // soon as the page stops processing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isProcessing(); }, 20000));
  EXPECT_FALSE(page->errorMessage().isEmpty());
  EXPECT_FALSE(page->errorMessage().startsWith(QStringLiteral("Login failed: "))) << "a refusal, not an error";
  EXPECT_EQ(field()->text(), QStringLiteral("abcd efgh"));
  EXPECT_FALSE(services->auth.currentUser()) << "nobody is signed in";
}

}  // namespace
