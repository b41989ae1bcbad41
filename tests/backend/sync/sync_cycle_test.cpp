// The sync cycle against the local backend: devices of one owner converge, a refused row is held
// back without holding back its table, a failed attempt loses and duplicates nothing, requests
// made during a sync share one follow-up, and the cursor never passes a write made during a sync.

#include "async/spawn.h"
#include "common/local_backend.h"
#include "common/run_task.h"
#include "common/cutting_proxy.h"
#include "sync_device.h"
#include "records/business_mutation_outbox.h"
#include "sync/sync_cursor.h"
#include "sync/sync_keys.h"
#include "sync/sync_service.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Expectations are read from both ends: parties() gives what a device's store holds, and
// backendParties() asks the backend directly, so a row that stayed local or was lost on the way
// shows up as a difference between the two.
class SyncCycle : public OwnerSyncTest {
protected:
  // Party id -> name as the backend holds them.
  static QMap<QString, QString> backendParties(Device& reader) {
    // A deleted row stays in the map with " (deleted)" after its name, so an empty map means no
    // rows at all, not even ones marked deleted. Keyed by id, the map cannot show duplicates;
    // tests that look for those count a pulled list instead.
    QMap<QString, QString> names;
    for (const Party& party : runTask(reader.tables().pullParties(reader.owner, SyncCursorStore::epoch())))
      names.insert(party.partyId, party.name + (party.deleted ? QStringLiteral(" (deleted)") : QString()));
    return names;
  }
};

TEST_F(SyncCycle, TwoDevicesEditingInTurnConverge) {
  auto first = device();
  auto second = device();
  first->writeParty(id("PA-1"), "Mill");
  first->writeParty(id("PA-2"), "Dairy");
  ASSERT_TRUE(first->syncNow());
  ASSERT_TRUE(second->syncNow());
  EXPECT_EQ(second->parties(), first->parties());

  // The second device edits on top of what it pulled, while the first deletes PA-2 before it has
  // heard of these edits. The changes touch different rows, so all three must survive.
  second->writeParty(id("PA-1"), "Mill and Sons");
  second->writeParty(id("PA-3"), "Bakery");
  ASSERT_TRUE(second->syncNow());
  first->writeParty(id("PA-2"), "Dairy", true);
  ASSERT_TRUE(first->syncNow());
  // The first device's sync sent its deletion and brought it the second's edits; the second needs
  // one more sync to hear of the deletion. Without it, PA-2 would still read "Dairy" there.
  ASSERT_TRUE(second->syncNow());

  const QMap<QString, QString> expected{
      {id("PA-1"), "Mill and Sons"}, {id("PA-2"), "Dairy (deleted)"}, {id("PA-3"), "Bakery"}};
  EXPECT_EQ(first->parties(), expected);
  EXPECT_EQ(second->parties(), expected);
  EXPECT_EQ(backendParties(*first), expected);
}

TEST_F(SyncCycle, AnOwnersClearedBalanceListReachesTheBackendAndDoesNotComeBack) {
  auto shop = device();
  shop->writeParty(id("PA-1"), "Mill");
  shop->store().savePartyBalances({{id("PA-1"), 120.0}}, false);
  ASSERT_TRUE(shop->syncNow());
  // Proves the balance reached the backend; otherwise the empty results below would hold even if
  // clearing did nothing.
  ASSERT_EQ(runTask(shop->tables().pullChanged<PartyBalanceEntry>(shop->owner, QString())).size(), 1);

  // The party's last balance goes on this device.
  shop->store().savePartyBalances({}, true);
  ASSERT_TRUE(shop->syncNow());
  EXPECT_TRUE(runTask(shop->tables().pullChanged<PartyBalanceEntry>(shop->owner, QString())).isEmpty());
  EXPECT_TRUE(shop->store().loadAllPartyBalanceEntriesForSync().isEmpty());

  // A new device starts with no balances of its own, so any entry it held after a sync would have
  // come from the backend.
  auto fresh = device();
  ASSERT_TRUE(fresh->syncNow());
  EXPECT_TRUE(fresh->store().loadAllPartyBalanceEntriesForSync().isEmpty()) << "the cleared balance came back";
}

TEST_F(SyncCycle, AResetOwedToTheBackendIsCarriedOutAndTheOtherDeviceFollowsItOnce) {
  auto first = device();
  auto second = device();
  first->writeParty(id("PA-old"), "Mill");
  ASSERT_TRUE(first->syncNow());
  ASSERT_TRUE(second->syncNow());
  ASSERT_TRUE(second->parties().contains(id("PA-old")));

  // The first device reset its books while the backend could not be reached.
  const QString pendingKey = sync_keys::pendingCloudReset(first->owner);
  // Only the setting is written here; PA-old stays in the first device's store. The sync therefore
  // has to carry out the reset and also keep that older row from being sent again.
  first->store().saveAppSetting(pendingKey, DateTime::now().toUtc().toUtcIso8601String());
  ASSERT_TRUE(first->syncNow());
  // The setting goes once the reset is carried out, so a later sync does not wipe the backend
  // again.
  EXPECT_FALSE(first->store().loadAppSetting(pendingKey).has_value());
  EXPECT_TRUE(backendParties(*first).isEmpty()) << "rows from before the reset were pushed back";

  // The second device follows: its rows from before the reset go and are not pushed back.
  ASSERT_TRUE(second->syncNow());
  EXPECT_TRUE(second->parties().isEmpty());
  EXPECT_TRUE(backendParties(*first).isEmpty());

  // Followed once: the full pull that follows the wipe keeps what was written since.
  second->writeParty(id("PA-new"), "Bakery");
  // The first sync sends PA-new, the second would expose a reset followed twice: a repeated wipe
  // would take PA-new from the device or the backend.
  ASSERT_TRUE(second->syncNow());
  ASSERT_TRUE(second->syncNow());
  const QMap<QString, QString> expected{{id("PA-new"), "Bakery"}};
  EXPECT_EQ(second->parties(), expected);
  EXPECT_EQ(backendParties(*first), expected);
}

TEST_F(SyncCycle, ARefusedRowIsReportedAndStaysPendingWhileItsTableGoesThrough) {
  auto shop = device();
  QList<EmployeeSalaryMonth> sheets;
  // The bad sheet is written between two good ones, so the test covers rows on both sides of a
  // refusal.
  for (const QString& sheetId : {id("SM-1"), id("SM-bad"), id("SM-2")}) {
    // The backend takes no thirteenth month.
    const int month = sheetId == id("SM-bad") ? 13 : 2;
    EmployeeSalaryMonth sheet =
        EmployeeSalaryMonth::create("EM-1", 2024, month, 30000, shop->owner, SalaryDayCounts{20, 3, 2, 1}, sheetId);
    sheet.updatedAt = DateTime::now();
    shop->store().upsertSalaryMonth(sheet);
    sheets.append(sheet);
  }
  shop->writeParty(id("PA-1"), "Mill");
  // Sorted, so the comparisons do not depend on the order in which the backend returns the rows.
  const auto storedSheets = [&] {
    QStringList stored;
    for (const EmployeeSalaryMonth& sheet :
         runTask(shop->tables().pullSalaryMonths(shop->owner, SyncCursorStore::epoch())))
      stored.append(sheet.salaryMonthId);
    stored.sort();
    return stored;
  };

  // The second round changes nothing locally. That the same row is refused again shows it was
  // still pending, and the unchanged list of stored sheets shows the good ones were not doubled.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const SyncResult result = shop->syncNow();
    ASSERT_TRUE(result.completed);
    // completed and the result's truth value differ: a sync that ran to its end is completed, but
    // it converts to true only if nothing was refused.
    EXPECT_FALSE(result) << "a sync whose changes were refused is no success";
    const SyncReport& report = result.report;
    ASSERT_EQ(report.refused.size(), 1) << "attempt " << attempt;
    EXPECT_EQ(report.refused[0].table, "employee_salary_months");
    EXPECT_EQ(report.refused[0].key, id("SM-bad"));
    EXPECT_FALSE(report.refused[0].reason.isEmpty());
    EXPECT_TRUE(result.refusalSummary().startsWith(QStringLiteral("1 change was refused: employee_salary_months ") +
                                                   id("SM-bad") + QStringLiteral(" (")))
        << result.refusalSummary().toStdString();
    EXPECT_EQ(shop->sync->lastReport().refused.size(), 1);
    EXPECT_EQ(storedSheets(), QStringList({id("SM-1"), id("SM-2")}));
  }
  EXPECT_EQ(backendParties(*shop).keys(), QStringList{id("PA-1")});

  // Mended, the held-back row goes with the next sync.
  EmployeeSalaryMonth mended = sheets[1];
  // sheets[1] is the SM-bad sheet, as the list follows the order of the loop above. The copy keeps
  // its id, so the upsert replaces the held-back row instead of adding a fourth.
  mended.month = 3;
  mended.updatedAt = DateTime::now();
  shop->store().upsertSalaryMonth(mended);
  ASSERT_TRUE(shop->syncNow());
  EXPECT_TRUE(shop->sync->lastReport().refused.isEmpty());
  EXPECT_EQ(storedSheets(), QStringList({id("SM-1"), id("SM-2"), id("SM-bad")}));
}

TEST_F(SyncCycle, AFailedAttemptKeepsRowsPendingAndTheNextSyncLosesAndDuplicatesNothing) {
  const struct {
    const char* name;
    CuttingProxy::Failure failure;
  } cases[] = {{"server error", CuttingProxy::Failure::ServerError},
               {"dropped connection", CuttingProxy::Failure::DroppedConnection}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh start: the checks after the failure expect PA-1 alone on the
    // backend, and the first case leaves PA-2 and an item behind.
    SetUp();
    CuttingProxy proxy{QUrl(LocalBackend::shared().url)};
    // Only this device goes through the proxy. The other one reaches the backend directly, so it
    // can read what was stored while requests are still failing.
    auto shop = device(proxy.url());
    auto other = device();
    shop->writeParty(id("PA-1"), "Mill");
    Item item;
    item.itemId = id("I-1");
    item.name = "Rice";
    item.createdAt = item.updatedAt = DateTime::now();
    shop->store().upsertItem(item);

    // The items go last: the parties before them are stored, the items are not.
    proxy.failRequests("POST /rest/v1/items", c.failure);
    EXPECT_FALSE(shop->syncNow());
    // Makes sure the sync failed because the proxy cut the items request, and not for some other
    // reason before it got there.
    EXPECT_GT(proxy.failedRequests(), 0);
    EXPECT_EQ(backendParties(*other).keys(), QStringList{id("PA-1")});
    EXPECT_TRUE(runTask(other->tables().pullItems(other->owner, SyncCursorStore::epoch())).isEmpty());

    proxy.heal();
    // Written between the failure and the retry, so the next sync has to send both the item left
    // over and a new change.
    shop->writeParty(id("PA-2"), "Dairy");
    ASSERT_TRUE(shop->syncNow());
    EXPECT_EQ(backendParties(*other), (QMap<QString, QString>{{id("PA-1"), "Mill"}, {id("PA-2"), "Dairy"}}));
    const QList<Item> items = runTask(other->tables().pullItems(other->owner, SyncCursorStore::epoch()));
    // Counted on the pulled list, where an item stored twice by the retry would show as two
    // entries.
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].itemId, id("I-1"));
    EXPECT_EQ(shop->parties(), backendParties(*other));
  }
}

// Starts a sync without waiting; its result lands in `result`.
void startSync(Device& device, bool force, std::optional<bool>& result) {
  // device and result are captured by reference and used until the coroutine ends, so both must
  // outlive it. result stays empty until then, which lets a caller tell a sync still running from
  // one that failed.
  spawn([&device, force, &result]() -> Task<> { result = (co_await device.sync->syncAndReport(device.owner, force)).succeeded(); });
}

// Polls every 20 ms for at most 60 seconds. It waits by running a short task, not by a blocking
// sleep, so syncs begun with startSync can move on. The condition is asked once more at the end,
// so one met just at the deadline still counts.
bool waitFor(const std::function<bool()>& condition) {
  QDeadlineTimer deadline(60000);
  while (!condition() && !deadline.hasExpired())
    runTask([]() -> Task<> { co_await delay(std::chrono::milliseconds(20)); }());
  return condition();
}

TEST_F(SyncCycle, RequestsDuringASyncShareOneFollowUpAndAForcedOneRunsItsOwnFullPull) {
  auto shop = device();
  ASSERT_TRUE(shop->syncNow());  // the baseline: later syncs are not full pulls by themselves
  // Drops the baseline's own entry, so that the count below covers only the syncs started from
  // here on.
  shop->settingsSteps().pulledFrom.clear();

  std::optional<bool> running, shared[3], forced;
  startSync(*shop, false, running);
  // The requests below count as made during a sync only if the first one is already under way.
  ASSERT_TRUE(shop->sync->isSyncing());
  for (auto& result : shared) startSync(*shop, false, result);
  startSync(*shop, true, forced);
  ASSERT_TRUE(waitFor([&] { return running && shared[0] && shared[1] && shared[2] && forced; }));

  EXPECT_TRUE(*running && *forced);
  for (const auto& result : shared) EXPECT_TRUE(*result);
  // The running sync, one follow-up for the three, and the forced one, which pulls everything.
  const QStringList& from = shop->settingsSteps().pulledFrom;
  // Five requests end in three pulls: 1 running, 1 for the three shared requests and 1 forced.
  // Without sharing there would be five.
  ASSERT_EQ(from.size(), 3);
  // Fails both ways: the count is 0 if the forced request was folded into the shared follow-up,
  // and above 1 if an ordinary sync pulled everything too.
  EXPECT_EQ(std::count(from.cbegin(), from.cend(), QString()), 1);
  EXPECT_FALSE(shop->sync->isSyncing());
}

TEST_F(SyncCycle, TheCursorNeverPassesAWriteMadeDuringTheSync) {
  // Another device with a clock an hour ahead leaves a row stamped in the future.
  auto fast = device();
  Party ahead = fast->writeParty(id("PA-ahead"), "Future");
  // writeParty stores the row with its usual stamp, so the row is stored again with the later one.
  // If a cursor followed row stamps, a row stamped 13:00 and pulled at 12:00 would put it past a
  // party saved at 12:01.
  ahead.updatedAt = DateTime::now().addSeconds(3600);
  fast->store().upsertParty(ahead);
  ASSERT_TRUE(fast->syncNow());

  auto shop = device();
  // Pulls the future row first, so its stamp has had its chance to move this device's cursor
  // before the write under test is made.
  ASSERT_TRUE(shop->syncNow());
  // While the next sync runs, after its upload sets were read, the user saves a party.
  shop->settingsSteps().duringPull = [&] { shop->writeParty(id("PA-mid"), "Saved during the sync"); };
  ASSERT_TRUE(shop->syncNow());
  // Left in place, the hook would save PA-mid again in the next sync and also blur whether the
  // first save was sent.
  shop->settingsSteps().duringPull = nullptr;
  // Asks the store for what is still to be sent up to its current change mark. PA-mid must be
  // among it, as the sync that was running had read its upload sets before the save.
  const QList<Party> unsent =
      shop->store().loadAllPartiesForSync(SyncRowSelection::unsentUpTo(shop->store().localChangeMark()));
  EXPECT_TRUE(std::any_of(unsent.cbegin(), unsent.cend(), [&](const Party& p) { return p.partyId == id("PA-mid"); }));

  ASSERT_TRUE(shop->syncNow());
  EXPECT_TRUE(backendParties(*fast).contains(id("PA-mid")));
}

TEST_F(SyncCycle, PulledRowsAreStoredUnderTheOwnerTheSyncStartedForAndAKeylessRowIsReported) {
  auto other = device();
  other->writeParty(id("PA-1"), "Mill");
  ASSERT_TRUE(other->syncNow());
  Party keyless = Party::create("No key", "");
  keyless.partyId = QString("");
  keyless.ownerUid = other->owner;
  // Pushed straight through the tables, past the device's store and its sync, so that the backend
  // holds a row without a key for the other device to pull.
  runTask(other->tables().pushParties({keyless}));

  // Another owner is bound while the sync waits for the backend: the pulled rows still go to
  // the owner the sync is for.
  auto shop = device();
  std::optional<bool> result;
  startSync(*shop, false, result);
  // startSync returns while the sync is still in flight, so the scope changes underneath it.
  shop->store().setScope(QStringLiteral("someone-else"));
  ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
  EXPECT_TRUE(*result);
  // Set again because the sync may have left the store under another scope; the check that follows
  // must read as the other owner.
  shop->store().setScope(QStringLiteral("someone-else"));
  EXPECT_TRUE(shop->store().loadParties().isEmpty());
  shop->store().setScope(shop->owner);
  // Only the row with a key is stored. The keyless one is left out and reported, yet the sync
  // still counts as a success.
  EXPECT_EQ(shop->parties(), (QMap<QString, QString>{{id("PA-1"), "Mill"}}));
  const QList<SyncRowIssue>& skipped = shop->sync->lastReport().skippedPulled;
  ASSERT_EQ(skipped.size(), 1);
  EXPECT_EQ(skipped[0].table, "parties");
  EXPECT_EQ(skipped[0].key, "");
}

TEST_F(SyncCycle, TheReplaySendsOpenCommandsInOrderAndStopsAtARefusal) {
  CuttingProxy proxy{QUrl(LocalBackend::shared().url)};
  auto shop = device(proxy.url());
  const auto command = [&](const QString& type) {
    BusinessMutationOutbox row(BusinessMutationOutbox::New{.actorUid = shop->owner,
                                                           .baseRevisionsJson = "{}",
                                                           .commandType = type,
                                                           .deviceId = "device-1",
                                                           .ownerUid = shop->owner,
                                                           .touchedEntitiesJson = "[]",
                                                           .payloadJson = "{\"partyId\":\"PA-1\"}"});
    shop->store().upsertBusinessMutation(row);
    return row.commandUuid;
  };
  // The order of these four calls is what the test rests on: two commands the backend takes, one
  // it refuses, and one behind the refusal that must wait.
  const QString sale = command("sale.save");
  const QString accepted = command("party.create");
  const QString refused = command("no.such.command");
  const QString later = command("party.update");
  const auto statusOf = [&](const QString& uuid) {
    return shop->store().getByKey<BusinessMutationOutbox>(uuid)->status;
  };

  // A failed attempt settles nothing.
  proxy.failRequests("POST /rest/v1/rpc/apply_mutation", CuttingProxy::Failure::ServerError);
  EXPECT_FALSE(shop->syncNow());
  EXPECT_EQ(statusOf(accepted), BusinessMutationStatus::pending);
  EXPECT_EQ(statusOf(refused), BusinessMutationStatus::pending);
  proxy.heal();

  const SyncResult result = shop->syncNow();
  ASSERT_TRUE(result.completed);
  EXPECT_FALSE(result) << "a refused command is no success";
  ASSERT_EQ(result.report.refused.size(), 1);
  // For a refused command, the issue carries the command type in table and the command's uuid in
  // key, where a refused row has its table name and row id.
  EXPECT_EQ(result.report.refused[0].table, "no.such.command");
  EXPECT_EQ(result.report.refused[0].key, refused);
  EXPECT_EQ(result.report.refused[0].reason, "unknown_kind");
  EXPECT_EQ(statusOf(sale), BusinessMutationStatus::synced);
  EXPECT_EQ(statusOf(accepted), BusinessMutationStatus::synced);
  EXPECT_EQ(statusOf(refused), BusinessMutationStatus::conflicted);
  EXPECT_EQ(shop->store().getByKey<BusinessMutationOutbox>(refused)->errorMessage, "unknown_kind");
  // The replay stopped at the refusal, so this command was not tried and keeps its status, unlike
  // the refused one, which is settled as conflicted.
  EXPECT_EQ(statusOf(later), BusinessMutationStatus::pending);

  // The conflicted command no longer stands in the way and is not reported again, so this sync is
  // a full success. A refused row, by contrast, stays pending and is reported by each sync until
  // it is mended.
  ASSERT_TRUE(shop->syncNow());
  EXPECT_EQ(statusOf(later), BusinessMutationStatus::synced);
}

}  // namespace
