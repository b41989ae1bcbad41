// The retail-scoped home over a real store and business state: the row's heading, figures and
// receipts, the "Add Sale" entry with its seed sale (or the notice while there is no sale form),
// and the home page switching to it for a signed-in user whose local record names a row.

#include "app_services.h"
#include "common/run_task.h"
#include "common/screenshots.h"
#include "ui/home/home_test_data.h"
#include "ui/home/overview_section.h"
#include "ui/home/retail_home.h"
#include "ui/home/retail_recent_activity.h"
#include "ui/home/retail_sale_box.h"
#include "ui/home/stat_card.h"
#include "ui/kit/home_texts.h"
#include "ui/shell/shell_test_world.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class RetailHomeTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    Clock::setFixed(kHomeNow);
    runTask(services.state.enableOfflineMode());
    storeHomeBusiness(services.store);
    runTask(services.state.refreshLocalState());
    ASSERT_FALSE(services.state.customers.isEmpty());
    row = services.state.customers.first().customerId;
  }
  void TearDown() override { Clock::reset(); }

  QTemporaryDir folder;
  AppServices services{
      AppServices::Settings{.dataFolder = folder.path(), .backendUrl = QUrl(), .backendAnonKey = QString()}, nullptr};
  QString row;
};

TEST_F(RetailHomeTest, TheRowsFiguresAndReceipts) {
  RetailHome home(services.state, [](Sale) {});
  home.resize(800, 600);
  home.setCustomerId(row);
  home.show();
  EXPECT_EQ(home.heading()->text(), "Retail: Ali Store");
  EXPECT_EQ(home.totalCard()->label(), "Total Sale");
  EXPECT_EQ(home.totalCard()->valueText(), "270.00");
  EXPECT_EQ(home.pendingCard()->label(), "Pending");
  EXPECT_EQ(home.pendingCard()->valueText(), "200.00");
  EXPECT_NE(home.pendingCard()->colour(), home.totalCard()->colour()) << "a balance above 0 is red";
  EXPECT_EQ(home.recentActivity()->shownTitles(), QStringList({"Receipt #1"}));
  EXPECT_TRUE(home.saleBox()->isVisibleTo(&home));
  saveScreenshot(home, "home", "retail_home_800x600");

  // A payment that settles the balance turns "Pending" green, in place.
  CustomerPayment settled = CustomerPayment::create();
  settled.customerId = row;
  settled.customerName = "Ali Store";
  settled.amount = 200;
  settled.date = kHomeNow;
  services.store.upsertCustomerPaymentEntry(settled);
  runTask(services.state.refreshLocalState());
  EXPECT_EQ(home.pendingCard()->valueText(), "0.00");
  EXPECT_EQ(home.pendingCard()->colour(), home.totalCard()->colour());
}

TEST_F(RetailHomeTest, AddSaleOpensTheLatestSaleOrANewOneWithTheNextNumber) {
  QList<Sale> opened;
  RetailHome home(services.state, [&](Sale seed) { opened << seed; });
  home.resize(483, 800);
  home.setCustomerId(row);
  home.show();
  QTest::mouseClick(home.saleBox(), Qt::LeftButton);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].saleId, services.state.sales.first().saleId);
  EXPECT_TRUE(home.totalCard()->compact()) << "483 px: (483 - 44) / 2 is below 220";
  saveScreenshot(home, "home", "retail_home_483");

  // A row with no sale and no record of its own.
  home.setCustomerId(QStringLiteral("row-without-sales"));
  EXPECT_EQ(home.heading()->text(), "Retail: Retail");
  EXPECT_EQ(home.totalCard()->valueText(), "0.00");
  EXPECT_EQ(home.recentActivity()->shownTitles(), QStringList());
  EXPECT_TRUE(home.recentActivity()->emptyText()->isVisibleTo(&home));
  EXPECT_EQ(home.recentActivity()->emptyText()->text(), "No activity yet for this retail row.");
  QTest::mouseClick(home.saleBox(), Qt::LeftButton);
  ASSERT_EQ(opened.size(), 2);
  EXPECT_EQ(opened[1].receiptNo, 2);
  EXPECT_EQ(opened[1].customerId, "row-without-sales");
  EXPECT_EQ(opened[1].customerName, "Retail");
  EXPECT_TRUE(opened[1].lines.isEmpty());
  QTest::mouseClick(home.saleBox(), Qt::LeftButton);
  EXPECT_EQ(opened[2].receiptNo, 3) << "each new seed uses up its number";
}

TEST(RetailHomeSwitch, ABoundUserGetsTheRetailHomeReadOncePerUser) {
  QTemporaryDir folder;
  const QString owner = QStringLiteral("owner-1");
  const auto storeUserIn = [&](LocalStorageService& store, const QString& userId,
                               const std::optional<QString>& retailRow) {
    AppUser user = AppUser::create(userId, userId + "@example.com", QStringLiteral("Counter"), "role-1", true, owner);
    user.retailCustomerId = retailRow;
    store.upsertAppUser(user);
  };
  {
    LocalDatabase database(folder.path());
    LocalStorageService store(database);
    store.init();
    store.setScope(owner);
    storeUserIn(store, QStringLiteral("staff-1"), QStringLiteral("row-1"));
    storeUserIn(store, QStringLiteral("staff-2"), QString());
  }

  ShellTestWorld world(folder.path());
  HomePage* home = world.start();
  ASSERT_NE(home, nullptr);
  EXPECT_FALSE(home->retailCustomerId());
  const auto signInStaff = [&](const QString& userId) {
    world.services.auth.startStaffSession({userId, AuthService::syntheticStaffEmail(userId)},
                                          {owner, QStringLiteral("token"), userId});
    // As the staff sign-in does: the session's permissions (and the store's owner) before the
    // published user reaches the page.
    world.services.permissions.initializeSession(userId);
  };

  signInStaff(QStringLiteral("staff-1"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return home->retailCustomerId().has_value(); }, 5000));
  EXPECT_EQ(*home->retailCustomerId(), "row-1");
  EXPECT_TRUE(home->retailHome()->isVisibleTo(home));
  EXPECT_FALSE(home->overview()->isVisibleTo(home));
  EXPECT_EQ(home->retailHome()->heading()->text(), "Retail: Retail");
  saveScreenshot(*world.root, "home", "retail_home_page_1280x720");

  // The record changing later does not move the binding while the same user stays.
  ASSERT_EQ(world.services.store.currentOwnerUid(), owner);
  storeUserIn(world.services.store, QStringLiteral("staff-1"), QString());
  home->refresh();
  EXPECT_EQ(home->retailCustomerId(), "row-1");

  // Another user is read afresh: no binding, the normal home.
  signInStaff(QStringLiteral("staff-2"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !home->retailCustomerId().has_value(); }, 5000));
  EXPECT_FALSE(home->retailHome()->isVisibleTo(home));
}

}  // namespace
