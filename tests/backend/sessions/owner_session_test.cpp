// The owner's session on a device: sign-in with the backend account, its restore after a
// restart, sign-out, and what a sign-in leaves when it fails.

#include "backend/sessions/sessions_fixture.h"
#include "remote/auth_exception.h"

namespace {

// Signs in expecting a failure and hands the exception back for inspection; an exception of
// another type passes through and fails the test.
AuthException signInFailure(SessionDevice& device, const QString& email, const QString& password) {
  try {
    runTask(device.signIn.signInWithEmailAndPassword(email, password));
  } catch (const AuthException& error) {
    return error;
  }
  // `FAIL()` returns without a value and cannot be used here, so the failure is recorded and an
  // exception with an empty code is returned, which the callers' checks reject as well.
  ADD_FAILURE() << "the sign-in succeeded";
  return AuthException(QString(), QString());
}

// Onboarding that fails, as a step after the user is published may.
class FailingOnboarding final : public SessionPeers {
public:
  // With no `co_await` or `co_return` this is not a coroutine: the exception leaves the call
  // itself, before a task exists.
  Task<> onboardUser(QString, QString) override { throw AppError(QStringLiteral("onboarding broke")); }
};

using OwnerSessionTest = SessionsTest;

TEST_F(OwnerSessionTest, AWrongPasswordOrUnknownAccountIsInvalidCredentialsAndSignsNobodyIn) {
  // A known account with a wrong password, then an unknown account with a valid one; both must
  // give the same code and message.
  const std::pair<QString, QString> attempts[] = {{ownerEmail, QStringLiteral("not-the-password")},
                                                  {uniqueEmail(), ownerPassword}};
  for (const auto& [email, password] : attempts) {
    // A new folder per attempt, so nothing kept by the first can affect the second. Declared
    // before the device, it is also destroyed after it.
    QTemporaryDir folder;
    const std::unique_ptr<SessionDevice> device = newDevice(folder);
    const AuthException error = signInFailure(*device, email, password);
    EXPECT_EQ(error.code(), "invalid-credentials") << email.toStdString();
    EXPECT_EQ(error.message(), "Invalid email or password.");
    EXPECT_EQ(device->auth.currentUser(), nullptr);
    EXPECT_FALSE(device->client.auth().currentSession());
  }
}

TEST_F(OwnerSessionTest, TheEmailIsTrimmedAndTheUserIsPublishedWithTheAccountsEmail) {
  QTemporaryDir folder;
  const std::unique_ptr<SessionDevice> device = newDevice(folder);
  // Spaces on both sides; the published email must equal the one without them.
  const AuthUser user = runTask(device->signIn.signInWithEmailAndPassword("  " + ownerEmail + " ", ownerPassword));
  EXPECT_EQ(user.uid, ownerUid);
  ASSERT_NE(device->auth.currentUser(), nullptr);
  EXPECT_EQ(device->auth.currentUser()->email, ownerEmail);
  EXPECT_FALSE(device->auth.isQRUser());
  EXPECT_EQ(device->auth.syncOwnerUid(), ownerUid);
  EXPECT_EQ(device->store.currentOwnerUid(), ownerUid);
}

TEST_F(OwnerSessionTest, ASignInRemovesAKeptStaffSessionAndTheRestartRestoresTheOwner) {
  // The fixture has already signed the owner in; a staff session is planted beside that to see the
  // next sign-in clear it.
  owner->staffSession.save({.userId = QStringLiteral("qr_x"),
                            .email = {},
                            .ownerUid = QStringLiteral("someone"),
                            .tokenUserId = {},
                            .token = QStringLiteral("SESSION")});
  runTask(owner->signIn.signInWithEmailAndPassword(ownerEmail, ownerPassword));
  // The staff session is kept in two places under one name, the store and the secrets, and both
  // must be empty.
  EXPECT_FALSE(owner->store.loadAppSetting(StoredStaffSession::kName));
  EXPECT_FALSE(owner->secrets.read(StoredStaffSession::kName));

  // The old device is closed before another opens the same folder, as in a real restart. No
  // password is given afterwards, so the owner can only come from what the folder holds.
  owner.reset();
  owner = newDevice(ownerFolder);
  runTask(owner->signIn.restoreSession());
  ASSERT_NE(owner->auth.currentUser(), nullptr);
  EXPECT_EQ(owner->auth.currentUser()->uid, ownerUid);
  EXPECT_EQ(owner->auth.currentUser()->email, ownerEmail);
  EXPECT_FALSE(owner->auth.isQrSession());
  EXPECT_EQ(owner->store.currentOwnerUid(), ownerUid);
  EXPECT_TRUE(owner->permissions.state()->isAuthenticated);
}

TEST_F(OwnerSessionTest, SignOutEndsTheSessionHereAndAfterARestart) {
  runTask(owner->signIn.signOut());
  EXPECT_EQ(owner->auth.currentUser(), nullptr);
  EXPECT_FALSE(owner->permissions.state()->isAuthenticated);
  EXPECT_FALSE(owner->client.auth().currentSession());

  owner.reset();
  owner = newDevice(ownerFolder);
  runTask(owner->signIn.restoreSession());
  EXPECT_EQ(owner->auth.currentUser(), nullptr);
  // The staff way of restoring must find nothing either.
  EXPECT_FALSE(owner->signIn.restoreQrSession());
}

TEST_F(OwnerSessionTest, ASignInThatFailsAfterPublishingTheUserLeavesNoSessionBehind) {
  QTemporaryDir folder;
  FailingOnboarding failing;
  // `failing` is declared before the device because the device keeps using it.
  std::unique_ptr<SessionDevice> device = newDevice(folder, &failing);
  const AuthException error = signInFailure(*device, ownerEmail, ownerPassword);
  EXPECT_EQ(error.code(), "sign-in-error");
  // The text of the onboarding error is kept, under the general sign-in code.
  EXPECT_EQ(error.message(), "onboarding broke");
  EXPECT_EQ(device->auth.currentUser(), nullptr);
  EXPECT_FALSE(device->client.auth().currentSession());

  device.reset();
  // The same folder without the failing peers: a session left on disk would now be restored and
  // show up as a user.
  device = newDevice(folder);
  runTask(device->signIn.restoreSession());
  EXPECT_EQ(device->auth.currentUser(), nullptr);
}

}  // namespace
