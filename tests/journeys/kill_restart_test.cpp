// The owner's day with its device killed (SIGKILL) at seeded random moments: at a press or a typing
// of a step, or as the step's answer comes. Every killed device is started again on the same data
// folder; then every step it answered "done" for is there, and nothing is half-written: each item's
// stock is what its batches have left and what came in less what went out, and each party and
// customer owes one of the amounts its steps leave between them. Each round of the day has a party
// and a customer of its own; a step cut by a kill is not tried again. After the last restart a sync
// empties the outbox and the backend holds every party and customer the device holds.
//
// The suite runs two fixed seeds of 25 kills each, side by side in two shards of the program.
// MEROVANE_JOURNEY_KILL_SEED=<seed> runs that seed alone (each run prints its seed);
// MEROVANE_JOURNEY_KILLS=<count> sets how many kills a seed makes.

#include "journey_fixture.h"
#include "owner_day_fields.h"

#include <QSet>

#include <cstdio>
#include <functional>
#include <random>

namespace {

constexpr int kKillsPerSeed = 25;
// The most presses and typings a kill waits for: a step has from two (a quick sale) to about twenty
// (a purchase), so most steps are cut and some end first.
constexpr int kMostActionsBeforeAKill = 12;

// What the steps that answered "done" left, and what a cut step may have left.
struct KillLedger {
  QSet<QString> parties{};         // added
  QSet<QString> boughtParties{};   // their purchase stored whole
  QSet<QString> paidCustomers{};   // the credit sale and its payment stored
  int walkInSales = 0;             // quick sales answered done
  int walkInSalesCut = 0;          // quick sales cut by a kill (each there or not)
};

class KillAndRestart : public JourneyTest, public ::testing::WithParamInterface<quint64> {
protected:
  // Runs the step; with `killAfter` > 0, kills the device after that many presses and typings of
  // it (or once it answered, if that comes first) and starts it again. A step that answered "done"
  // is entered into the ledger (`done`) before the books are checked. Answers whether it did.
  bool runOrKill(const QJsonObject& fields, int killAfter, const std::function<void()>& done = [] {});
  void restartAndCheck();
  void checkBooks(const QJsonObject& figures);

  KillLedger ledger_;
  int kills_ = 0;
};

bool KillAndRestart::runOrKill(const QJsonObject& fields, int killAfter, const std::function<void()>& done) {
  if (killAfter <= 0) {
    const QJsonObject answer = device_->run(fields);
    EXPECT_TRUE(journeyDone(answer));
    if (!journeyDone(answer)) return false;
    done();
    checkBooks(answer.value(QStringLiteral("figures")).toObject());
    return true;
  }
  device_->send(fields);
  device_->waitForOutput(killAfter);
  const std::optional<QJsonObject> answer = device_->answerIfAny();
  EXPECT_EQ(device_->kill().toStdString(), "");
  ++kills_;
  const bool answered = answer && journeyDone(*answer);
  if (answered) done();
  restartAndCheck();
  return answered;
}

void KillAndRestart::restartAndCheck() {
  ASSERT_EQ(device_->start().toStdString(), "");
  // The kept session comes back; its books are checked once loaded.
  const QJsonObject answer = device_->run(signIn());
  ASSERT_TRUE(journeyDone(answer));
  checkBooks(answer.value(QStringLiteral("figures")).toObject());
}

void KillAndRestart::checkBooks(const QJsonObject& figures) {
  expectJourneyStockInStep(figures);
  const QJsonObject parties = figures.value(QStringLiteral("parties")).toObject();
  for (const QString& party : ledger_.parties) EXPECT_TRUE(parties.contains(party)) << party.toStdString();
  // A purchase stores row by row: a cut one owes a sum of its first rows.
  for (auto it = parties.begin(); it != parties.end(); ++it) {
    const double owed = it.value().toDouble();
    if (ledger_.boughtParties.contains(it.key())) EXPECT_DOUBLE_EQ(owed, kOwnerDayPurchase) << it.key().toStdString();
    else EXPECT_TRUE(owed == 0 || owed == 500 || owed == 500 + 600 || owed == kOwnerDayPurchase) << it.key().toStdString() << " owes " << owed;
  }
  // A sale is stored whole or not at all, and its payment after it.
  const QJsonObject customers = figures.value(QStringLiteral("customers")).toObject();
  for (const QString& customer : ledger_.paidCustomers) {
    EXPECT_TRUE(customers.contains(customer)) << customer.toStdString();
    EXPECT_DOUBLE_EQ(customers.value(customer).toDouble(), kOwnerDayOwedByCustomer) << customer.toStdString();
  }
  for (auto it = customers.begin(); it != customers.end(); ++it) {
    const double owed = it.value().toDouble();
    EXPECT_TRUE(owed == 0 || owed == kOwnerDayCreditSale || owed == kOwnerDayOwedByCustomer)
        << it.key().toStdString() << " owes " << owed;
  }
  const int walkIn = figures.value(QStringLiteral("walkInSales")).toInt();
  EXPECT_GE(walkIn, ledger_.walkInSales);
  EXPECT_LE(walkIn, ledger_.walkInSales + ledger_.walkInSalesCut);
}

QList<quint64> killSeeds() {
  const QByteArray replay = qgetenv("MEROVANE_JOURNEY_KILL_SEED");
  if (!replay.isEmpty()) return {replay.toULongLong()};
  return {4201, 8803};
}

TEST_P(KillAndRestart, EveryAnsweredStepSurvivesAndNothingIsHalfWritten) {
  const quint64 seed = GetParam();
  bool ok = false;
  const int wanted = qEnvironmentVariableIntValue("MEROVANE_JOURNEY_KILLS", &ok);
  const int kills = ok && wanted > 0 ? wanted : kKillsPerSeed;
  std::printf("kill and restart: seed %llu, %d kills (replay with MEROVANE_JOURNEY_KILL_SEED=%llu "
              "MEROVANE_JOURNEY_KILLS=%d)\n",
              static_cast<unsigned long long>(seed), kills, static_cast<unsigned long long>(seed), kills);
  std::fflush(stdout);
  std::mt19937_64 random(seed);
  const auto killPoint = [&] {
    // About two steps in three are cut.
    const int at = std::uniform_int_distribution<int>(-kMostActionsBeforeAKill / 2, kMostActionsBeforeAKill)(random);
    return kills_ < kills ? std::max(at, 0) : 0;
  };

  startDevice(QStringLiteral("kill-restart-%1").arg(seed));
  ASSERT_TRUE(journeyDone(device_->run(signIn())));
  for (int round = 1; kills_ < kills && !HasFatalFailure(); ++round) {
    const QString party = QStringLiteral("Party %1").arg(round);
    const QString customer = QStringLiteral("Customer %1").arg(round);
    if (!runOrKill(ownerDayAddParty(party), killPoint(), [&] { ledger_.parties.insert(party); })) continue;
    if (!runOrKill(ownerDayPurchase(party), killPoint(), [&] { ledger_.boughtParties.insert(party); })) continue;
    runOrKill(ownerDayWholesaleSale(customer), killPoint(), [&] { ledger_.paidCustomers.insert(customer); });
    // A cut quick sale may be there or not, from the restart's check on.
    const int cutAt = killPoint();
    if (cutAt > 0) ++ledger_.walkInSalesCut;
    runOrKill(ownerDayQuickSale(), cutAt, [&] {
      ++ledger_.walkInSales;
      if (cutAt > 0) --ledger_.walkInSalesCut;
    });
    if (HasFailure()) break;
  }
  std::printf("kill and restart: %d kills over the day\n", kills_);
  ASSERT_FALSE(HasFailure());

  // After the last restart the outbox empties and the backend holds what the device holds.
  const QJsonObject synced = device_->run({{QStringLiteral("step"), QStringLiteral("sync")}});
  ASSERT_TRUE(journeyDone(synced));
  const QJsonObject figures = synced.value(QStringLiteral("figures")).toObject();
  EXPECT_EQ(figures.value(QStringLiteral("outbox")).toInt(-1), 0);
  const struct {
    const char* table;
    const char* figure;
  } tables[] = {{"parties", "parties"}, {"customers", "customers"}};
  for (const auto& t : tables) {
    QStringList held = figures.value(QLatin1String(t.figure)).toObject().keys();
    QStringList stored;
    for (const QJsonValue& row : backendRows(QLatin1String(t.table), QStringLiteral("name")))
      stored << row.toObject().value(QStringLiteral("name")).toString();
    held.sort();
    stored.sort();
    EXPECT_EQ(stored, held) << t.table;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, KillAndRestart, ::testing::ValuesIn(killSeeds()),
                         [](const ::testing::TestParamInfo<quint64>& info) { return "seed" + std::to_string(info.param); });

}  // namespace
