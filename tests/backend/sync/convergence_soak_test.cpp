// The convergence soak: an owner's device and two staff devices (each its own data folder,
// business state and sync, each behind a proxy that can cut its network, each with a clock hours
// off) run a seeded random mix of writes, syncs, network cuts, restarts and kills in the middle of a
// write or a sync. Then the network heals and every device syncs until it is in step. At the end
// every device holds what the backend holds, row for row; every write a device accepted is there;
// on every device each product's stock is its batches' remainders, is what came in less what the
// sales took, and no sale is taken twice or taken and reserved.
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
    run.seeds = {1103, 2207, 3301};
  }
  return run;
}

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
QSet<QString> soakRefusedRecords(Device& device, const QSet<QString>& localRefusals, QStringList& log) {
  static const QMap<QString, QString> tables{{QStringLiteral("party"), QStringLiteral("parties")},
                                             {QStringLiteral("customer"), QStringLiteral("customers")},
                                             {QStringLiteral("sale"), QStringLiteral("sales")},
                                             {QStringLiteral("purchase"), QStringLiteral("purchases")},
                                             {QStringLiteral("payment"), QStringLiteral("payments")},
                                             {QStringLiteral("customerPayment"), QStringLiteral("customer_payments")}};
  QSet<QString> refused;
  for (const BusinessMutationOutbox& row : device.store().findAll<BusinessMutationOutbox>({})) {
    if (row.status != BusinessMutationStatus::conflicted || localRefusals.contains(row.commandUuid)) continue;
    log << QStringLiteral("refused command %1 %2: %3").arg(row.commandType, row.touchedEntitiesJson, row.errorMessage);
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

class ConvergenceSoak : public StaffSyncFixture, public ::testing::WithParamInterface<quint64> {
protected:
  void runSoak(quint64 seed, int steps);

  // The devices in the order they sync when settling: the owner's first.
  SoakDevice& owner() { return *devices_[0]; }
  void use(SoakDevice& device) { clock_->setOffset(device.clockOffsetSeconds); }
  void settle(SoakDevice& device) { ASSERT_TRUE(device.settle()) << device.name.toStdString() << " never came to rest"; }
  void step(SoakDevice& device, int number);
  void kill(SoakDevice& device, int number);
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
  QStringList log_;
  // "table:key" of the rows the backend refused while settling.
  QSet<QString> refusedRows_;
  // The commands of writes a device refused itself (kept conflicted, changing nothing).
  QSet<QString> localRefusals_;
  int kills_ = 0;
  int maxKills_ = 0;
  int cuts_ = 0;
  int refusedWrites_ = 0;
  int syncs_ = 0;
};

int soakBelow(std::mt19937_64& random, int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); }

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

  // Two staff users with credentials of their own, issued by the owner's account; the device that
  // issued them has done its part.
  const StaffLogin firstStaff = claimStaffLogin(7 * 24 * 3600);
  const StaffLogin secondStaff = claimStaffLogin(7 * 24 * 3600);
  owner_.reset();

  // Clocks hours apart: the owner's within three hours of the truth, the staff devices one to six
  // hours ahead or behind, so that their update times interleave with the owner's either way.
  auto hoursOff = [&](int least, int most) {
    const qint64 seconds = qint64(least + soakBelow(random_, most - least + 1)) * 3600 + soakBelow(random_, 3600);
    return soakBelow(random_, 2) == 0 ? seconds : -seconds;
  };
  const QString url = LocalBackend::shared().url;
  const QByteArray anonKey = LocalBackend::shared().anonKey;
  devices_.push_back(std::make_unique<SoakDevice>(QStringLiteral("owner"), url, anonKey,
                                                  SoakIdentity{.email = email_, .password = kPassword}, hoursOff(0, 3)));
  devices_.push_back(std::make_unique<SoakDevice>(QStringLiteral("till-1"), url, anonKey,
                                                  SoakIdentity{.staff = firstStaff}, hoursOff(1, 6)));
  devices_.push_back(std::make_unique<SoakDevice>(QStringLiteral("till-2"), url, anonKey,
                                                  SoakIdentity{.staff = secondStaff}, hoursOff(1, 6)));
  clock_ = std::make_unique<DeviceClock>();
  for (const auto& device : devices_)
    note(QStringLiteral("%1's clock is %2 s off").arg(device->name).arg(device->clockOffsetSeconds));

  // The owner stocks the products; every device starts from the backend's books.
  use(owner());
  owner().open();
  for (const QString& product : soakProducts())
    runTask(owner().state().manualItems.createManualItem(Item::create(QStringLiteral("General"), product, 100, 400)));
  settle(owner());
  ASSERT_TRUE(owner().sync());
  for (std::size_t i = 1; i < devices_.size(); ++i) {
    use(*devices_[i]);
    devices_[i]->open();
    ASSERT_TRUE(devices_[i]->sync(true)) << devices_[i]->name.toStdString();
    settle(*devices_[i]);
  }

  for (int number = 1; number <= steps; ++number) {
    const int roll = soakBelow(random_, 10);
    SoakDevice& device = *devices_[roll < 4 ? 0 : roll < 7 ? 1 : 2];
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
  std::printf("convergence soak: seed %llu: %d steps, %d records accepted, %d refused writes, %d syncs, %d cuts, "
              "%d kills, %lld s\n",
              static_cast<unsigned long long>(seed), steps, ledger_.acceptedRecords(), refusedWrites_, syncs_, cuts_,
              kills_, static_cast<long long>(elapsed.elapsed() / 1000));
  if (HasFailure()) {
    std::printf("convergence soak: seed %llu failed; the last steps:\n", static_cast<unsigned long long>(seed));
    printLogTail();
  }
  writeWholeLog();
  std::fflush(stdout);
}

void ConvergenceSoak::step(SoakDevice& device, int number) {
  use(device);
  const QString who = QStringLiteral("%1 %2: ").arg(number).arg(device.name);
  const int roll = soakBelow(random_, 100);
  if (roll < 68) {
    const QSet<QString> conflictedBefore = soakConflictedCommands(device.device());
    const QString done = actions_->writeOnce(
        SoakWriter{.books = device.state(), .owner = device.isOwner(), .userId = device.userId(), .name = device.name});
    if (done.startsWith(QLatin1String("refused"))) {
      ++refusedWrites_;
      localRefusals_ += soakConflictedCommands(device.device()) - conflictedBefore;
    }
    note(who + done);
  } else if (roll < 84) {
    ++syncs_;
    const SyncResult result = device.sync(soakBelow(random_, 10) == 0);
    note(who + QStringLiteral("sync %1 %2").arg(soakOutcome(result), result.refusalSummary()));
  } else if (roll < 94) {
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

bool ConvergenceSoak::settleEverything(QStringList& differences) {
  for (auto& device : devices_) device->healNetwork();
  for (int round = 1; round <= kSettlingRounds; ++round) {
    bool allSynced = true;
    for (auto& device : devices_) {
      use(*device);
      const SyncResult result = device->sync();
      settle(*device);
      // Rows the backend refuses stay on their device, reported; they are not part of the books
      // every device must share.
      allSynced = allSynced && result.completed && result.report.failedTables.isEmpty();
      for (const SyncRowIssue& row : result.report.refused)
        if (!row.key.isEmpty()) refusedRows_.insert(soakTableOf(row.table) + QLatin1Char(':') + row.key);
      note(QStringLiteral("settling round %1, %2: %3 %4")
               .arg(round)
               .arg(device->name, soakOutcome(result), result.refusalSummary()));
    }
    differences.clear();
    use(owner());
    const SoakTables backend = soakBackendTables(owner().device().tables(), owner().owner());
    for (auto& device : devices_) {
      QStringList ignored;
      differences << soakDifferences(device->name, soakTablesOf(device->state()), QStringLiteral("backend"), backend,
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

  // A write the backend refused is shown to its user as refused, not kept as accepted.
  QSet<QString> refused = refusedRows_;
  for (auto& device : devices_) {
    QStringList refusals;
    refused += soakRefusedRecords(device->device(), localRefusals_, refusals);
    for (const QString& refusal : std::as_const(refusals)) note(device->name + QLatin1Char(' ') + refusal);
  }
  use(owner());
  const SoakTables backend = soakBackendTables(owner().device().tables(), owner().owner());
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

INSTANTIATE_TEST_SUITE_P(Seeds, ConvergenceSoak, ::testing::ValuesIn(soakRun().seeds),
                         [](const ::testing::TestParamInfo<quint64>& info) { return "seed" + std::to_string(info.param); });

// The killed device: runs only as the child of the soak.
TEST(ConvergenceSoakChild, RunsUntilKilled) {
  const QJsonObject plan = QJsonDocument::fromJson(qgetenv(kSoakChildVariable)).object();
  if (plan.isEmpty()) GTEST_SKIP() << "runs only as the child of the convergence soak";
  runSoakChild(plan);
}

}  // namespace
