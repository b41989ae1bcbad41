// The normal home's figures over a real store and business state: every card's value for a
// period, the cards and profit card a session's modules allow, the period picker moving the cards
// and the profit card together, updates in place when the data moves, the recent activity's
// headings and its "See More" window, and pictures of the owner's home.

#include "app_services.h"
#include "common/run_task.h"
#include "common/screenshots.h"
#include "ui/access/permission_gate.h"
#include "ui/home/activity_line.h"
#include "ui/home/compact_breakdown.h"
#include "ui/home/overview_grid.h"
#include "ui/home/overview_section.h"
#include "ui/home/period_picker.h"
#include "ui/home/profit_card.h"
#include "ui/home/recent_activity_widget.h"
#include "ui/home/stat_card.h"
#include "ui/home/home_test_data.h"
#include "ui/shell/shell_test_world.h"
#include "unit/access/access_world.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <algorithm>

namespace {

// The business state of a guest offline session over its own data folder holding the small
// business; the permission service of AccessWorldTest (another folder) plays staff sessions.
class HomeFiguresTest : public AccessWorldTest {
protected:
  // The clock is fixed before the records are made and read, so that "today" means the same day
  // throughout. The business goes into the store once the offline session exists, and
  // refreshLocalState() then brings it into the state that the widgets read.
  void SetUp() override {
    AccessWorldTest::SetUp();
    ASSERT_TRUE(dataFolder.isValid());
    Clock::setFixed(kHomeNow);
    services = std::make_unique<AppServices>(
        AppServices::Settings{.dataFolder = dataFolder.path(), .backendUrl = QUrl(), .backendAnonKey = QString()},
        nullptr);
    runTask(services->state.enableOfflineMode());
    storeHomeBusiness(services->store);
    runTask(services->state.refreshLocalState());
  }
  void TearDown() override {
    // The services are released while the base's world and the data folder still exist.
    services.reset();
    AccessWorldTest::TearDown();
  }

  AppState& state() { return services->state; }

  // The keys are linked before the session starts. Tests using this pair the staff session's
  // permissions() with the guest's state(), so the figures come from the whole business and only
  // the permissions decide which cards appear.
  void startStaffHolding(const QStringList& keys) {
    role(QStringLiteral("Clerk"));
    user(kStaff);
    for (const QString& key : keys) link(key);
    startStaff();
  }

  // Gives "label=value" for each card in shown order, so one comparison checks which cards there
  // are, their order and their figures.
  static QStringList figures(const OverviewSection& overview) {
    QStringList shown;
    for (const StatCard* card : overview.shownCards()) shown << card->label() + "=" + card->valueText();
    return shown;
  }

  // Plays a user's choice in the picker. findText() gives -1 for an unknown label, and the check
  // then leaves this helper before the box is touched.
  static void choose(OverviewSection& overview, const QString& label) {
    QComboBox* box = overview.picker()->box();
    const int index = box->findText(label);
    ASSERT_GE(index, 0) << label.toStdString();
    box->setCurrentIndex(index);
    // Qt sends activated() only when a user chooses, not for setCurrentIndex(), so it is emitted
    // by hand.
    emit box->activated(index);
  }

  QTemporaryDir dataFolder;
  std::unique_ptr<AppServices> services;
};

TEST_F(HomeFiguresTest, EveryCardShowsItsFigureAndThePeriodMovesCardsAndProfitTogether) {
  QStringList opened;
  OverviewSection overview(services->permissions, state(), [&](const QString& key) { opened << key; });
  ProfitCard profit(state());
  // The two widgets do not know each other; this connection is what lets the profit card follow
  // the picker.
  QObject::connect(&overview, &OverviewSection::periodChanged, &profit, &ProfitCard::setPeriod);
  overview.resize(1000, 400);
  overview.show();

  EXPECT_EQ(overview.period(), "all_time");
  EXPECT_EQ(overview.picker()->box()->currentText(), "All Time");
  EXPECT_EQ(figures(overview), QStringList({"Total Purchase=250.00", "Total Sales=270.00", "Party Pending=220.00",
                                            "Customer Pending=200.00", "Total Expenses=40.00", "Inventory Value=100.00",
                                            "Salaries Paid=500.00"}));
  // 270 sales - 250 purchases - 40 expenses = -20: the label says it is a loss and the amount is
  // shown without a sign. The 500 of salaries is not part of the sum.
  EXPECT_FALSE(profit.showsProfit());
  EXPECT_EQ(profit.labelText(), "Net Loss");
  EXPECT_EQ(profit.amountText(), "20.00");
  EXPECT_EQ(profit.breakdown()->sales()->amountText(), "270.00");
  EXPECT_EQ(profit.breakdown()->purchases()->amountText(), "250.00");
  EXPECT_EQ(profit.breakdown()->expenses()->amountText(), "40.00");

  choose(overview, "Today");
  EXPECT_EQ(overview.period(), "today");
  // The inventory value stays at 100.00, as it does not depend on the period, while the other
  // figures are those of the day, except the expenses, which happen to be equal. The profit below
  // is 220 - 50 - 40 = 130.
  EXPECT_EQ(figures(overview),
            QStringList({"Total Purchase=50.00", "Total Sales=220.00", "Party Pending=50.00", "Customer Pending=220.00",
                         "Total Expenses=40.00", "Inventory Value=100.00", "Salaries Paid=0.00"}));
  EXPECT_TRUE(profit.showsProfit());
  EXPECT_EQ(profit.labelText(), "Net Profit");
  EXPECT_EQ(profit.amountText(), "130.00");

  // A card opens its module's page.
  const QList<StatCard*> cards = overview.shownCards();
  // The indexes follow the order listed above: 1 is Total Sales and 5 is Inventory Value.
  QTest::mouseClick(cards[1], Qt::LeftButton);
  QTest::mouseClick(cards[5], Qt::LeftButton);
  EXPECT_EQ(opened, QStringList({"sale", "items"}));
}

TEST_F(HomeFiguresTest, ASalesOnlySessionSeesTwoEqualCardsAndNoProfitCard) {
  startStaffHolding({"sales.access"});
  OverviewSection overview(permissions(), state(), [](const QString&) {});
  auto* profit = new ProfitCard(state());
  // The gate wants all three keys and the session holds just one of them, so the profit card stays
  // away although the sales figures are shown.
  AllPermissionsGate gate(permissions(), {"purchase.access", "sales.access", "expense.access"}, profit);
  overview.resize(1000, 400);
  overview.show();
  gate.show();
  // Lets the pending layout run, since widths and positions are compared below.
  QTest::qWait(1);

  EXPECT_EQ(figures(overview), QStringList({"Total Sales=270.00", "Customer Pending=200.00"}));
  EXPECT_EQ(overview.grid()->columns(), 2);
  const QList<StatCard*> cards = overview.shownCards();
  ASSERT_EQ(cards.size(), 2);
  EXPECT_EQ(cards[0]->width(), cards[1]->width());
  EXPECT_EQ(cards[0]->y(), cards[1]->y()) << "one row";
  EXPECT_EQ(gate.shows(), GateShows::nothing);
}

TEST_F(HomeFiguresTest, SalariesPaidNeedsTheEmployeesModuleAndNoModuleHidesTheSection) {
  // Everything but the employees' key: that leaves out only Salaries Paid, and the profit gate has
  // its three keys.
  startStaffHolding({"purchase.access", "sales.access", "expense.access", "inventory.access"});
  OverviewSection overview(permissions(), state(), [](const QString&) {});
  auto* profit = new ProfitCard(state());
  AllPermissionsGate gate(permissions(), {"purchase.access", "sales.access", "expense.access"}, profit);
  overview.resize(1000, 400);
  overview.show();
  gate.show();
  QStringList labels;
  for (const StatCard* card : overview.shownCards()) labels << card->label();
  EXPECT_EQ(labels, QStringList({"Total Purchase", "Total Sales", "Party Pending", "Customer Pending", "Total Expenses",
                                 "Inventory Value"}));
  EXPECT_EQ(gate.shows(), GateShows::child);
  // Six cards on 1000 px: four columns, the second row's two cards as wide as the first row's.
  EXPECT_EQ(overview.grid()->columns(), 4);
  QTest::qWait(1);
  EXPECT_EQ(overview.shownCards()[4]->width(), overview.shownCards()[0]->width());

  // The widgets stay alive while the access goes, and both must react to the change itself, with
  // no refresh of the data.
  permissions().clear();
  EXPECT_TRUE(overview.isHidden()) << "no card: not even the heading";
  EXPECT_EQ(gate.shows(), GateShows::nothing);
}

TEST_F(HomeFiguresTest, CardsUpdateInPlaceWhenTheDataMoves) {
  OverviewSection overview(services->permissions, state(), [](const QString&) {});
  ProfitCard profit(state());
  overview.resize(1000, 400);
  overview.show();
  // The card pointers are kept, not their texts, so that the test can tell updated cards from
  // rebuilt ones and read the new figures through the old pointers.
  const QList<StatCard*> before = overview.shownCards();

  // 10 x 30 adds 300 to the inventory value of 100, giving 400.00.
  Item more = Item::create("General", "Bricks", 10, 30);
  services->store.upsertItem(more);
  runTask(state().refreshLocalState());
  EXPECT_EQ(overview.shownCards(), before) << "the same card widgets";
  EXPECT_EQ(before[5]->valueText(), "400.00");

  FactoryExpense sheet = FactoryExpense::create(kHomeNow, {ExpenseLine::create("Rent", 100)});
  sheet.lines[0].dateTime = kHomeNow;
  services->store.upsertFactoryExpense(sheet);
  runTask(state().refreshLocalState());
  // The 100 of rent raises the expenses from 40 to 140. The result becomes 270 - 250 - 140 = -120,
  // shown as 120.00; the bricks raise the inventory value but do not enter the profit.
  EXPECT_EQ(before[4]->valueText(), "140.00");
  EXPECT_EQ(profit.amountText(), "120.00");
}

TEST_F(HomeFiguresTest, RecentActivityGroupsByDayAndShowsTenAtATime) {
  RecentActivityWidget recent(state(), services->permissions);
  recent.resize(800, 600);
  recent.show();
  EXPECT_EQ(recent.sectionLabels(), QStringList({"Today", "This Week", "Older"}));
  // The small business yields six rows, which is the base for the counts below: 6 + 4 = 10 and 10
  // + 1 = 11.
  EXPECT_EQ(recent.shownLines().size(), 6);
  EXPECT_FALSE(recent.seeMoreButton()->isVisibleTo(&recent));
  EXPECT_EQ(recent.shownLines()[0]->item().title, "Steel rod");

  // Up to exactly ten rows: no "See More"; the eleventh brings it.
  const auto addPayments = [&](int count, int first) {
    for (int i = 0; i < count; ++i) {
      Payment paid = Payment::create(first + i, DateTime::local(2026, 1, 10 + i, 9, 0), "Steel Traders", "party-1", "",
                                     1, PaymentType::cash, std::nullopt, std::nullopt);
      services->store.upsertPayment(paid);
    }
    runTask(state().refreshLocalState());
  };
  addPayments(4, 10);
  EXPECT_EQ(recent.shownLines().size(), 10);
  EXPECT_FALSE(recent.seeMoreButton()->isVisibleTo(&recent));
  addPayments(1, 20);
  EXPECT_EQ(recent.shownLines().size(), 10);
  EXPECT_TRUE(recent.seeMoreButton()->isVisibleTo(&recent));
  QTest::mouseClick(recent.seeMoreButton(), Qt::LeftButton);
  // A click widens the window from 10 to 20 rows. Only 11 exist, so all of them are shown and the
  // button has nothing left to offer.
  EXPECT_EQ(recent.visibleCount(), 20);
  EXPECT_EQ(recent.shownLines().size(), 11);
  EXPECT_FALSE(recent.seeMoreButton()->isVisibleTo(&recent));
}

// Each row kind is its module's record: a session sees in the list only what it may view, and the
// list follows a change of its access.
TEST_F(HomeFiguresTest, RecentActivityShowsOnlyTheKindsTheSessionMayView) {
  // Gathers the different kinds among the rows. A QSet has no fixed order, so the caller sorts the
  // result, and the kinds in the table are written in sorted order.
  const auto kindsShown = [](const RecentActivityWidget& recent) {
    QSet<QString> kinds;
    for (const ActivityLine* line : recent.shownLines()) kinds << activityTypeText(line->item().type);
    return QStringList(kinds.begin(), kinds.end());
  };
  // An access key brings the module's payments as well as its lines, a view key only the lines.
  // The inventory key opens neither, so that session sees the empty text although the records
  // exist.
  const struct {
    QStringList keys;
    QStringList kinds;
  } cases[] = {
      {{"sales.access"}, {"ActivityType.customerPayment", "ActivityType.saleLine"}},
      {{"sales.view"}, {"ActivityType.saleLine"}},
      {{"purchases.view"}, {"ActivityType.purchaseLine"}},
      {{"purchase.access"}, {"ActivityType.partyPayment", "ActivityType.purchaseLine"}},
      {{"inventory.access"}, {}},
  };
  int session = 0;
  for (const auto& c : cases) {
    // A user and role of its own for each case, so that no case inherits another's keys.
    const QString roleId = QStringLiteral("role-activity-%1").arg(++session);
    const QString userId = QStringLiteral("staff-activity-%1").arg(session);
    role(QStringLiteral("Clerk"), 1, roleId);
    user(userId, roleId);
    for (const QString& key : c.keys) link(key, roleId);
    startStaff(userId);
    RecentActivityWidget recent(state(), permissions());
    recent.show();
    QStringList shown = kindsShown(recent);
    shown.sort();
    // The lists are joined into standard strings so that a failure prints readable text.
    EXPECT_EQ(shown.join(", ").toStdString(), c.kinds.join(", ").toStdString()) << c.keys.join(", ").toStdString();
    EXPECT_EQ(recent.emptyText()->isVisibleTo(&recent), c.kinds.isEmpty()) << c.keys.join(", ").toStdString();

    // The list is still alive here and has to drop its rows when the access goes, not only when it
    // is built.
    permissions().clear();
    EXPECT_TRUE(recent.shownLines().isEmpty()) << "the list follows the session's access";
  }
}

// Nothing is stored here, unlike the inventory case above, where records exist but may not be
// seen; both end in the empty text.
TEST(HomeEmptyActivity, NoRecordsShowOnlyTheEmptyText) {
  QTemporaryDir folder;
  AppServices services(
      AppServices::Settings{.dataFolder = folder.path(), .backendUrl = QUrl(), .backendAnonKey = QString()}, nullptr);
  runTask(services.state.enableOfflineMode());
  RecentActivityWidget recent(services.state, services.permissions);
  recent.show();
  EXPECT_TRUE(recent.emptyText()->isVisibleTo(&recent));
  EXPECT_EQ(recent.emptyText()->text(), "No recent activity");
  EXPECT_TRUE(recent.shownLines().isEmpty());
}

TEST(OwnerHome, PicturesWithFigures) {
  QTemporaryDir folder;
  {
    // The inner block closes this store and its database before the world opens the same folder.
    // The saved setting is what lets the world start in the guest offline session.
    LocalDatabase database(folder.path());
    LocalStorageService store(database);
    store.init();
    store.saveAppSetting(QStringLiteral("offline_mode"), QStringLiteral("true"));
  }
  Clock::setFixed(kHomeNow);
  ShellTestWorld world(folder.path());
  HomePage* home = world.start(QSize(1280, 720), {"purchase", "sale", "items", "expense", "employee", "ledger"});
  ASSERT_NE(home, nullptr);
  // The business is stored after the page has opened, so the figures reach it through the refresh
  // and not through its construction.
  storeHomeBusiness(world.services.store);
  runTask(world.services.state.refreshLocalState());
  QTest::qWait(20);
  EXPECT_EQ(home->overview()->shownCards().size(), 7);
  EXPECT_TRUE(home->profitGate()->isVisibleTo(home));
  saveScreenshot(*world.root, "home", "owner_home_1280x720");
  home->scrollToRecent();
  QTest::qWait(20);
  // A value above 0 shows that the page is taller than the view and that scrollToRecent() really
  // moved it.
  EXPECT_GT(home->body()->verticalScrollBar()->value(), 0);
  saveScreenshot(*world.root, "home", "owner_home_recent_1280x720");
  // Back to the top, so that the pictures at the smaller sizes begin with the cards.
  home->body()->verticalScrollBar()->setValue(0);
  // Once laid out for a smaller window, the body is no wider than the window and every figure's
  // card is tall enough for its figure.
  const auto settled = [home] {
    const QScrollArea& body = *home->body();
    if (body.widget()->width() > body.viewport()->width()) return false;
    const QList<StatCard*> cards = home->overview()->shownCards();
    return std::all_of(cards.cbegin(), cards.cend(),
                       [](const StatCard* card) { return card->height() >= card->sizeHint().height(); });
  };
  for (const QSize size : {QSize(800, 600), QSize(420, 800)}) {
    world.root->resize(size);
    // The picture is taken even when the layout does not settle within two seconds, so a failure
    // can be looked at.
    EXPECT_TRUE(QTest::qWaitFor(settled, 2000)) << size.width();
    saveScreenshot(*world.root, "home", QStringLiteral("owner_home_%1x%2").arg(size.width()).arg(size.height()));
  }
  // The fixed time does not belong to this test's objects and would outlast them, so it is taken
  // back here.
  Clock::reset();
}

}  // namespace
