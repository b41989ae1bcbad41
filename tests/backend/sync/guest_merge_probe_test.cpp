// A guest signs into an account: the guest's books move in only when the backend says the
// account holds none, asked of the local backend for real.

#include "common/local_backend.h"
#include "remote/backend_client.h"
#include "session_bridge.h"
#include "state/app_state.h"
#include "sync/sync_keys.h"
#include "sync/table_gateway.h"
#include "unit/sync/engine_fixture.h"
#include "unit/sync/sample_records.h"

#include <QDeadlineTimer>
#include <QUuid>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;

// Runs one switch from guest to account per case, with an AppState wired to a client of the local
// backend or of a dead address. The fixture builds client, reset, probe and state in that order,
// each from the one before. The test prepares the account, saves a guest party and the account's
// sync markers in the local store, then binds the account. Binding goes on after the call returns,
// so the outcome is read from state and store once a sync of the account has been requested.
enum class Account { holdsBooks, empty, unreachable };

// `moved` and `stillPending` are separate because rows that stay put can mean two things: an
// account with books settles the matter (false, false), while a failed probe leaves the guest
// waiting for a later decision (false, true).
struct MergeCase {
  const char* name;
  Account account;
  bool moved;
  bool stillPending;
};

class GuestMergeWithBackend : public EngineTest, public ::testing::WithParamInterface<MergeCase> {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    const LocalBackend& local = LocalBackend::shared();
    ASSERT_TRUE(local.isRunning()) << local.error.toStdString();
    BackendClient::Options options;
    options.sessionFile = folder() + QStringLiteral("/auth-session");
    options.requestTimeout = 20s;
    // A loopback port with no listener makes the probe's request fail, which must not be taken for
    // an empty account.
    const QString url = GetParam().account == Account::unreachable ? QStringLiteral("http://127.0.0.1:1") : local.url;
    client = std::make_unique<BackendClient>(QUrl(url), QString::fromUtf8(local.anonKey), options);
    cloud = std::make_unique<CloudReset>(*client, auth);
    probe = std::make_unique<CloudOwnedDataProbe>(*cloud);
    state =
        std::make_unique<AppState>(AppState::Services{store(), *engine, session, sync, *probe, scopeSettings, push});
  }
  // Taken down in reverse order of building, since each object was handed the one before it, and
  // ahead of the base fixture, whose store and engine the state was given.
  void TearDown() override {
    state.reset();
    probe.reset();
    cloud.reset();
    client.reset();
    EngineTest::TearDown();
  }

  // Signs up an account on the backend and answers its uid; the client stays signed in.
  QString signUpAccount() {
    const QString email =
        QStringLiteral("merge-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@example.com");
    runTask(client->auth().signUp(email, QStringLiteral("pass-word-merge")));
    return runTask(client->auth().signInWithPassword(email, QStringLiteral("pass-word-merge"))).user->id;
  }

  static Task<> pause(std::chrono::milliseconds time) { co_await delay(time); }

  AuthService auth;
  std::unique_ptr<BackendClient> client;
  std::unique_ptr<CloudReset> cloud;
  std::unique_ptr<CloudOwnedDataProbe> probe;
  CountingScopeSettings scopeSettings;
  CountingPush push;
  std::unique_ptr<AppState> state;
};

TEST_P(GuestMergeWithBackend, TheGuestsBooksMoveOnlyIntoAnAccountTheBackendKnowsToBeEmpty) {
  const MergeCase& c = GetParam();
  // Signing up needs a backend that answers, so the unreachable case makes do with an invented
  // uid.
  const QString account = c.account == Account::unreachable ? QStringLiteral("account-out-of-reach") : signUpAccount();
  if (c.account == Account::holdsBooks) {
    Party books = sample<Party>();
    // The uid in the key keeps it distinct from parties pushed by earlier runs to the same
    // backend.
    books.partyId = QStringLiteral("books-") + account;
    books.ownerUid = account;
    TableGateway tables(*client);
    runTask(tables.pushParties({books}));
  }

  session.owner.reset();
  runTask(state->initOfflineMode());
  const QString guest = *state->scopeOwnerUid;
  store().setScope(guest);
  QList<Party> guestBooks{Party::create(QStringLiteral("Guest party"), QString(), QStringLiteral("guest-party"))};
  store().saveParties(guestBooks);
  // Markers as an earlier sync of this account would leave them. They must exist beforehand, or
  // their absence after a move would prove nothing.
  store().saveAppSetting(sync_keys::cursor(account), QStringLiteral("2026-01-01T00:00:00.000Z"));
  store().saveAppSetting(sync_keys::resetSeen(account), QStringLiteral("1"));

  session.owner = account;
  session.signedIn = account;
  state->bindUser(account);
  // The connection ends by asking for a sync of the account, after its merge decision.
  QDeadlineTimer deadline(30000);
  while (!sync.requested.contains(account) && !deadline.hasExpired()) runTask(pause(20ms));
  // Without this stop, the cases that expect the party to stay with the guest could pass before
  // any decision was made.
  ASSERT_TRUE(sync.requested.contains(account));

  EXPECT_EQ(state->pendingGuestOwnerUid, c.stillPending ? std::optional<QString>(guest) : std::nullopt);
  EXPECT_EQ(store().getByKey<Party>(QStringLiteral("guest-party"))->ownerUid, c.moved ? account : guest);
  EXPECT_EQ(store().loadAppSetting(sync_keys::cursor(account)).has_value(), !c.moved);
  EXPECT_EQ(store().loadAppSetting(sync_keys::resetSeen(account)).has_value(), !c.moved)
      << "rows merged into an empty account take its reset marker as seen, and are not wiped";
}

INSTANTIATE_TEST_SUITE_P(Decisions, GuestMergeWithBackend,
                         ::testing::Values(MergeCase{"accountHoldsBooks", Account::holdsBooks, false, false},
                                           MergeCase{"accountEmpty", Account::empty, true, false},
                                           MergeCase{"probeFails", Account::unreachable, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
