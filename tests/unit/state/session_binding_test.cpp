/*
 * Follows the business state as it is bound to an account, a staff user or an offline guest, and
 * checks whose books it then holds. Binding goes on after bindUser returns, so the tests set
 * session.owner, bind, and let the pending work settle before they look at the state, the stored
 * settings and what the fakes recorded. A guest's rows carry a guest owner id; signing in either
 * rewrites that id to the account's or leaves the rows where they are.
 */
#include "unit/state/state_fixture.h"

#include "async/awaiters.h"
#include "async/spawn.h"

#include <chrono>

namespace {

using namespace std::chrono_literals;

TEST_F(StateTest, BindingTheSameUserAgainClearsAndReloadsNothing) {
  // A blank id binds nobody: the scope stays unset.
  state->bindUser(QStringLiteral("  "));
  EXPECT_FALSE(state->scopeOwnerUid);

  session.owner = QStringLiteral("owner-1");
  storeParty(QStringLiteral("owner-1"), QStringLiteral("p1"));
  state->bindUser(QStringLiteral("owner-1"));
  settle(0ms);
  EXPECT_EQ(state->scopeOwnerUid, "owner-1");
  EXPECT_EQ(state->parties.size(), 1);
  EXPECT_EQ(sync.requested, QStringList{"owner-1"});
  EXPECT_EQ(scopeSettings.loads, 1);

  // Watching starts after the first bind, so an empty raised speaks for the second bind alone. The
  // request and load counts are totals, and stay at 1 for the same reason.
  watchCounters();
  state->bindUser(QStringLiteral("owner-1"));
  settle(0ms);
  EXPECT_TRUE(raised.isEmpty());
  EXPECT_EQ(sync.requested.size(), 1);
  EXPECT_EQ(scopeSettings.loads, 1);
}

TEST_F(StateTest, AStaffSessionIsNeverTheOwnersAdministration) {
  // Switched on first, so that canAssignAgents turning false below comes from the staff session
  // and not from this setting.
  state->salesAgentsNotifier.setValue(true);
  EXPECT_TRUE(state->isOwnerAdminSession());
  EXPECT_TRUE(state->canAssignAgents());
  session.becomeStaff(QStringLiteral("s1"));
  EXPECT_FALSE(state->isOwnerAdminSession());
  EXPECT_FALSE(state->canAssignAgents());
}

TEST_F(StateTest, GuestModeKeepsOneGuestIdPerComputer) {
  EXPECT_TRUE(runTask(state->initOfflineMode()));
  const QString guest = *state->scopeOwnerUid;
  EXPECT_TRUE(guest.startsWith("offline_"));
  EXPECT_TRUE(state->offlineMode);
  EXPECT_EQ(session.guestSessions, QStringList{guest});
  EXPECT_EQ(store().loadAppSetting("offline_mode"), "true");

  runTask(state->exitOfflineModeSession());
  EXPECT_FALSE(state->scopeOwnerUid);
  // Leaving guest mode removes the setting altogether, while signing in to an account, as in the
  // merge cases below, stores "false".
  EXPECT_FALSE(store().loadAppSetting("offline_mode"));
  EXPECT_EQ(session.permissionClears, 1);

  runTask(state->initOfflineMode());
  EXPECT_EQ(state->scopeOwnerUid, guest);
  // The id outlives the guest session under local_uid, which is how the second start gets the same
  // guest back.
  EXPECT_EQ(store().loadAppSetting("local_uid"), guest);
  EXPECT_TRUE(sync.requested.isEmpty()) << "a guest never synchronises";
}

// From the change of scope to the reload no write runs: one made while the backend is asked about
// the account waits, then lands in the account's books beside the guest's moved ones.
TEST_F(StateTest, AWriteMadeWhileAGuestConnectsWaitsForTheAccountsBooks) {
  session.owner.reset();
  runTask(state->initOfflineMode());
  storeParty(*state->scopeOwnerUid, QStringLiteral("guest-party"));
  OneShotEvent answer;
  // Holds the probe's answer back until answer fires, keeping the bind in the middle of its
  // account check. The guest needs a stored party for this, since without guest data the probe is
  // not asked.
  probe.gate = &answer;

  session.owner = QStringLiteral("acc");
  state->bindUser(QStringLiteral("acc"));
  bool written = false;
  spawn([&]() -> Task<> {
    co_await state->partyOperations.addParty(QStringLiteral("Bakery"), QString());
    written = true;
  });
  settle(20ms);
  // Shows that the bind has reached the check; otherwise an unwritten party could just mean that
  // nothing had started yet.
  EXPECT_EQ(probe.asked, QStringList{"acc"});
  EXPECT_FALSE(written) << "a write ran while the account was being checked";

  answer.fire();
  settle(20ms);
  EXPECT_TRUE(written);
  QStringList names;
  for (const Party& party : state->parties) names << party.name;
  names.sort();
  EXPECT_EQ(names, QStringList({"Bakery", "Party guest-party"}));
  EXPECT_EQ(store().getByKey<Party>(QStringLiteral("guest-party"))->ownerUid, "acc");
}

struct MergeCase {
  const char* name;
  bool guestHasData;
  FakeOwnedDataProbe::Answer account;
  bool moved;
  bool stillPending;
};

class GuestMergeTest : public StateTest, public ::testing::WithParamInterface<MergeCase> {};

// A guest signs in: the guest's books move into the account only when the account is known to be
// empty; when the backend cannot tell, nothing moves and the merge is tried again later.
TEST_P(GuestMergeTest, TheGuestsBooksMoveOnlyIntoAnAccountKnownToBeEmpty) {
  const MergeCase& c = GetParam();
  session.owner.reset();
  runTask(state->initOfflineMode());
  const QString guest = *state->scopeOwnerUid;
  if (c.guestHasData) storeParty(guest, QStringLiteral("guest-party"));
  // Planted so that its absence afterwards can only mean that a merge cleared it.
  store().saveAppSetting("sync_last_at_acc", "2026-01-01T00:00:00Z");
  probe.answer = c.account;

  session.owner = QStringLiteral("acc");
  state->bindUser(QStringLiteral("acc"));
  settle(20ms);

  EXPECT_FALSE(state->offlineMode);
  EXPECT_EQ(state->scopeOwnerUid, "acc");
  EXPECT_EQ(store().loadAppSetting("offline_mode"), "false");
  EXPECT_EQ(probe.asked, c.guestHasData ? QStringList{"acc"} : QStringList{});
  // The guest's id is kept only while the answer is unknown; an account that holds data settles
  // the matter without a merge.
  EXPECT_EQ(state->pendingGuestOwnerUid, c.stillPending ? std::optional<QString>(guest) : std::nullopt);
  if (c.guestHasData) {
    const auto party = store().getByKey<Party>(QStringLiteral("guest-party"));
    ASSERT_TRUE(party);
    EXPECT_EQ(party->ownerUid, c.moved ? "acc" : guest);
    // Rows that did not move still exist under the guest's id, so the lookup by key finds them
    // while the account's own list stays empty.
    EXPECT_EQ(state->parties.size(), c.moved ? 1 : 0);
  }
  EXPECT_EQ(store().loadAppSetting("sync_last_at_acc").has_value(), !c.moved)
      << "only a merge restarts the account's synchronisation from the beginning";
  EXPECT_TRUE(sync.requested.contains("acc"));

  if (c.stillPending) {  // the next attempt, once the backend answers
    // For backendCannotTell the first bind leaves the party with the guest and its id pending;
    // with the answer now empty, the retry moves the party to acc and clears the pending id.
    probe.answer = FakeOwnedDataProbe::Answer::empty;
    runTask(state->tryPendingGuestOfflineMerge());
    EXPECT_FALSE(state->pendingGuestOwnerUid);
    EXPECT_EQ(store().getByKey<Party>(QStringLiteral("guest-party"))->ownerUid, "acc");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Decisions, GuestMergeTest,
    ::testing::Values(MergeCase{"noGuestData", false, FakeOwnedDataProbe::Answer::empty, false, false},
                      MergeCase{"accountHoldsData", true, FakeOwnedDataProbe::Answer::holdsData, false, false},
                      MergeCase{"backendCannotTell", true, FakeOwnedDataProbe::Answer::unknown, false, true},
                      MergeCase{"accountEmpty", true, FakeOwnedDataProbe::Answer::empty, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
