// The staff sign-in flow against the local backend, without any widget: the code the owner issued
// opens a staff session under the token the backend answered with the owner's data synchronised
// and the permission session started; text that is no code, a code the backend does not know and
// a session revoked before its first sync each end with their message and nobody signed in.

#include "access/credential_formats.h"
#include "access/stored_staff_session.h"
#include "app_services.h"
#include "backend/sessions/sessions_fixture.h"
#include "flows/staff_sign_in.h"

namespace {

// Exchanges a code issued by the owner's installation for a staff session on a second
// installation, and checks what the staff side then holds. SessionsTest supplies the owner side,
// while SetUp adds the staff AppServices with a folder of its own, so the two meet only through
// the backend. signInWith runs the whole flow and returns its refusal, or nothing on success.
// After a refusal expectNobodySignedIn checks both the live sign-in and the stored one.
class StaffSignInFlowTest : public SessionsTest {
protected:
  void SetUp() override {
    SessionsTest::SetUp();
    ASSERT_TRUE(staffFolder.isValid());
    const LocalBackend& local = backend();
    staff = new AppServices({staffFolder.path(), QUrl(local.url), QString::fromUtf8(local.anonKey)}, &staffWindow);
  }

  // The services come from the same staff installation the tests read afterwards, so the effects
  // of the flow show up in its auth, store and state.
  staff_sign_in::Services services() {
    return {.claim = staff->credentialClaim,
            .permissions = staff->permissions,
            .state = staff->state,
            .signIn = staff->signIn,
            .sync = staff->sync,
            .permissionRealtime = staff->permissionRealtime};
  }

  std::optional<QString> signInWith(const QString& input) { return runTask(staff_sign_in::signIn(services(), input)); }

  void expectNobodySignedIn() {
    EXPECT_FALSE(staff->auth.currentUser());
    EXPECT_FALSE(staff->auth.isQrSession());
    // A stored session would outlast this run, so clearing the signed-in user alone is not enough.
    EXPECT_FALSE(staff->store.loadAppSetting(StoredStaffSession::kName));
  }

  QTemporaryDir staffFolder;
  QObject staffWindow;
  AppServices* staff = nullptr;
};

TEST_F(StaffSignInFlowTest, AnIssuedCodeOpensAStaffSessionWithTheOwnersDataAndPermissions) {
  const QString code = runTask(owner->credentials.generateOtp(request(std::chrono::minutes(15)))).code;
  // Lower case and outer spaces imitate careless typing; the flow has to normalise the text before
  // it claims the code.
  const std::optional<QString> error = signInWith(QStringLiteral("  ") + code.toLower() + QStringLiteral(" "));

  // The streamed text is evaluated only when the check fails, so the empty optional is not
  // dereferenced on success.
  ASSERT_FALSE(error) << error->toStdString();
  EXPECT_TRUE(staff->auth.isQrSession());
  EXPECT_EQ(staff->auth.syncOwnerUid(), ownerUid);
  // A missing id becomes an empty string, which fails the prefix check below instead of reading an
  // empty optional.
  const QString staffUserId = staff->auth.tokenUserId().value_or(QString());
  EXPECT_TRUE(staffUserId.startsWith(QStringLiteral("qr_"))) << staffUserId.toStdString();
  const QString token = staff->auth.qrToken().value_or(QString());
  EXPECT_FALSE(token.isEmpty());
  EXPECT_NE(token, CredentialFormats::normalizeOtpCode(code)) << "the typed code is never the session token";
  const PermissionStatePtr state = staff->permissions.state();
  EXPECT_TRUE(state->isAuthenticated);
  EXPECT_EQ(state->userId, staffUserId);
  // Two identities are in play: the store is opened for the owner, whose data is synchronised,
  // while the bound user is the staff member.
  EXPECT_EQ(staff->store.currentOwnerUid(), ownerUid);
  EXPECT_EQ(staff->state.boundUserId, staffUserId);
}

TEST_F(StaffSignInFlowTest, EachRefusalEndsWithItsMessageAndNobodySignedIn) {
  struct Case {
    QString input;
    QString message;
  };
  // "ABCD-EFG" has eight characters only if the dash is counted, and is refused like "hello". The
  // third code is well formed but was never issued, so it passes the format check and gets the
  // answer for an unknown code.
  const Case cases[] = {
      {QStringLiteral("hello"), QStringLiteral("Enter a QZ code or an 8-character one-time code.")},
      {QStringLiteral("ABCD-EFG"), QStringLiteral("Enter a QZ code or an 8-character one-time code.")},
      {CredentialFormats::newOtpCode(),
       QStringLiteral("This QR code was not found in cloud. Generate a new QR code and make sure both devices use "
                      "the same app environment.")},
  };
  // One installation serves all the cases, so a refusal must leave nothing that would disturb the
  // next attempt.
  for (const Case& c : cases) {
    EXPECT_EQ(signInWith(c.input), c.message) << c.input.toStdString();
    expectNobodySignedIn();
  }
}

TEST_F(StaffSignInFlowTest, ASessionRevokedBeforeItsFirstSyncIsSignedOutAgain) {
  const QString code = runTask(owner->credentials.generateOtp(request(std::chrono::minutes(15)))).code;
  QObject context;
  // Revoking from the user-change listener hits the gap between the accepted claim and the first
  // sync. Revoking before signInWith would find no session yet, and after it the sync would be
  // over.
  staff->auth.currentUserChanges().addListener(&context, [&] {
    // The listener also hears the sign-out that follows the rejection; by then this is no longer a
    // staff session and nothing is updated.
    if (staff->auth.isQrSession())
      sql(QStringLiteral("UPDATE app_private.staff_sessions SET revoked_at = now() WHERE owner_uid = '%1'")
              .arg(ownerUid)
              .toUtf8()
              .constData());
  });
  EXPECT_EQ(signInWith(code), QStringLiteral("Login was accepted, but server sync rejected the session. Ask your "
                                             "admin for fresh access and try again."));
  expectNobodySignedIn();
}

}  // namespace
