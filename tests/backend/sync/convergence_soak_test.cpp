// The convergence soak: two devices of the owner and two staff devices (each its own data folder,
// business state and sync, each behind a proxy that can cut its network, each with a clock of its
// own that jumps forward and back while the soak runs) run a seeded random mix of writes, syncs,
// writes made while the device's own sync runs, clock jumps, network cuts, restarts and kills in
// the middle of a write or a sync. Before the mix, with the owner's first device a while ahead of
// the true time, another device of the owner resets all data; the owner's second device joins only
// after the reset and writes before its first sync. Then the network heals and every device syncs
// until it is in step. At the end every device holds what the backend holds, row for row, in every
// table it synchronises (the business tables, payroll, expenses, stock movements, remembered
// prices, the access rows and the settings row); every write a device accepted is there, with the
// value of the write the backend took last (an order no clock moves), and no write of an owner's
// device was lost before it reached the backend; nothing the reset wiped came back; every refused write was refused for
// an allowed reason (soak_refusals.h); on every device each product's stock is its batches'
// remainders, is what came in less what the sales took, and no sale is taken twice or taken and
// reserved.
//
// The suite runs a few fixed seeds for a short while. MEROVANE_SOAK_SEEDS=<count> runs that many
// random seeds, MEROVANE_SOAK_STEPS=<steps> sets the steps per seed, and MEROVANE_SOAK_SEED=<seed>
// replays one seed (each run prints its seed and the command that replays it); MEROVANE_SOAK_LOG=<file>
// writes every step's line to that file.

#include "common/kill_child.h"
#include "soak_actions.h"
#include "soak_child.h"
#include "soak_device.h"
#include "soak_ledger.h"
#include "soak_more_rows.h"
#include "soak_refusals.h"
#include "soak_rows.h"
#include "soak_stock.h"
#include "staff_sync_fixture.h"

#include "records/business_mutation_outbox.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <cstdio>
#include <random>

namespace {

constexpr int kSuiteStepsPerSeed = 60;
// Rounds of syncs, every device in turn, after the network healed; staff sales need two (the staff
// device sends, the owner's device applies and sends on, the staff device hears back).
constexpr int kSettlingRounds = 6;

struct SoakRun {
  QList<quint64> seeds{};
  int steps = kSuiteStepsPerSeed;
};

SoakRun soakRun() {
  SoakRun run;
  bool ok = false;
  const int steps = qEnvironmentVariableIntValue("MEROVANE_SOAK_STEPS", &ok);
  if (ok && steps > 0) run.steps = steps;
  const QByteArray replay = qgetenv("MEROVANE_SOAK_SEED");
  const int count = qEnvironmentVariableIntValue("MEROVANE_SOAK_SEEDS", &ok);
  if (!replay.isEmpty()) {
    run.seeds = {replay.toULongLong()};
  } else if (ok && count > 0) {
    for (int i = 0; i < count; ++i) run.seeds << QRandomGenerator::global()->bounded(1000000000u);
  } else {
    run.seeds = {2207, 3301, 5503, 5557, 8807, 9901};
  }
  return run;
}

// Seeds the soak passes that the suite leaves out to keep its run short; with
// --gtest_also_run_disabled_tests they make a longer run by hand.
const QList<quint64> kMoreSeeds{1103, 1201, 4409, 6607, 7703};

// Requests a cut or a kill aims at: every request, or one kind of push, command or pull.
const QList<QByteArray>& soakRequestPatterns() {
  static const QList<QByteArray> patterns{"HTTP",
                                          "rpc/apply_mutation",
                                          "rpc/push_owner_delta",
                                          "rpc/pull_owner_snapshot",
                                          "rpc/pull_owner_changes",
                                          "rpc/apply_stock_deltas",
                                          "POST /rest/v1/sales",
                                          "POST /rest/v1/stock_batches",
                                          "POST /rest/v1/parties"};
  return patterns;
}

// "table:key" of the records a device's commands touched that the backend refused: such a record
// stays on that device as not synced, and is left out of its comparison with the backend. A
// command whose write the device itself refused (`localRefusals`) changed nothing and counts not.
QSet<QString> soakRefusedRecords(Device& device, const QSet<QString>& localRefusals, QStringList& log,
                                 QStringList* unexplained = nullptr) {
  static const QMap<QString, QString> tables{{QStringLiteral("party"), QStringLiteral("parties")},
                                             {QStringLiteral("customer"), QStringLiteral("customers")},
                                             {QStringLiteral("sale"), QStringLiteral("sales")},
                                             {QStringLiteral("purchase"), QStringLiteral("purchases")},
                                             {QStringLiteral("payment"), QStringLiteral("payments")},
                                             {QStringLiteral("customerPayment"), QStringLiteral("customer_payments")},
                                             {QStringLiteral("employee"), QStringLiteral("employees")},
                                             {QStringLiteral("attendance"), QStringLiteral("attendance_records")},
                                             {QStringLiteral("salaryMonth"), QStringLiteral("employee_salary_months")},
                                             {QStringLiteral("expense"), QStringLiteral("factory_expenses")}};
  QSet<QString> refused;
  for (const BusinessMutationOutbox& row : device.store().findAll<BusinessMutationOutbox>({})) {
    if (row.status != BusinessMutationStatus::conflicted || localRefusals.contains(row.commandUuid)) continue;
    log << QStringLiteral("refused command %1 %2: %3").arg(row.commandType, row.touchedEntitiesJson, row.errorMessage);
    if (unexplained && soakAllowedRefusal(row.errorMessage).isEmpty())
      *unexplained << QStringLiteral("the backend refused command %1 %2 for no allowed reason: %3")
                          .arg(row.commandType, row.touchedEntitiesJson, row.errorMessage);
    for (const QJsonValue& entity : QJsonDocument::fromJson(row.touchedEntitiesJson.toUtf8()).array()) {
      const QString text = entity.toString();
      const qsizetype colon = text.indexOf(QLatin1Char(':'));
      const QString table = tables.value(text.left(colon));
      if (!table.isEmpty()) refused.insert(table + text.mid(colon));
    }
  }
  return refused;
}

QString soakOutcome(const SyncResult& result) {
  return result.completed ? QStringLiteral("completed") : QStringLiteral("failed");
}

QSet<QString> soakConflictedCommands(Device& device) {
  QSet<QString> uuids;
  for (const BusinessMutationOutbox& row : device.store().findAll<BusinessMutationOutbox>({}))
    if (row.status == BusinessMutationStatus::conflicted) uuids.insert(row.commandUuid);
  return uuids;
}

// The soak's name of a backend table.
QString soakTableOf(const QString& backendTable) {
  return backendTable == QLatin1String("customer_payment_entries") ? QStringLiteral("customer_payments") : backendTable;
}

int soakPendingCommands(Device& device) { return int(device.store().loadOpenBusinessMutations().size()); }

// Only the tables named.
SoakTables soakOnly(const SoakTables& tables, const QStringList& names) {
  SoakTables kept;
  for (const QString& name : names)
    if (tables.contains(name)) kept.insert(name, tables.value(name));
  return kept;
}

int soakBelow(std::mt19937_64& random, int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); }

// Where a device's clock jumps to: right again, or minutes or hours ahead or behind.
qint64 soakClockJump(std::mt19937_64& random) {
  const int kind = soakBelow(random, 5);
  if (kind == 0) return 0;
  const qint64 seconds = kind < 3 ? 60 + soakBelow(random, 600) : 3600 + soakBelow(random, 5 * 3600);
  return kind % 2 == 0 ? seconds : -seconds;
}

class ConvergenceSoak : public StaffSyncFixture, public ::testing::WithParamInterface<quint64> {
protected:
  void runSoak(quint64 seed, int steps);

  // The devices in the order they sync when settling: the owner's first.
  SoakDevice& owner() { return *devices_[0]; }
  SoakDevice& addDevice(const QString& name, SoakIdentity identity, qint64 clockOffsetSeconds);
  void use(SoakDevice& device) { clock_->setOffset(device.clockOffsetSeconds); }
  void settle(SoakDevice& device) { ASSERT_TRUE(device.settle()) << device.name.toStdString() << " never came to rest"; }
  void stockProducts(SoakDevice& device);
  // Another device of the owner, in step with the backend, resets all data.
  void resetFromAnotherDevice();
  void step(SoakDevice& device, int number);
  void write(SoakDevice& device, const QString& who);
  void writeDuringSync(SoakDevice& device, const QString& who);
  void jumpClock(SoakDevice& device, const QString& who, qint64 offsetSeconds);
  void kill(SoakDevice& device, int number);
  // Notes the rows a sync reports refused; a refusal for no allowed reason is a problem.
  void noteSyncRefusals(const QString& who, const SyncResult& result);
  // The backend's rows, read at the true time by a device of the owner that takes no part.
  SoakTables backendTables();
  // Notes which writes of the owner's devices the backend holds now (soak_ledger.h).
  void observeBackend() {
    if (ledger_.awaitsBackend()) ledger_.sawBackend(backendTables());
  }
  // The tables the device synchronises, as it holds them.
  SoakTables deviceTables(SoakDevice& device);
  // Of the backend's tables, those the device synchronises: every one on an owner's device, those
  // the session may read on a staff device.
  QStringList tablesOf(SoakDevice& device, const SoakTables& backend);
  // Syncs every device in turn until all are in step with the backend; false when they never are.
  bool settleEverything(QStringList& differences);
  void checkEnd();
  void note(const QString& line) { log_ << line; }
  void printLogTail() const {
    for (qsizetype i = std::max<qsizetype>(0, log_.size() - 80); i < log_.size(); ++i)
      std::printf("  %s\n", qPrintable(log_.at(i)));
  }

  // MEROVANE_SOAK_LOG=<file> keeps every step's line, for tracing one record through a long run.
  void writeWholeLog() const {
    const QString path = qEnvironmentVariable("MEROVANE_SOAK_LOG");
    if (path.isEmpty()) return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) file.write(log_.join(QLatin1Char('\n')).toUtf8() + '\n');
  }

  std::unique_ptr<DeviceClock> clock_;
  std::mt19937_64 random_;
  std::unique_ptr<SoakActions> actions_;
  SoakLedger ledger_;
  std::vector<std::unique_ptr<SoakDevice>> devices_;
  std::unique_ptr<Device> observer_;
  QStringList log_;
  // "table:key" of the rows the backend refused while settling.
  QSet<QString> refusedRows_;
  // The commands of writes a device refused itself (kept conflicted, changing nothing).
  QSet<QString> localRefusals_;
  // Refusals that match no allowed reason, one line each.
  QStringList unexplainedRefusals_;
  int kills_ = 0;
  int maxKills_ = 0;
  int cuts_ = 0;
  int refusedWrites_ = 0;
  int syncs_ = 0;
  int overlaps_ = 0;
  int clockJumps_ = 0;
};

SoakDevice& ConvergenceSoak::addDevice(const QString& name, SoakIdentity identity, qint64 clockOffsetSeconds) {
  devices_.push_back(std::make_unique<SoakDevice>(name, LocalBackend::shared().url, LocalBackend::shared().anonKey,
                                                  std::move(identity), clockOffsetSeconds));
  note(QStringLiteral("%1 joins, its clock %2 s off").arg(name).arg(clockOffsetSeconds));
  return *devices_.back();
}

void ConvergenceSoak::stockProducts(SoakDevice& device) {
  use(device);
  for (const QString& product : soakProducts()) {
    try {
      runTask(device.state().manualItems.createManualItem(Item::create(QStringLiteral("General"), product, 100, 400)));
    } catch (const AppError& error) {
      unexplainedRefusals_ << device.name + QStringLiteral(" could not stock ") + product + QStringLiteral(": ") +
                                  error.message();
    }
  }
  settle(device);
}

void ConvergenceSoak::resetFromAnotherDevice() {
  SoakDevice desk(QStringLiteral("desk"), LocalBackend::shared().url, LocalBackend::shared().anonKey,
                  SoakIdentity{.email = email_, .password = kPassword}, 0);
  use(desk);
  desk.open();
  ASSERT_TRUE(desk.sync(true));
  settle(desk);
  const ResetAllDataResult reset = runTask(desk.app().resetAllData.resetAllData(), 120000);
  ASSERT_TRUE(reset.cloudReset) << "the reset did not reach the backend";
  settle(desk);
  desk.close();
  ledger_.wipedByReset();
  note(QStringLiteral("desk reset all data"));
}

void ConvergenceSoak::runSoak(quint64 seed, int steps) {
  std::printf("convergence soak: seed %llu, %d steps (replay with MEROVANE_SOAK_SEED=%llu MEROVANE_SOAK_STEPS=%d)\n",
              static_cast<unsigned long long>(seed), steps, static_cast<unsigned long long>(seed), steps);
  std::fflush(stdout);
  QElapsedTimer elapsed;
  elapsed.start();
  random_.seed(seed);
  actions_ = std::make_unique<SoakActions>(random_, &ledger_, tag_);
  ledger_.setKilledWriteMark(tag_ + QStringLiteral("-k"));
  maxKills_ = std::max(2, steps / 40);
  clock_ = std::make_unique<DeviceClock>();
  auto hoursOff = [&](int least, int most) {
    const qint64 seconds = qint64(least + soakBelow(random_, most - least + 1)) * 3600 + soakBelow(random_, 3600);
    return soakBelow(random_, 2) == 0 ? seconds : -seconds;
  };
  const SoakIdentity ownerIdentity{.email = email_, .password = kPassword};

  // The owner's first device runs one to three hours ahead and holds books when another device of
  // the owner resets all data; it must follow the reset all the same. It issues credentials for
  // two staff users; then its clock is set right and it stocks the products again.
  SoakDevice& first = addDevice(QStringLiteral("owner"), ownerIdentity, 3600 + soakBelow(random_, 2 * 3600));
  use(first);
  first.open();
  stockProducts(first);
  for (int i = 0; i < 3; ++i) write(first, QStringLiteral("0 owner before the reset: "));
  settle(first);
  ASSERT_TRUE(first.sync());
  resetFromAnotherDevice();
  if (HasFatalFailure()) return;
  use(first);
  note(QStringLiteral("0 owner: sync after the reset %1").arg(soakOutcome(first.sync())));
  settle(first);
  const QString firstCredential = issueStaffCredential(first.device(), 7 * 24 * 3600);
  const QString secondCredential = issueStaffCredential(first.device(), 7 * 24 * 3600);
  ASSERT_TRUE(first.sync());
  const StaffLogin firstStaff = claimCredential(first.owner(), firstCredential);
  const StaffLogin secondStaff = claimCredential(first.owner(), secondCredential);
  owner_.reset();
  jumpClock(first, QStringLiteral("0 owner: "), 0);
  stockProducts(first);
  note(QStringLiteral("0 owner: sync after stocking %1").arg(soakOutcome(first.sync())));
  settle(first);

  // The owner's second device joins after the reset and writes before its first sync (its network
  // is cut until then).
  SoakDevice& second = addDevice(QStringLiteral("owner-2"), ownerIdentity, hoursOff(0, 3));
  use(second);
  second.open();
  second.cutNetwork("HTTP", CuttingProxy::Failure::DroppedConnection);
  for (int i = 0; i < 4; ++i) write(second, QStringLiteral("0 owner-2 before its first sync: "));
  settle(second);
  second.healNetwork();
  note(QStringLiteral("0 owner-2: first sync %1").arg(soakOutcome(second.sync())));
  settle(second);
  observeBackend();

  // Staff devices one to six hours ahead or behind, so that their update times interleave with the
  // owner's either way.
  for (const StaffLogin& staff : {firstStaff, secondStaff}) {
    SoakDevice& till = addDevice(QStringLiteral("till-%1").arg(devices_.size() - 1), SoakIdentity{.staff = staff},
                                 hoursOff(1, 6));
    use(till);
    till.open();
    ASSERT_TRUE(till.sync(true)) << till.name.toStdString();
    settle(till);
  }

  for (int number = 1; number <= steps; ++number) {
    const int roll = soakBelow(random_, 20);
    SoakDevice& device = *devices_[roll < 6 ? 0 : roll < 9 ? 1 : roll < 15 ? 2 : 3];
    step(device, number);
    if (HasFatalFailure()) break;
    if (number % 250 == 0) {
      std::printf("  step %d: %d records accepted, %d refused writes, %d syncs, %d cuts, %d kills, %lld s\n", number,
                  ledger_.acceptedRecords(), refusedWrites_, syncs_, cuts_, kills_,
                  static_cast<long long>(elapsed.elapsed() / 1000));
      std::fflush(stdout);
    }
  }
  if (!HasFatalFailure()) checkEnd();
  std::printf("convergence soak: seed %llu: %d steps, %d records accepted, %d refused writes, %d syncs, %d writes "
              "during a sync, %d clock jumps, %d cuts, %d kills, %lld s\n",
              static_cast<unsigned long long>(seed), steps, ledger_.acceptedRecords(), refusedWrites_, syncs_,
              overlaps_, clockJumps_, cuts_, kills_, static_cast<long long>(elapsed.elapsed() / 1000));
  if (HasFailure()) {
    std::printf("convergence soak: seed %llu failed; the last steps:\n", static_cast<unsigned long long>(seed));
    printLogTail();
  }
  writeWholeLog();
  std::fflush(stdout);
}

void ConvergenceSoak::write(SoakDevice& device, const QString& who) {
  const QSet<QString> conflictedBefore = soakConflictedCommands(device.device());
  const QString done = actions_->writeOnce(
      SoakWriter{.books = device.state(), .owner = device.isOwner(), .userId = device.userId(), .name = device.name});
  if (done.startsWith(QLatin1String("refused"))) {
    ++refusedWrites_;
    localRefusals_ += soakConflictedCommands(device.device()) - conflictedBefore;
    if (soakAllowedRefusal(done).isEmpty()) unexplainedRefusals_ << who + done + QStringLiteral(" (no allowed reason)");
  }
  note(who + done);
}

void ConvergenceSoak::writeDuringSync(SoakDevice& device, const QString& who) {
  ++overlaps_;
  device.startSync();
  // The write lands in one phase or another of the running sync: it must be sent by this sync or
  // the next, never lost between them.
  QTest::qWait(soakBelow(random_, 120));
  write(device, who + QStringLiteral("during a sync: "));
}

void ConvergenceSoak::jumpClock(SoakDevice& device, const QString& who, qint64 offsetSeconds) {
  ++clockJumps_;
  note(who + QStringLiteral("clock jumps from %1 s to %2 s off").arg(device.clockOffsetSeconds).arg(offsetSeconds));
  device.clockOffsetSeconds = offsetSeconds;
  use(device);
}

void ConvergenceSoak::noteSyncRefusals(const QString& who, const SyncResult& result) {
  for (const SyncRowIssue& row : result.report.refused)
    if (soakAllowedRefusal(row.reason).isEmpty())
      unexplainedRefusals_ << who + QStringLiteral("the backend refused %1 %2 for no allowed reason: %3")
                                        .arg(row.table, row.key, row.reason);
}

void ConvergenceSoak::step(SoakDevice& device, int number) {
  use(device);
  const QString who = QStringLiteral("%1 %2: ").arg(number).arg(device.name);
  const int roll = soakBelow(random_, 100);
  if (roll < 58) {
    write(device, who);
  } else if (roll < 66) {
    writeDuringSync(device, who);
  } else if (roll < 78) {
    ++syncs_;
    const SyncResult result = device.sync(soakBelow(random_, 10) == 0);
    noteSyncRefusals(who, result);
    note(who + QStringLiteral("sync %1 %2").arg(soakOutcome(result), result.refusalSummary()));
  } else if (roll < 84) {
    jumpClock(device, who, soakClockJump(random_));
  } else if (roll < 93) {
    if (device.isCut()) {
      device.healNetwork();
      note(who + QStringLiteral("network healed"));
    } else {
      ++cuts_;
      const QByteArray pattern = soakRequestPatterns().at(soakBelow(random_, int(soakRequestPatterns().size())));
      const auto failure =
          soakBelow(random_, 2) == 0 ? CuttingProxy::Failure::ServerError : CuttingProxy::Failure::DroppedConnection;
      device.cutNetwork(pattern, failure);
      note(who + QStringLiteral("network cut on ") + QString::fromUtf8(pattern));
    }
  } else if (roll < 97 || kills_ >= maxKills_) {
    settle(device);
    device.close();
    device.open();
    note(who + QStringLiteral("restarted"));
  } else {
    kill(device, number);
  }
  settle(device);
  observeBackend();
}

void ConvergenceSoak::kill(SoakDevice& device, int number) {
  ++kills_;
  SoakKillPlan plan;
  plan.kind = soakBelow(random_, 2) == 0 ? QStringLiteral("write") : QStringLiteral("sync");
  plan.pattern = soakRequestPatterns().at(1 + soakBelow(random_, int(soakRequestPatterns().size()) - 1));
  plan.rowChanges = 1 + soakBelow(random_, 3);
  plan.seed = random_();
  plan.tag = tag_ + QStringLiteral("-k") + QString::number(number);
  settle(device);
  device.close();
  const QString json = plan.toJson(LocalBackend::shared().url, LocalBackend::shared().anonKey, device);
  const QString killed = killChildOnceReady(QStringLiteral("ConvergenceSoakChild.*"), kSoakChildVariable, json);
  EXPECT_EQ(killed, QString()) << "the kill of " << device.name.toStdString() << " at step " << number;
  device.open();
  note(QStringLiteral("%1 %2: killed in a %3 (%4)")
           .arg(number)
           .arg(device.name, plan.kind,
                plan.kind == QLatin1String("sync") ? QString::fromUtf8(plan.pattern)
                                                   : QStringLiteral("row change %1").arg(plan.rowChanges)));
}

SoakTables ConvergenceSoak::backendTables() {
  clock_->setOffset(0);
  if (!observer_) observer_ = std::make_unique<Device>(LocalBackend::shared().url, email_, kPassword);
  SoakTables tables = soakBackendTables(observer_->tables(), observer_->owner);
  soakAddMoreBackendTables(tables, observer_->tables(), observer_->backend(), observer_->owner);
  return tables;
}

QStringList ConvergenceSoak::tablesOf(SoakDevice& device, const SoakTables& backend) {
  if (device.isOwner()) return backend.keys();
  PermissionService& permissions = device.app().permissions;
  return soakTablesReadBy([&permissions](const QString& key) { return permissions.hasPermission(key); });
}

SoakTables ConvergenceSoak::deviceTables(SoakDevice& device) {
  SoakTables tables = soakTablesOf(device.state());
  soakAddMoreTablesOf(tables, device.state(), device.device().store());
  return tables;
}

bool ConvergenceSoak::settleEverything(QStringList& differences) {
  for (auto& device : devices_) device->healNetwork();
  for (int round = 1; round <= kSettlingRounds; ++round) {
    bool allSynced = true;
    for (auto& device : devices_) {
      use(*device);
      const SyncResult result = device->sync();
      settle(*device);
      observeBackend();
      // Rows the backend refuses stay on their device, reported; they are not part of the books
      // every device must share.
      allSynced = allSynced && result.completed && result.report.failedTables.isEmpty();
      const QString who = QStringLiteral("settling round %1, %2: ").arg(round).arg(device->name);
      noteSyncRefusals(who, result);
      for (const SyncRowIssue& row : result.report.refused)
        if (!row.key.isEmpty()) refusedRows_.insert(soakTableOf(row.table) + QLatin1Char(':') + row.key);
      note(who + soakOutcome(result) + QLatin1Char(' ') + result.refusalSummary());
    }
    differences.clear();
    const SoakTables backend = backendTables();
    for (auto& device : devices_) {
      QStringList ignored;
      const QStringList tables = tablesOf(*device, backend);
      differences << soakDifferences(device->name, soakOnly(deviceTables(*device), tables), QStringLiteral("backend"),
                                     soakOnly(backend, tables),
                                     soakRefusedRecords(device->device(), localRefusals_, ignored) + refusedRows_);
      if (const int pending = soakPendingCommands(device->device()))
        differences << QStringLiteral("%1 still holds %2 unsent commands").arg(device->name).arg(pending);
    }
    if (allSynced && differences.isEmpty()) return true;
  }
  return false;
}

void ConvergenceSoak::checkEnd() {
  QStringList differences;
  const bool inStep = settleEverything(differences);
  EXPECT_TRUE(inStep) << "the devices and the backend never came into step:\n"
                      << differences.join(QLatin1Char('\n')).toStdString();

  // A write the backend refused is shown to its user as refused, not kept as accepted; and it was
  // refused for an allowed reason.
  QSet<QString> refused = refusedRows_;
  QStringList unexplained = unexplainedRefusals_;
  for (auto& device : devices_) {
    QStringList refusals;
    refused += soakRefusedRecords(device->device(), localRefusals_, refusals, &unexplained);
    for (const QString& refusal : std::as_const(refusals)) note(device->name + QLatin1Char(' ') + refusal);
  }
  EXPECT_TRUE(unexplained.isEmpty()) << "refusals for no allowed reason:\n"
                                     << unexplained.join(QLatin1Char('\n')).toStdString();
  const SoakTables backend = backendTables();
  // The backend keeps deleted rows too; the devices hold its live rows (checked above).
  QStringList problems = ledger_.problemsWith(QStringLiteral("backend"), backend, refused);
  for (auto& device : devices_) problems << soakStockProblems(device->name, device->state(), refused.isEmpty());
  if (!refused.isEmpty())
    std::printf("convergence soak: %lld records with refused changes\n", static_cast<long long>(refused.size()));
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ConvergenceSoak, EveryDeviceEndsInStepWithTheBackendAndKeepsEveryAcceptedChange) {
  runSoak(GetParam(), soakRun().steps);
}

std::string soakSeedName(const ::testing::TestParamInfo<quint64>& info) { return "seed" + std::to_string(info.param); }

INSTANTIATE_TEST_SUITE_P(Seeds, ConvergenceSoak, ::testing::ValuesIn(soakRun().seeds), soakSeedName);
INSTANTIATE_TEST_SUITE_P(DISABLED_MoreSeeds, ConvergenceSoak, ::testing::ValuesIn(kMoreSeeds), soakSeedName);

// The killed device: runs only as the child of the soak.
TEST(ConvergenceSoakChild, RunsUntilKilled) {
  const QJsonObject plan = QJsonDocument::fromJson(qgetenv(kSoakChildVariable)).object();
  if (plan.isEmpty()) GTEST_SKIP() << "runs only as the child of the convergence soak";
  runSoakChild(plan);
}

}  // namespace
