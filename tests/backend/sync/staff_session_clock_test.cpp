// A staff session's life is the backend's to judge, by the backend's clock: a staff device whose
// clock runs hours away from it, on a credential valid for one hour, still sends its sale, and
// its sync succeeds only once the backend holds the sale.

#include "common/device_clock.h"
#include "staff_sync_fixture.h"

#include "state/app_state.h"

#include <QTest>

namespace {

struct SkewedStaffClock {
  const char* name;
  qint64 offsetSeconds;
};

class StaffSessionOnASkewedClock : public StaffSyncFixture, public ::testing::WithParamInterface<SkewedStaffClock> {};

TEST_P(StaffSessionOnASkewedClock, ASaleOnAOneHourCredentialReachesTheBackend) {
  DeviceClock clock;
  auto till = std::make_unique<Device>(LocalBackend::shared().url, claimStaffLogin(3600));
  clock.setOffset(GetParam().offsetSeconds);
  ASSERT_TRUE(till->syncNow(true));
  AppServices& app = till->services();
  app.state.bindUser(till->userId, false);
  runTask(app.state.refreshLocalState());

  runTask(app.state.saleOperations.addSale(oneLineSale("SA-1", QStringLiteral("Yarn"), 2, true)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !app.sync.isSyncing(); }, 60000));
  const SyncResult result = runTask(app.sync.syncAndReport(till->owner, false), 60000);
  EXPECT_TRUE(result) << result.refusalSummary().toStdString();
  EXPECT_TRUE(till->store().loadOpenBusinessMutations().isEmpty());

  clock.setOffset(0);
  QStringList onBackend;
  for (const Sale& sale : runTask(owner_->tables().pullChanged<Sale>(owner_->owner, QString())))
    onBackend.append(sale.saleId);
  EXPECT_TRUE(onBackend.contains(id("SA-1"))) << "the sync succeeded without the sale reaching the backend";
}

INSTANTIATE_TEST_SUITE_P(Clocks, StaffSessionOnASkewedClock,
                         ::testing::Values(SkewedStaffClock{"fiveHoursAhead", 5 * 3600},
                                           SkewedStaffClock{"fiveHoursBehind", -5 * 3600}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
