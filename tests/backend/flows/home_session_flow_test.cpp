// The home page's session against the local backend, without any widget: the owner's sign-in
// with its refusals, the guest offline start, the manual sync and logout from either session.
// Each operation is marked running only while it runs, and a second press of the sign-in while
// the first runs starts nothing.

#include "app_services.h"
#include "backend/remote/backend_test_support.h"
#include "async/spawn.h"
#include "flows/home_session.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Drives HomeSession through sign-in, refresh, offline start and logout against the local backend,
// checking its flags and messages and the state it shares with AppServices. SetUp first creates
// the account through a separate client, then builds the services and the session on an empty
// folder and starts the session, so a test begins with nobody signed in. Tests run the coroutines
// to their end with runTask, or use spawn when they must look while one is still running. The
// result of a sign-in and the binding of its user are checked separately: signIn gives the first,
// expectBound waits for the second.
class HomeSessionFlowTest : public BackendClientTest {
protected:
  void SetUp() override {
    BackendClientTest::SetUp();
    ASSERT_TRUE(folder.isValid());
    std::unique_ptr<BackendClient> client = newClient(QStringLiteral("sign-up"));
    // Only the account is wanted from this client: the session under test has its own services and
    // must still sign in by itself.
    runTask(client->auth().signUp(email, password));
    services = new AppServices({folder.path(), QUrl(backend().url), QString::fromUtf8(backend().anonKey)}, &window);
    session = new HomeSession(
        {.state = services->state, .auth = services->auth, .signIn = services->signIn, .sync = services->sync},
        [this] { ++pagesForgotten; }, &window);
    session->start();
  }

  // Runs a sign-in to its end; whether the session reports it signed in.
  bool signIn(const QString& withEmail, const QString& withPassword) {
    return runTask(session->handleLogin(withEmail, withPassword));
  }

  // Waits until the signed-in user is bound by the session.
  void expectBound() {
    // A failed ASSERT here leaves only this helper, not the calling test, but it keeps the next
    // line from reading the uid of a missing user.
    ASSERT_TRUE(services->auth.currentUser());
    const QString uid = services->auth.currentUser()->uid;
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->lastUserId() == uid; }, 10000));
    EXPECT_EQ(services->state.boundUserId, uid);
    EXPECT_FALSE(session->loginRequired());
  }

  QTemporaryDir folder;
  // Declared after folder and so destroyed before it: what the window owns is gone before the
  // directory is removed.
  QObject window;
  AppServices* services = nullptr;
  HomeSession* session = nullptr;
  int pagesForgotten = 0;
  // GoogleTest builds a new fixture for each test, so each test signs up an account of its own.
  const QString email = uniqueEmail();
  const QString password = QStringLiteral("owner-pass-word");
};

TEST_F(HomeSessionFlowTest, ASignInEndsWithTheMessageTheUserReadsOrTheOwnerBound) {
  ASSERT_TRUE(session->loginRequired());
  struct Case {
    const char* name;
    QString email;
    QString password;
    // No message means the sign-in is expected to succeed.
    std::optional<QString> message;
  };
  const Case cases[] = {
      {"no e-mail", QString(), password, QStringLiteral("Please enter email and password.")},
      {"a password of spaces", email, QStringLiteral("   "), QStringLiteral("Please enter email and password.")},
      {"a wrong password", email, QStringLiteral("not-the-password"), QStringLiteral("Invalid email or password.")},
      {"both fields inside spaces", QStringLiteral("  ") + email + QStringLiteral(" "),
       QStringLiteral(" ") + password + QStringLiteral("  "), std::nullopt},
  };
  // All cases share one session, so the only successful one comes last. It also shows that an
  // earlier error is cleared: "Invalid email or password." from the third case must be gone after
  // the fourth.
  for (const Case& c : cases) {
    EXPECT_EQ(signIn(c.email, c.password), !c.message) << c.name;
    EXPECT_EQ(session->loginError(), c.message) << c.name;
    EXPECT_FALSE(session->isLoggingIn()) << c.name;
  }
  expectBound();
}

TEST_F(HomeSessionFlowTest, ASecondPressWhileTheFirstRunsStartsNothing) {
  // Empty until the first sign-in ends, which keeps "still running" apart from "ended with false".
  std::optional<bool> first;
  // The coroutine runs up to its first wait before spawn returns, so the running mark can be
  // checked on the next line without an event loop.
  spawn([&]() -> Task<> { first = co_await session->handleLogin(email, password); });
  ASSERT_TRUE(session->isLoggingIn());
  EXPECT_FALSE(runTask(session->handleLogin(email, password))) << "refused at once: the first still runs";
  // The refused press must not clear the mark, which belongs to the first sign-in.
  EXPECT_TRUE(session->isLoggingIn());
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.has_value(); }, 30000));
  EXPECT_TRUE(*first);
  EXPECT_FALSE(session->isLoggingIn());
  expectBound();
}

TEST_F(HomeSessionFlowTest, TheManualSyncReportsItsEndAndRunsOnlyForASignedInOwner) {
  QList<std::pair<QString, HomeSession::NoticeTone>> notices;
  QObject::connect(session, &HomeSession::notice, &window, [&](const QString& text, HomeSession::NoticeTone tone) {
    notices.append({text, tone});
  });
  runTask(session->onRefresh());
  EXPECT_TRUE(notices.isEmpty()) << "nobody to sync for";

  ASSERT_TRUE(signIn(email, password));
  expectBound();
  // A sync still running after the sign-in has to end first, so that the refresh below is observed
  // on its own.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !services->sync.isSyncing(); }, 60000));
  bool refreshingSeen = false;
  // By the time runTask returns the mark is already cleared, so it is sampled at each change
  // signal, and one true sample is kept.
  QObject::connect(session, &HomeSession::changed, &window, [&] { refreshingSeen |= session->isRefreshing(); });
  runTask(session->onRefresh());
  EXPECT_TRUE(refreshingSeen);
  EXPECT_FALSE(session->isRefreshing());
  // The list has been filling since before the sign-in, so a single entry also shows that signing
  // in gave no notice.
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices.at(0).first, QStringLiteral("Synced successfully"));
  EXPECT_EQ(notices.at(0).second, HomeSession::NoticeTone::success);
  EXPECT_FALSE(session->unseenRefusals());
}

TEST_F(HomeSessionFlowTest, LogoutFromEitherSessionForgetsThePagesAndAsksHowToWorkAgain) {
  struct Case {
    const char* name;
    std::function<void()> enter;
  };
  const Case cases[] = {
      {"the guest offline session",
       [&] {
         runTask(session->handleUseOffline());
         EXPECT_TRUE(services->state.offlineMode);
         EXPECT_FALSE(session->loginRequired());
       }},
      {"the owner's cloud session",
       [&] {
         ASSERT_TRUE(signIn(email, password));
         expectBound();
       }},
  };
  // The second case enters from whatever the first logout left behind, so a logout must leave the
  // session fit for another sign-in.
  for (const Case& c : cases) {
    c.enter();
    // Counted after entering, so only what the logout itself forgets makes the difference of one.
    const int forgottenBefore = pagesForgotten;
    runTask(session->handleLogout());
    EXPECT_EQ(pagesForgotten, forgottenBefore + 1) << c.name;
    EXPECT_TRUE(session->loginRequired()) << c.name;
    EXPECT_FALSE(session->lastUserId()) << c.name;
    EXPECT_FALSE(session->loginError()) << c.name;
    EXPECT_FALSE(services->state.offlineMode) << c.name;
    EXPECT_FALSE(services->auth.currentUser()) << c.name;
    EXPECT_FALSE(services->state.boundUserId) << c.name;
  }
}

}  // namespace
