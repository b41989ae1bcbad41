// The staff sign-in page against the local backend: the owner issues a one-time code, the code
// typed on a fresh staff installation opens a staff session under the token the backend
// answered, with the owner's data synchronised and the permission session started; a code the
// backend does not know shows its message and signs nobody in.

#include "access/credential_formats.h"
#include "app_services.h"
#include "backend/sessions/sessions_fixture.h"
#include "ui/access/qr_scanner_page.h"
#include "ui/access/sign_in_page_services.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

class StaffSignInPageTest : public SessionsTest {
protected:
  void SetUp() override {
    SessionsTest::SetUp();
    ASSERT_TRUE(staffFolder.isValid());
    const LocalBackend& local = backend();
    staff = new AppServices({staffFolder.path(), QUrl(local.url), QString::fromUtf8(local.anonKey)}, &staffWindow);
    page = std::make_unique<QRScannerPage>(signInPageServices(*staff));
    page->show();
  }

  QString issueCode() { return runTask(owner->credentials.generateOtp(request(std::chrono::minutes(15)))).code; }

  // Types `code` as a person would and presses LOGIN; waits until the sign-in has ended.
  void signInWith(const QString& code) {
    auto* field = page->findChild<QLineEdit*>(QStringLiteral("accessCodeField"));
    QTest::keyClicks(field, code);
    page->findChild<QPushButton*>(QStringLiteral("loginButton"))->click();
    ASSERT_TRUE(page->isProcessing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isProcessing(); }, 60000));
  }

  bool backendAcceptsStaffToken(const QString& token) {
    const QJsonValue answer =
        runTask(staff->backend.rpc(QStringLiteral("get_owner_reset_marker"),
                                   {{QStringLiteral("p_owner_uid"), ownerUid},
                                    {QStringLiteral("p_actor_user_id"), staff->auth.tokenUserId().value_or(QString())},
                                    {QStringLiteral("p_token"), token}}));
    return answer.toObject().value(QStringLiteral("ok")) == QJsonValue(true);
  }

  QTemporaryDir staffFolder;
  QObject staffWindow;
  AppServices* staff = nullptr;
  std::unique_ptr<QRScannerPage> page;
};

TEST_F(StaffSignInPageTest, AnIssuedCodeOpensAStaffSessionUnderTheAnsweredToken) {
  const QString code = issueCode();
  QSignalSpy signedIn(page.get(), &QRScannerPage::signedIn);
  signInWith(code.toLower());

  EXPECT_TRUE(page->errorMessage().isEmpty()) << page->errorMessage().toStdString();
  EXPECT_EQ(signedIn.count(), 1) << "the shell is told to replace every page with the home page";
  EXPECT_TRUE(staff->auth.isQrSession());
  EXPECT_EQ(staff->auth.syncOwnerUid(), ownerUid);
  const QString staffUserId = staff->auth.tokenUserId().value_or(QString());
  EXPECT_TRUE(staffUserId.startsWith(QStringLiteral("qr_"))) << staffUserId.toStdString();
  EXPECT_EQ(staff->auth.currentUser()->uid, staffUserId);

  const QString token = staff->auth.qrToken().value_or(QString());
  ASSERT_FALSE(token.isEmpty());
  EXPECT_NE(token, code);
  EXPECT_NE(token, CredentialFormats::normalizeOtpCode(code)) << "the typed code is never the session token";
  EXPECT_TRUE(backendAcceptsStaffToken(token));
  EXPECT_FALSE(backendAcceptsStaffToken(CredentialFormats::normalizeOtpCode(code)));

  // The permission session of the staff user runs under the owner's data.
  const PermissionStatePtr state = staff->permissions.state();
  EXPECT_TRUE(state->isAuthenticated);
  EXPECT_FALSE(state->isLoading);
  EXPECT_EQ(state->userId, staffUserId);
  EXPECT_EQ(staff->store.currentOwnerUid(), ownerUid);
  EXPECT_EQ(staff->state.boundUserId, staffUserId);
}

TEST_F(StaffSignInPageTest, ARefusedCodeShowsItsMessageAndSignsNobodyIn) {
  QSignalSpy signedIn(page.get(), &QRScannerPage::signedIn);
  const QString unknown = CredentialFormats::newOtpCode();
  signInWith(unknown);
  EXPECT_EQ(page->errorMessage(),
            QStringLiteral("This QR code was not found in cloud. Generate a new QR code and make sure both devices "
                           "use the same app environment."));
  EXPECT_EQ(signedIn.count(), 0);
  EXPECT_FALSE(staff->auth.currentUser());
  EXPECT_FALSE(staff->auth.isQrSession());
  EXPECT_EQ(page->findChild<QLineEdit*>(QStringLiteral("accessCodeField"))->text(), unknown);
}

TEST_F(StaffSignInPageTest, AnAcceptedCodeWhoseFirstSyncIsRefusedEndsSignedOutWithTheSyncMessage) {
  const QString code = issueCode();
  QSignalSpy signedIn(page.get(), &QRScannerPage::signedIn);
  // The owner revokes the new session the moment the staff session is bound, before its first
  // sync reaches the backend.
  QObject context;
  staff->auth.currentUserChanges().addListener(&context, [&] {
    if (staff->auth.isQrSession())
      sql(QStringLiteral("UPDATE app_private.staff_sessions SET revoked_at = now() WHERE owner_uid = '%1'")
              .arg(ownerUid)
              .toUtf8()
              .constData());
  });
  signInWith(code);

  EXPECT_EQ(page->errorMessage(),
            QStringLiteral("Login was accepted, but server sync rejected the session. Ask your admin for fresh access "
                           "and try again."));
  EXPECT_EQ(signedIn.count(), 0);
  EXPECT_FALSE(staff->auth.currentUser()) << "the staff session is signed out again";
  EXPECT_FALSE(staff->auth.isQrSession());
  EXPECT_FALSE(staff->store.loadAppSetting(StoredStaffSession::kName)) << "and not kept for the next start";
}

}  // namespace
