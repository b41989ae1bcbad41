#include "backend_test_support.h"

#include "remote/auth_exception.h"
#include "remote/backend_exception.h"
#include "remote/session_store.h"

#include <QFile>

namespace {

using AuthFlowTest = BackendClientTest;

// Records the authentication events a client reports.
struct EventLog {
  QList<AuthChangeEvent> events;
  QObject context;
  explicit EventLog(AuthClient& auth) {
    auth.onAuthStateChange(&context,
                           [this](AuthChangeEvent event, const std::optional<AuthSession>&) { events.append(event); });
  }
};

TEST_F(AuthFlowTest, SignUpSignInRefreshAndSignOut) {
  const QString email = uniqueEmail();
  const QString password = QStringLiteral("correct horse 1");
  auto client = newClient("owner");
  EventLog log(client->auth());
  ASSERT_TRUE(waitUntil([&] { return !log.events.isEmpty(); }));
  EXPECT_EQ(log.events.first(), AuthChangeEvent::InitialSession);

  const AuthResponse created = runTask(client->auth().signUp(email, password));
  ASSERT_TRUE(created.user);

  // A wrong password is the sign-in error the user is told as such.
  try {
    runTask(client->auth().signInWithPassword(email, QStringLiteral("wrong password")));
    FAIL() << "signed in with a wrong password";
  } catch (...) {
    const AuthException error = AuthException::fromSignInFailure(std::current_exception());
    EXPECT_EQ(error.code(), "invalid-credentials");
    EXPECT_EQ(error.message(), "Invalid email or password.");
  }

  const AuthResponse signedIn = runTask(client->auth().signInWithPassword(email, password));
  ASSERT_TRUE(signedIn.user && signedIn.session);
  EXPECT_EQ(signedIn.user->id, created.user->id);
  EXPECT_EQ(signedIn.user->email, std::optional<QString>(email));
  EXPECT_EQ(client->auth().currentUser()->id, created.user->id);
  EXPECT_TRUE(log.events.contains(AuthChangeEvent::SignedIn));

  // The session outlives the client: another one built on the same file holds it.
  auto restarted = newClient("owner");
  ASSERT_TRUE(restarted->auth().currentSession());
  EXPECT_EQ(restarted->auth().currentSession()->refreshToken, signedIn.session->refreshToken);
  restarted.reset();

  const AuthSession renewed = runTask(client->auth().refreshSession());
  EXPECT_NE(renewed.refreshToken, signedIn.session->refreshToken);
  EXPECT_EQ(renewed.user.id, created.user->id);
  EXPECT_TRUE(log.events.contains(AuthChangeEvent::TokenRefreshed));
  EXPECT_EQ(SessionStore(sessionPath("owner")).load()->refreshToken, renewed.refreshToken);
  // The renewed token works for table requests.
  EXPECT_NO_THROW(runTask(client->from("roles").eq("owner_uid", created.user->id).select()));

  // A second device holding the same session file content before the sign-out.
  QFile::copy(sessionPath("owner"), sessionPath("copy"));
  runTask(client->auth().signOut());
  EXPECT_FALSE(client->auth().currentSession());
  EXPECT_FALSE(QFile::exists(sessionPath("owner")));
  EXPECT_EQ(log.events.last(), AuthChangeEvent::SignedOut);

  // The backend ended the session: its refresh token is refused, and the holder drops it.
  auto stale = newClient("copy");
  ASSERT_TRUE(stale->auth().currentSession());
  try {
    runTask(stale->auth().refreshSession());
    FAIL() << "a signed-out session was renewed";
  } catch (const AuthApiException& error) {
    EXPECT_EQ(error.status(), 400);
  }
  EXPECT_FALSE(stale->auth().currentSession());
  EXPECT_FALSE(QFile::exists(sessionPath("copy")));
}

TEST_F(AuthFlowTest, ExpiredStoredSessionIsRenewedBeforeUse) {
  auto first = newClient("owner");
  const QString uid = signUpAndIn(*first, uniqueEmail(), QStringLiteral("pass-word-2"));
  AuthSession expired = *first->auth().currentSession();
  first.reset();
  expired.expiresAt = QDateTime::currentDateTimeUtc().addSecs(-10);
  ASSERT_TRUE(SessionStore(sessionPath("owner")).save(expired));

  auto client = newClient("owner");
  // Both the start-up renewal and this request's renewal run at once; they share one refresh.
  const QJsonArray rows = runTask(client->from("roles").eq("owner_uid", uid).select());
  EXPECT_TRUE(rows.isEmpty());
  ASSERT_TRUE(client->auth().currentSession());
  EXPECT_NE(client->auth().currentSession()->refreshToken, expired.refreshToken);
  EXPECT_GT(client->auth().currentSession()->expiresAt, QDateTime::currentDateTimeUtc());
}

// Signing out on one device ends that device's session alone: the account's other device, signed
// in on its own, goes on reading.
TEST_F(AuthFlowTest, SigningOutOnOneDeviceLeavesTheOthersSignedIn) {
  const QString email = uniqueEmail();
  const QString password = QStringLiteral("pass-word-4");
  auto first = newClient("first");
  const QString uid = signUpAndIn(*first, email, password);
  auto second = newClient("second");
  runTask(second->auth().signInWithPassword(email, password));

  runTask(first->auth().signOut());
  EXPECT_NO_THROW(runTask(second->from("roles").eq("owner_uid", uid).select())) << "the other device was signed out";
  EXPECT_TRUE(second->auth().currentSession());
}

TEST_F(AuthFlowTest, SignUpErrorsKeepTheBackendsMessage) {
  auto client = newClient("owner");
  const QString email = uniqueEmail();
  runTask(client->auth().signUp(email, QStringLiteral("pass-word-3")));
  try {
    runTask(client->auth().signUp(email, QStringLiteral("pass-word-3")));
    FAIL() << "the same account was created twice";
  } catch (const AuthApiException& error) {
    EXPECT_EQ(error.status(), 422);
    EXPECT_FALSE(error.message().isEmpty());
  }
}

}  // namespace
