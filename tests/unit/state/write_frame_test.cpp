/*
 * Runs party updates and deletes through a write frame, then compares the stored command rows, the
 * stored party and the party held in memory. PartyWrites builds each write with its payload, keys
 * and local step, adds a staff rule, and hands both to the frame's submit. The staff rule may
 * refuse, stamp the held party or answer with another write; a local step that follows works from
 * what the rule left in memory. FrameTest puts a party in both the store and the state's list,
 * since rules and steps look in the list while many checks read the store.
 */
#include "unit/state/state_fixture.h"

#include "base/errors.h"

namespace {

// Party writes built on the frame the way the state's operations are: the staff rule under the
// write's turn, the local step's permission, one commit, the memory change after it.
class PartyWrites {
public:
  explicit PartyWrites(AppState& state) : state_(state), frame_(state.writes()) {}

  // Arguments are taken by value and copied into the lambdas, so neither the coroutine nor the
  // submitted steps refer to the caller's strings. The lambdas also hold `this`, so the object has
  // to outlive the task.
  Task<> updateParty(QString partyId, QString name, std::optional<WriteContext> within = std::nullopt) {
    EngineWrite write{QStringLiteral("party.update"),
                      {},
                      {"party:" + partyId, "partyName:" + name},
                      [this, partyId, name](WriteContext c) { return updateLocal(std::move(c), partyId, name); }};
    write.payload.insert(QStringLiteral("partyId"), partyId);
    write.payload.insert(QStringLiteral("name"), name);
    StaffRule rule = [this, partyId]() -> std::optional<EngineWrite> {
      // The party is looked up when the rule runs, not when the write is built. One that is not
      // held passes the rule untouched, and updateLocal then throws the ArgumentError.
      Party* held = find(partyId);
      // The stamp goes on the held party before the local step runs. updateLocal copies that
      // party, so its one commit stores the new name together with the pending mark.
      if (held && frame_.requireEmployeeOwnershipOrOwner(*held, QStringLiteral("party")))
        frame_.stampPendingEdit(*held);
      return std::nullopt;
    };
    co_await frame_.submit(std::move(within), std::move(write), std::move(rule));
  }

  Task<> deleteParty(QString partyId) {
    EngineWrite write{QStringLiteral("party.delete"), {}, {"party:" + partyId}, [this, partyId](WriteContext c) {
                        return deleteLocal(std::move(c), partyId);
                      }};
    write.payload.insert(QStringLiteral("partyId"), partyId);
    write.payload.insert(QStringLiteral("forceCascade"), false);
    StaffRule rule = [this, partyId]() -> std::optional<EngineWrite> {
      Party* held = find(partyId);
      if (!held || !frame_.requireEmployeeOwnershipOrOwner(*held, QStringLiteral("party"))) return std::nullopt;
      // Returning a write here replaces party.delete, so deleteLocal does not run and the party
      // stays undeleted while it waits for review. The finder looks the party up by id again
      // instead of keeping `held`, because a pointer into the list holds good only until the list
      // changes.
      return frame_.pendingDeleteRequest<Party>(
          QStringLiteral("party.review"), "party:" + partyId, [this, partyId] { return find(partyId); },
          [this](Party& p) { state_.storage().upsertParty(p); }, [this] { state_.notifyPartyListChanged(); });
    };
    co_await frame_.submit(std::nullopt, std::move(write), std::move(rule));
  }

  // Returns a pointer into the state's own list, so writing through it changes the held record;
  // null when no id matches. Parties marked deleted are found too.
  Party* find(const QString& partyId) {
    for (Party& p : state_.parties)
      if (p.partyId == partyId) return &p;
    return nullptr;
  }

private:
  Task<> updateLocal(WriteContext context, QString partyId, QString name) {
    frame_.requirePermission(QStringLiteral("parties.update"));
    Party* held = find(partyId);
    if (!held) throw ArgumentError(QStringLiteral("PartyId missing. Please select a valid party."));
    // The change is made on a copy, so a commit that throws leaves the held party as it was.
    Party edited = *held;
    edited.name = name;
    edited.updatedAt = DateTime::now();
    context.commit([&] { state_.storage().upsertParty(edited); });
    *held = std::move(edited);
    state_.notifyPartyListChanged();
    frame_.requestCloudSync();
    co_return;
  }
  Task<> deleteLocal(WriteContext context, QString partyId) {
    frame_.requirePermission(QStringLiteral("parties.delete"));
    Party* held = find(partyId);
    // Unlike an update, deleting a party that is not held ends quietly, with no commit and no
    // notification.
    if (!held) co_return;
    Party deleted = *held;
    deleted.deleted = true;
    deleted.deletedAt = deleted.updatedAt = DateTime::now();
    context.commit([&] { state_.storage().upsertParty(deleted); });
    *held = std::move(deleted);
    state_.notifyPartyListChanged();
    frame_.requestCloudSync();
  }

  AppState& state_;
  WriteFrame& frame_;
};

class FrameTest : public StateTest {
protected:
  void SetUp() override {
    StateTest::SetUp();
    state->scopeOwnerUid = QStringLiteral("owner-1");
    store().setScope(QStringLiteral("owner-1"));
    writes = std::make_unique<PartyWrites>(*state);
  }
  // A held and stored party created by `creator`.
  void holdParty(const QString& id, const std::optional<QString>& creator) {
    Party p = Party::create(QStringLiteral("Old name"), QString(), id);
    p.createdByUserId = creator;
    p.createdByDeviceName = QStringLiteral("Front desk");
    QList<Party> list{p};
    store().saveParties(list);
    state->parties.push_back(list[0]);
  }
  std::unique_ptr<PartyWrites> writes;
};

// What becomes of a write under the staff rule: stored as asked, stored as asked but marked
// pending (reviewStatus 2), replaced by a party.review that marks the party (reviewStatus 1), or
// refused with an exception and no row.
enum class Verdict { command, pendingEdit, reviewRequest, refused };

struct StaffCase {
  const char* name;
  std::optional<QString> staffUser;  // none: an owner session
  std::optional<QString> creator;
  bool remove;
  Verdict verdict;
};

class StaffRuleTest : public FrameTest, public ::testing::WithParamInterface<StaffCase> {};

TEST_P(StaffRuleTest, AStaffUserChangesOnlyRecordsThatUserCreated) {
  const StaffCase& c = GetParam();
  if (c.staffUser) session.becomeStaff(*c.staffUser);
  holdParty(QStringLiteral("p1"), c.creator);
  auto run = [&] {
    runTask(c.remove ? writes->deleteParty(QStringLiteral("p1"))
                     : writes->updateParty(QStringLiteral("p1"), QStringLiteral("New name")));
  };
  if (c.verdict == Verdict::refused) {
    try {
      run();
      ADD_FAILURE() << "not refused";
    } catch (const ReviewOwnershipException& e) {
      EXPECT_EQ(e.message(), "You can only change party records you created. Ask an admin to modify this one.");
    }
    // The refusal comes before anything is stored, so there is no row at all. The held party is
    // checked as well, because the rule is what would have stamped it.
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(store().getByKey<Party>(QStringLiteral("p1"))->name, "Old name");
    EXPECT_EQ(writes->find(QStringLiteral("p1"))->reviewStatus, 0);
    return;
  }
  run();
  const auto stored = rows();
  ASSERT_EQ(stored.size(), 1);
  const Party saved = *store().getByKey<Party>(QStringLiteral("p1"));
  const Party& held = *writes->find(QStringLiteral("p1"));
  EXPECT_EQ(saved.reviewStatus, held.reviewStatus);
  switch (c.verdict) {
    case Verdict::command:
      EXPECT_EQ(stored[0].commandType, c.remove ? "party.delete" : "party.update");
      EXPECT_EQ(saved.reviewStatus, 0);
      EXPECT_EQ(saved.deleted, c.remove);
      break;
    case Verdict::pendingEdit:
      EXPECT_EQ(stored[0].commandType, "party.update");
      EXPECT_EQ(saved.name, "New name");
      EXPECT_EQ(saved.reviewStatus, 2);
      EXPECT_EQ(saved.pendingByUserId, c.staffUser);
      EXPECT_EQ(saved.pendingByDeviceName, "Front desk") << "the device the record was created on";
      break;
    case Verdict::reviewRequest:
      EXPECT_EQ(stored[0].commandType, "party.review");
      EXPECT_TRUE(stored[0].payloadJson.startsWith(R"({"action":"pendingDelete","command_uuid")"));
      EXPECT_EQ(saved.reviewStatus, 1);
      EXPECT_FALSE(saved.deleted);
      break;
    case Verdict::refused:
      break;
  }
}

// Ownership ignores blanks around the creator's id: " s1 " matches s1. It also needs a real id on
// both sides, so two empty ids do not match, and a record without a creator is refused to staff.
INSTANTIATE_TEST_SUITE_P(Sessions, StaffRuleTest,
                         ::testing::Values(StaffCase{"ownerUpdates", std::nullopt, "someone", false, Verdict::command},
                                           StaffCase{"ownerDeletes", std::nullopt, std::nullopt, true,
                                                     Verdict::command},
                                           StaffCase{"staffUpdatesOwn", "s1", " s1 ", false, Verdict::pendingEdit},
                                           StaffCase{"staffDeletesOwn", "s1", "s1", true, Verdict::reviewRequest},
                                           StaffCase{"staffUpdatesAnothers", "s1", "u9", false, Verdict::refused},
                                           StaffCase{"staffDeletesAnothers", "s1", "u9", true, Verdict::refused},
                                           StaffCase{"emptyStaffId", "", "", false, Verdict::refused},
                                           StaffCase{"noCreator", "s1", std::nullopt, true, Verdict::refused}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameTest, ARepeatedPendingDeleteChangesNothingMore) {
  session.becomeStaff(QStringLiteral("s1"));
  holdParty(QStringLiteral("p1"), QStringLiteral("s1"));
  runTask(writes->deleteParty(QStringLiteral("p1")));
  const Party first = *store().getByKey<Party>(QStringLiteral("p1"));
  // The party already has reviewStatus 1 from the first request, so the second adds its row but
  // leaves updatedAt alone.
  runTask(writes->deleteParty(QStringLiteral("p1")));
  EXPECT_EQ(rows().size(), 2) << "each request is a command";
  EXPECT_EQ(store().getByKey<Party>(QStringLiteral("p1"))->updatedAt, first.updatedAt);
}

// An operation called from inside a running write's local step runs within it: one row, the
// running write's actor, no staff rule of its own.
TEST_F(FrameTest, AnOperationCalledFromALocalStepMakesNoSecondRow) {
  session.becomeStaff(QStringLiteral("s1"));
  holdParty(QStringLiteral("p1"), QStringLiteral("s1"));
  holdParty(QStringLiteral("other"), QStringLiteral("u9"));  // the staff rule would refuse it
  // Passing the context on is what puts both updates inside the outer write; with no context each
  // would be submitted as a write of its own.
  LocalStep outer = [this](WriteContext context) -> Task<> {
    co_await writes->updateParty(QStringLiteral("other"), QStringLiteral("Renamed by cascade"), context);
    co_await writes->updateParty(QStringLiteral("p1"), QStringLiteral("Renamed"), context);
  };
  EngineWrite write{QStringLiteral("party.update"), {}, {QStringLiteral("party:p1")}, outer};
  runTask(state->writes().submit(std::nullopt, std::move(write)));

  const auto stored = rows();
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(stored[0].actorUid, "s1");
  const Party other = *store().getByKey<Party>(QStringLiteral("other"));
  EXPECT_EQ(other.name, "Renamed by cascade");
  EXPECT_EQ(other.updatedByUserId, "s1");
  EXPECT_EQ(other.reviewStatus, 0);
}

TEST_F(FrameTest, ThePermissionCheckOfALocalStep) {
  holdParty(QStringLiteral("p1"), std::nullopt);
  session.grantedPermissions = QSet<QString>{QStringLiteral("parties.view")};
  try {
    runTask(writes->updateParty(QStringLiteral("p1"), QStringLiteral("X")));
    ADD_FAILURE();
  } catch (const StateError& e) {
    EXPECT_EQ(e.message(), "Permission denied: parties.update");
  }
  // The permission is checked inside the local step, after the write was taken in, so the failure
  // leaves a conflicted row; a staff rule's refusal leaves none. The row's text has the prefix
  // "Bad state: " that message() lacks.
  ASSERT_EQ(rows().size(), 1);
  EXPECT_EQ(rows()[0].status, BusinessMutationStatus::conflicted);
  EXPECT_EQ(rows()[0].errorMessage, "Bad state: Permission denied: parties.update");

  session.authenticated = false;
  EXPECT_THROW(state->writes().requirePermission(QStringLiteral("parties.update")), StateError);
  state->offlineMode = true;
  EXPECT_NO_THROW(state->writes().requirePermission(QStringLiteral("parties.update"))) << "a guest may do anything";
}

// Blanks around an object are accepted. No text, blank text and valid JSON of another kind report
// the snapshot as unavailable under the caller's label, while text that does not parse is a
// StateError.
TEST(SnapshotDecode, OnlyAJsonObjectIsASnapshot) {
  EXPECT_EQ(WriteFrame::decodeSnapshotOrThrow(QStringLiteral(R"( {"party_id":"p1"} )"), "party")["party_id"], "p1");
  for (const std::optional<QString>& missing :
       {std::optional<QString>(), std::optional<QString>(" "), std::optional<QString>("[1,2]")}) {
    try {
      WriteFrame::decodeSnapshotOrThrow(missing, QStringLiteral("item"));
      ADD_FAILURE();
    } catch (const ReviewSnapshotUnavailableException& e) {
      EXPECT_EQ(e.label(), "item");
    }
  }
  EXPECT_THROW(WriteFrame::decodeSnapshotOrThrow(QStringLiteral("not json"), "party"), StateError);
}

}  // namespace
