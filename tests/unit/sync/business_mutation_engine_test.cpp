/*
 * Checks how the engine turns a write into stored records, an outbox row and a sync request. A
 * command goes through submit, which runs its local step; the step writes inside the commit of the
 * context it is given, while the actor is bound to the store. The row ends up pending if the step
 * succeeds and conflicted if it throws. Further cases cover the revoked device slot, reuse of a
 * sale's open row, writes that wait for one another and commands nested in a running one. Tests
 * set the session first, then submit, then read rows, records and requested syncs.
 */
#include "unit/sync/engine_fixture.h"

#include "async/awaiters.h"
#include "base/errors.h"
#include "sync/device_slot_revoked_exception.h"

#include <QJsonArray>
#include <algorithm>
#include <chrono>

namespace {

using namespace std::chrono_literals;

TEST_F(EngineTest, ACommandStoresItsRowWithTheLocalStepsWritesAndRequestsASync) {
  auto c = command(QStringLiteral("party.delete"), {QStringLiteral("party:p1")}, savingParty(QStringLiteral("p1")));
  c.payload.insert(QStringLiteral("partyId"), QStringLiteral("p1"));
  c.payload.insert(QStringLiteral("forceCascade"), false);
  runTask(engine->submit(std::move(c)));

  const auto stored = rows();
  ASSERT_EQ(stored.size(), 1);
  const BusinessMutationOutbox& row = stored[0];
  EXPECT_EQ(row.status, BusinessMutationStatus::pending);
  EXPECT_EQ(row.errorMessage, "");
  EXPECT_EQ(row.ownerUid, "owner-1");
  EXPECT_EQ(row.actorUid, "owner-1");
  EXPECT_EQ(row.touchedEntitiesJson, R"(["party:p1"])");
  EXPECT_EQ(row.baseRevisionsJson, "{}");
  // The operation's keys in their order, then the engine's; no session secret.
  EXPECT_TRUE(row.payloadJson.startsWith(R"({"partyId":"p1","forceCascade":false,"command_uuid":")"));
  // QJsonObject keeps its keys sorted, so the order could be checked on the raw text alone. From
  // here on just the contents matter.
  const QJsonObject payload = payloadOf(row);
  // Two keys of the operation plus command_uuid, actor and device make five; a stray extra key
  // would break the count.
  EXPECT_EQ(payload.keys().size(), 5);
  EXPECT_EQ(payload["command_uuid"].toString(), row.commandUuid);
  EXPECT_EQ(payload["actor"].toObject()["user_id"].toString(), "owner-1");
  EXPECT_EQ(payload["actor"].toObject()["device_name"].toString(), "Till");
  EXPECT_EQ(payload["device"].toObject()["id"].toString(), row.deviceId);

  const auto p = party(QStringLiteral("p1"));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->createdByUserId, "owner-1");
  EXPECT_EQ(p->createdByDeviceName, "Till");
  EXPECT_EQ(sync.requested, QStringList{"owner-1"});
  EXPECT_FALSE(store().auditActor()) << "the actor is bound only while the local step runs";
  EXPECT_FALSE(engine->queue().busy());
}

// One session state with the command's owner, and what must follow from them. In the "staff" case
// the actor is staff-7 while the sync is requested for the owner o1: who did it and whose data it
// is are kept apart.
struct ScopeCase {
  // Becomes part of the test's name, where GoogleTest accepts letters, digits and underscores and
  // wants no duplicates.
  const char* name;
  std::optional<QString> syncOwner;
  std::optional<QString> signedIn;
  std::optional<QString> staff;
  // May be missing while the session still has an owner, and the row is then stored all the same.
  // A blank one with no session owner counts as no owner.
  std::optional<QString> commandOwner;
  bool rowStored;
  QString actor;
  QStringList syncs;
};

class EngineScopeTest : public EngineTest, public ::testing::WithParamInterface<ScopeCase> {};

TEST_P(EngineScopeTest, TheScopeDecidesRowActorAndSync) {
  const ScopeCase& c = GetParam();
  session.owner = c.syncOwner;
  session.signedIn = c.signedIn;
  session.staff = c.staff;
  // The local step still writes a party, which needs an owner scope, so the test has to bind one
  // before submitting.
  if (!c.rowStored) store().setScope(QStringLiteral("bound-by-the-caller"));  // the engine binds no scope
  runTask(engine->submit(command(QStringLiteral("party.create"), {QStringLiteral("partyName:A")},
                                 savingParty(QStringLiteral("p1")), c.commandOwner)));
  ASSERT_TRUE(party(QStringLiteral("p1"))) << "the local step runs in every case";
  const auto stored = rows();
  ASSERT_EQ(stored.size(), c.rowStored ? 1 : 0);
  if (c.rowStored) {
    EXPECT_EQ(stored[0].actorUid, c.actor);
    EXPECT_EQ(party(QStringLiteral("p1"))->createdByUserId, c.actor);
  } else {
    EXPECT_FALSE(party(QStringLiteral("p1"))->createdByUserId) << "no command, no stamp";
  }
  // A guest's command is stored under its offline owner but asks for no sync, as the session has
  // no sync owner.
  EXPECT_EQ(sync.requested, c.syncs);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, EngineScopeTest,
    ::testing::Values(
        ScopeCase{"owner", "o1", "o1", std::nullopt, "o1", true, "o1", {"o1"}},
        ScopeCase{"staff", "o1", std::nullopt, "staff-7", "o1", true, "staff-7", {"o1"}},
        ScopeCase{"commandOwnerMissing", "o1", "o1", std::nullopt, std::nullopt, true, "o1", {"o1"}},
        ScopeCase{"guestHasNoSync", std::nullopt, std::nullopt, std::nullopt, "offline_g", true, "offline_g", {}},
        ScopeCase{
            "noScopeRunsTheStepAlone", std::nullopt, std::nullopt, std::nullopt, QStringLiteral(" "), false, "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A command and a write without a command row (an owner's sale) alike: a read-only device's rows
// would be merged whole with the slot holder's later, and one side's stock moves lost.
TEST_F(EngineTest, ARevokedDeviceSlotRefusesBeforeAnythingIsWritten) {
  // direct selects runDirect, which takes a bare step, instead of submit, which takes a whole
  // command.
  struct Write {
    bool direct;
    const char* slot;
  };
  for (const Write w : {Write{false, "Taken"}, Write{false, "Displaced"}, Write{true, "Taken"}, Write{true, "Displaced"}}) {
    SCOPED_TRACE(w.direct ? "direct" : "command");
    const QString slot = QString::fromLatin1(w.slot);
    session.revokedSlot = slot;
    bool ran = false;
    // The step does nothing but set the flag, so the test can tell a refusal before the step from
    // one that comes at its commit.
    LocalStep step = [&ran](WriteContext) -> Task<> {
      ran = true;
      co_return;
    };
    try {
      if (w.direct) runTask(engine->runDirect(step));
      else runTask(engine->submit(command(QStringLiteral("party.create"), {}, step)));
      // Records the failure without leaving the loop, so the remaining combinations still run.
      ADD_FAILURE() << "no refusal in " << slot.toStdString();
    } catch (const DeviceSlotRevokedException& e) {
      EXPECT_EQ(e.slotState(), slot);
      EXPECT_EQ(e.message(), QStringLiteral("DeviceSlotRevokedException(") + slot +
                                 QStringLiteral("): write rejected \u2014 active slot is held by another device."));
    }
    EXPECT_FALSE(ran);
  }
  // A refused command leaves not even a conflicted row, unlike one whose local step fails.
  EXPECT_TRUE(rows().isEmpty());
  EXPECT_TRUE(sync.requested.isEmpty());
  EXPECT_FALSE(engine->queue().busy());
}

// A local step that fails before its commit, or inside it after writing, leaves no record and a
// conflicted row with the error's text; the engine is idle afterwards.
TEST_F(EngineTest, AFailingLocalStepLeavesNothingButAConflictedRow) {
  struct Failure {
    const char* name;
    bool insideCommit;
  };
  for (const Failure f : {Failure{"beforeCommit", false}, Failure{"insideCommit", true}}) {
    SCOPED_TRACE(f.name);
    const QString id = QString::fromLatin1(f.name);
    LocalStorageService* s = &store();
    LocalStep step = [s, id, f](WriteContext context) -> Task<> {
      // Thrown before anything is written, so this case checks the row and the engine's state, not
      // the undoing of a write.
      if (!f.insideCommit) throw StateError(QStringLiteral("Permission denied: parties.delete"));
      Party p = Party::create(QStringLiteral("X"), QString(), id);
      context.commit([&] {
        // The party is written before the throw, so its absence afterwards shows that the commit
        // is undone as a whole.
        s->upsertParty(p);
        throw StateError(QStringLiteral("Permission denied: parties.delete"));
      });
      co_return;
    };
    EXPECT_THROW(runTask(engine->submit(command(QStringLiteral("party.delete"), {"party:" + id}, step))), StateError);
    EXPECT_FALSE(party(id));
    EXPECT_FALSE(engine->queue().busy());
    EXPECT_FALSE(store().auditActor());
  }
  const auto stored = rows();
  // One row for each of the two failures: the second command did not take over the conflicted row
  // of the first.
  ASSERT_EQ(stored.size(), 2);
  for (const auto& row : stored) {
    EXPECT_EQ(row.status, BusinessMutationStatus::conflicted);
    // The text of a StateError puts "Bad state: " before the message it was made with.
    EXPECT_EQ(row.errorMessage, "Bad state: Permission denied: parties.delete");
    EXPECT_TRUE(row.lastAttemptAt);
  }
  EXPECT_TRUE(sync.requested.isEmpty());
}

// Supplies saves of one and the same sale that differ in their receipt number, so a test can tell
// from a row's payload which save it holds.
class SaleSaveTest : public EngineTest {
protected:
  // Besides the command, each save writes a marker party, "save-2" for receipt 2. With fails set,
  // the step throws after writing the marker, so a marker that is still there would mean the
  // commit was not undone.
  BusinessMutationCommand saleSave(int receiptNo, bool fails = false) {
    LocalStorageService* s = &store();
    LocalStep step = [s, receiptNo, fails](WriteContext context) -> Task<> {
      Party marker = Party::create(QStringLiteral("save"), QString(), QStringLiteral("save-%1").arg(receiptNo));
      context.commit([&] {
        s->upsertParty(marker);
        if (fails) throw StateError(QStringLiteral("Insufficient stock for \"Rice\""));
      });
      co_return;
    };
    // Operation and touched entities are the same in every save, so a later one can find the
    // earlier one's row.
    auto c = command(QStringLiteral("sale.save"), {QStringLiteral("sale:s1"), QStringLiteral("customer:c1")}, step);
    c.payload.insert(QStringLiteral("receipt_no"), receiptNo);
    return c;
  }
  static int receiptOf(const BusinessMutationOutbox& row) { return payloadOf(row)["receipt_no"].toInt(); }
};

// The first save leaves a pending row that was never sent. The second puts its payload, receipt 2,
// into that row and keeps the uuid and creation time, so one row goes out with the latest state.
TEST_F(SaleSaveTest, ALaterSaveOfTheSameSaleReusesItsOpenRow) {
  runTask(engine->submit(saleSave(1)));
  const BusinessMutationOutbox first = rows().value(0);
  runTask(engine->submit(saleSave(2)));
  auto stored = rows();
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(stored[0].commandUuid, first.commandUuid);
  EXPECT_EQ(stored[0].createdAt, first.createdAt);
  EXPECT_EQ(receiptOf(stored[0]), 2);
  // The uuid inside the payload has to be that of the reused row; otherwise row and payload would
  // name different commands.
  EXPECT_EQ(payloadOf(stored[0])["command_uuid"].toString(), first.commandUuid);

  store().markBusinessMutationsSynced({first.commandUuid});
  runTask(engine->submit(saleSave(3)));
  EXPECT_EQ(rows().size(), 2) << "a synced row is not reused";
}

TEST_F(SaleSaveTest, ASaveAfterTheRowWasSentIsANewCommandAndTheSentPayloadStays) {
  runTask(engine->submit(saleSave(1)));
  BusinessMutationOutbox sent = rows().value(0);
  // The replay stamps a row as it sends it.
  sent.lastAttemptAt = DateTime::now();
  // The row is still open, and the stamp is all that sets it apart from the one reused in the test
  // above. An attempt to send is therefore enough to rule out reuse.
  store().upsertBusinessMutation(sent);

  runTask(engine->submit(saleSave(2)));
  const auto open = store().loadOpenBusinessMutations();
  ASSERT_EQ(open.size(), 2);
  // The indexes rely on the earlier row being loaded first.
  EXPECT_EQ(open[0].commandUuid, sent.commandUuid);
  EXPECT_EQ(receiptOf(open[0]), 1) << "a payload that went out is never rewritten";
  EXPECT_NE(open[1].commandUuid, sent.commandUuid);
  EXPECT_EQ(receiptOf(open[1]), 2);
  EXPECT_EQ(payloadOf(open[1])["command_uuid"].toString(), open[1].commandUuid);
}

// The open row goes out (or is settled at the end of a sync) while a later save's local step runs:
// that save must not rewrite the row under its old uuid, or it would be marked synced unsent.
TEST_F(SaleSaveTest, ASaveWhoseReusedRowIsSentWhileItsLocalStepRunsBecomesANewCommand) {
  for (const bool settled : {false, true}) {
    SCOPED_TRACE(settled ? "settled" : "sent");
    // Closes what the previous round left. Otherwise its edit, open and never sent, would be
    // reused by the save below, and the round would not start from a fresh row.
    for (const BusinessMutationOutbox& row : rows()) store().markBusinessMutationsSynced({row.commandUuid});
    runTask(engine->submit(saleSave(1)));
    const BusinessMutationOutbox first = store().loadOpenBusinessMutations().value(0);
    LocalStorageService* s = &store();
    auto edit = saleSave(2);
    // The real step is taken out and wrapped, so that the sync's writes fall between the start of
    // the save and its commit.
    LocalStep step = std::move(edit.apply);
    edit.apply = [s, first, settled, step](WriteContext context) -> Task<> {
      // What the sync does meanwhile.
      BusinessMutationOutbox sent = first;
      sent.lastAttemptAt = DateTime::now();
      s->upsertBusinessMutation(sent);
      if (settled) s->markBusinessMutationsSynced({first.commandUuid});
      // The save commits after its row has gone out. A check made before the step cannot notice
      // that, so the engine has to look at the row again afterwards.
      co_await step(std::move(context));
    };
    runTask(engine->submit(std::move(edit)));

    const auto stored = rows();
    const auto sameUuid = [&](const BusinessMutationOutbox& row) { return row.commandUuid == first.commandUuid; };
    // Looked up by uuid, because in the second round the rows of the first are still stored.
    const auto kept = std::find_if(stored.cbegin(), stored.cend(), sameUuid);
    ASSERT_NE(kept, stored.cend());
    EXPECT_EQ(receiptOf(*kept), 1) << "the payload that went out was rewritten";
    const auto open = store().loadOpenBusinessMutations();
    // Searching the open rows also leaves out the first round's edit, which has receipt 2 as well
    // but is already marked synced.
    const auto edited = std::find_if(open.cbegin(), open.cend(), [&](const BusinessMutationOutbox& row) {
      return !sameUuid(row) && receiptOf(row) == 2;
    });
    ASSERT_NE(edited, open.cend()) << "the edit is not waiting to be sent";
    EXPECT_EQ(payloadOf(*edited)["command_uuid"].toString(), edited->commandUuid);
  }
}

// A failed save must not take over the open row. The good row stays pending with receipt 1, and
// the failure gets a conflicted row with receipt 2 and a uuid of its own.
TEST_F(SaleSaveTest, AFailedLaterSaveKeepsTheLastGoodSaveOpen) {
  runTask(engine->submit(saleSave(1)));
  const QString good = rows().value(0).commandUuid;
  EXPECT_THROW(runTask(engine->submit(saleSave(2, true))), StateError);

  const auto open = store().loadOpenBusinessMutations();
  ASSERT_EQ(open.size(), 1);
  EXPECT_EQ(open[0].commandUuid, good);
  EXPECT_EQ(receiptOf(open[0]), 1) << "the earlier save must still reach the backend";
  const auto stored = rows();
  ASSERT_EQ(stored.size(), 2);
  // Picks the row that is not the good one, so the test does not depend on the order of the two.
  const auto& failed = stored[0].commandUuid == good ? stored[1] : stored[0];
  EXPECT_EQ(failed.status, BusinessMutationStatus::conflicted);
  EXPECT_EQ(receiptOf(failed), 2);
  EXPECT_EQ(payloadOf(failed)["command_uuid"].toString(), failed.commandUuid);
  EXPECT_FALSE(party(QStringLiteral("save-2")));
}

// Two writes started together: the second waits until the first, which awaits in its local step,
// has ended; each gets its own row and its own actor.
TEST_F(EngineTest, IndependentWritesRunOneAfterTheOtherEachWithItsOwnRowAndActor) {
  QStringList events;
  LocalStorageService* s = &store();
  // Builds a step that notes its start and end around a pause. The event list is held by reference
  // and must outlive both writes; the id is copied into each step.
  auto slowStep = [&events, s](QString id) -> LocalStep {
    return [&events, s, id](WriteContext context) -> Task<> {
      events << id + " starts";
      // The pause gives the second write a chance to cut in. Without it the steps would run in
      // order even if the engine did not make them wait.
      co_await delay(30ms);
      Party p = Party::create(QStringLiteral("P"), QString(), id);
      context.commit([&] { s->upsertParty(p); });
      events << id + " ends";
    };
  };
  session.becomeStaff(QStringLiteral("staff-a"));
  spawn(engine->submit(command(QStringLiteral("party.create"), {QStringLiteral("partyName:a")}, slowStep("a"))));
  // The session changes before the first write commits, yet that write must still be stamped
  // staff-a. The actor belongs to the write, not to whoever is signed in at commit time.
  session.becomeStaff(QStringLiteral("staff-b"));
  // Waiting for the second write is enough, since it cannot start before the first has ended.
  runTask(engine->submit(command(QStringLiteral("party.create"), {QStringLiteral("partyName:b")}, slowStep("b"))));

  EXPECT_EQ(events, (QStringList{"a starts", "a ends", "b starts", "b ends"}));
  const auto stored = rows();
  ASSERT_EQ(stored.size(), 2);
  QSet<QString> actors{stored[0].actorUid, stored[1].actorUid};
  EXPECT_EQ(actors, (QSet<QString>{"staff-a", "staff-b"}));
  EXPECT_EQ(party(QStringLiteral("a"))->createdByUserId, "staff-a");
  EXPECT_EQ(party(QStringLiteral("b"))->createdByUserId, "staff-b");
}

// A write called from inside a running write's local step makes no row of its own and carries the
// running write's actor and command.
TEST_F(EngineTest, ANestedCommandRunsWithinTheRunningWrite) {
  QString innerCommand;
  LocalStorageService* s = &store();
  LocalStep outer = [this, s, &innerCommand](WriteContext context) -> Task<> {
    LocalStep innerStep = [s, &innerCommand](WriteContext inner) -> Task<> {
      // Kept for comparison with the stored row: the nested step must see the outer command's
      // uuid.
      innerCommand = inner.commandUuid();
      Party p = Party::create(QStringLiteral("inner"), QString(), QStringLiteral("inner"));
      inner.commit([&] { s->upsertParty(p); });
      co_return;
    };
    auto nested = command(QStringLiteral("party.create"), {QStringLiteral("partyName:inner")}, innerStep);
    // Takes the running write's context instead of queueing. As writes run one at a time, a queued
    // one would wait for the outer write, which is itself waiting here.
    co_await BusinessMutationEngine::submitNested(context, std::move(nested));
    // The outer step goes on writing after the nested command, so its context and actor must still
    // hold.
    co_await saveParty(context, s, QStringLiteral("outer"));
  };
  session.becomeStaff(QStringLiteral("staff-a"));
  runTask(engine->submit(command(QStringLiteral("party.delete"), {QStringLiteral("party:x")}, outer)));

  const auto stored = rows();
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(innerCommand, stored[0].commandUuid);
  EXPECT_EQ(party(QStringLiteral("inner"))->createdByUserId, "staff-a");
  EXPECT_EQ(party(QStringLiteral("outer"))->createdByUserId, "staff-a");
  // Two commits, but one command, so the sync is asked for once.
  EXPECT_EQ(sync.requested.size(), 1);
}

}  // namespace
