// The home body's decisions as tables: the overview grid's columns and compact cards, profit or
// loss, the welcome banner's sizes, the activity list's time text, day headings and rows, and the
// retail row's figures and seed sale.

#include "base/formatting.h"
#include "common/local_time_zone.h"
#include "ui/home/activity_rows.h"
#include "ui/home/home_figure_rules.h"
#include "ui/home/overview_cards.h"
#include "ui/home/retail_row_figures.h"
#include "ui/shell/welcome_banner.h"

#include <gtest/gtest.h>

namespace {

// Feeds literal input to the plain functions behind the home screen and compares what they return,
// without building a widget. The simpler rules run as case tables whose failure messages name the
// case. The activity and retail tests build records in memory, hand them over as lists and compare
// the resulting rows as joined text, so order, selection and wording are checked together. Two
// small helpers make records that carry little beyond a date and a title or an amount. Dates are
// local times, and the one test that depends on the current time fixes the clock first and resets
// it at its end.
TEST(OverviewRules, GridColumnsAndCompactCardsFollowTheWidthAndTheCardCount) {
  const struct {
    double width;
    int cards;
    // The width sets an upper limit and the card count caps it: 1000 px gives four columns for 5
    // or 7 cards, but three for 3 cards. The step from two to three columns lies at 600 px, as 599
    // still gives two.
    int columns;
    // What is left after a 4 px gap between neighbouring columns, shared equally. Four columns in
    // 1000 px have three gaps, so (1000 - 12) / 4 = 247.
    double cardWidth;
    // Follows the width of one card, not of the grid: below 220 px is compact. 444 px with two
    // cards gives exactly 220 and stays normal, while the wider 600 px grid gives three cards of
    // about 197 and is compact.
    bool compact;
  } cases[] = {
      {1000, 3, 3, (1000 - 8) / 3.0, false},
      {1000, 5, 4, (1000 - 12) / 4.0, false},
      {1000, 7, 4, 247, false},
      {899, 7, 3, (899 - 8) / 3.0, false},
      {600, 4, 3, (600 - 8) / 3.0, true},
      {668, 3, 3, 220, false},
      {599, 4, 2, (599 - 4) / 2.0, false},
      {480, 2, 2, 238, false},
      {440, 2, 2, 218, true},
      {444, 2, 2, 220, false},
      {700, 1, 1, 700, false},
  };
  for (const auto& c : cases) {
    const OverviewGridShape shape = overviewGridShape(c.width, c.cards);
    EXPECT_EQ(shape.columns, c.columns) << c.width << " px, " << c.cards << " cards";
    EXPECT_DOUBLE_EQ(shape.cardWidth, c.cardWidth) << c.width << " px, " << c.cards << " cards";
    EXPECT_EQ(shape.compact, c.compact) << c.width << " px, " << c.cards << " cards";
  }
}

// The net is sales less purchases less expenses, and a net of exactly zero counts as profit: 150 -
// 100 - 50 = 0 reads "Net Profit". 10 - 0 - 10.01 is a loss, shown as 0.01 without its sign.
TEST(OverviewRules, ProfitOrLossShowsTheNetsMagnitude) {
  const struct {
    double sales, purchases, expenses;
    bool profit;
    const char* label;
    const char* amount;
  } cases[] = {
      {100, 150, 0, false, "Net Loss", "50.00"}, {150, 100, 50, true, "Net Profit", "0.00"},
      {0, 0, 0, true, "Net Profit", "0.00"},     {1000.5, 200.25, 100, true, "Net Profit", "700.25"},
      {10, 0, 10.01, false, "Net Loss", "0.01"},
  };
  for (const auto& c : cases) {
    // Designated initialisers must follow the order in which the struct declares its members, so
    // purchases come before sales here although the table lists sales first.
    const ProfitFigures figures =
        profitFigures({.totalPurchase = c.purchases, .totalSales = c.sales, .totalExpenses = c.expenses});
    EXPECT_EQ(figures.profit, c.profit) << c.sales << "/" << c.purchases << "/" << c.expenses;
    EXPECT_EQ(figures.label, c.label);
    EXPECT_EQ(formatAmount(figures.shownAmount), c.amount) << "never a minus sign, not even on a zero net";
  }
}

TEST(OverviewRules, OnlyTheCardsOfTheSessionsModulesAreShownInOrder) {
  // Empty figures are enough, because the checks below look at labels and their number, not at
  // amounts.
  const QList<OverviewCardSpec> specs = overviewSpecs({}, {});
  const auto labels = [&](const PermissionSet& accesses) {
    QStringList shown;
    for (const OverviewCardSpec& spec : visibleOverviewCards(specs, accesses)) shown << spec.label;
    return shown;
  };
  EXPECT_EQ(labels({"sales.access"}), QStringList({"Total Sales", "Customer Pending"}));
  // One access can bring several cards, and purchase.access brings two here. The cards come back
  // in the order of the specs.
  EXPECT_EQ(labels({"purchase.access", "inventory.access"}),
            QStringList({"Total Purchase", "Party Pending", "Inventory Value"}));
  EXPECT_EQ(labels({"employees.access"}), QStringList({"Salaries Paid"}));
  EXPECT_EQ(labels({"ledger.access", "settings.access"}), QStringList());
  // Sales bring two cards, purchases and inventory three and salaries one, which leaves one of the
  // seven for expense.access.
  EXPECT_EQ(
      labels({"purchase.access", "sales.access", "expense.access", "inventory.access", "employees.access"}).size(), 7);
  QStringList keys;
  // Key and label are joined so that a label moved to another key fails just as a changed order
  // does.
  for (const OverviewPeriod& period : overviewPeriods()) keys << period.key + "=" + period.label;
  EXPECT_EQ(keys, QStringList({"today=Today", "this_week=This Week", "last_week=Last Week", "this_month=This Month",
                               "last_month=Last Month", "this_year=This Year", "all_time=All Time"}));
}

// The font sizes grow with the width between limits: 390 px gives 390 × 0.05 = 19.5 and 390 ×
// 0.035 = 13.65. At 300 px the same factors would give 15 and 10.5, so the lower limits 18 and 12
// apply; at 1280 px the upper limits 30 and 20 do. Compact looks at the shorter side, where 700
// still counts as compact and 701 does not.
TEST(WelcomeBannerRules, SizesFollowTheScreenWidthAndTheShorterSideDecidesCompact) {
  const struct {
    QSize screen;
    bool compact;
    double title, date;
  } cases[] = {
      {{1400, 800}, false, 30, 20}, {{390, 844}, true, 19.5, 13.65}, {{300, 600}, true, 18, 12},
      {{1280, 700}, true, 30, 20},  {{1280, 701}, false, 30, 20},
  };
  for (const auto& c : cases) {
    const WelcomeBannerMetrics metrics = welcomeBannerMetrics(c.screen);
    EXPECT_EQ(metrics.compact, c.compact) << c.screen.width() << "x" << c.screen.height();
    // The sizes come from decimal fractions that binary doubles cannot hold exactly, hence a
    // tolerance instead of equality.
    EXPECT_NEAR(metrics.titlePx, c.title, 1e-9) << c.screen.width();
    EXPECT_NEAR(metrics.datePx, c.date, 1e-9) << c.screen.width();
  }
}

// Hour 0 and hour 12 both read 12 and differ in AM or PM. Minutes are padded to two digits, hours
// are not.
TEST(ActivityRules, TimeOfDayInTheTwelveHourForm) {
  const struct {
    int hour, minute;
    const char* text;
  } cases[] = {{9, 5, "9:05 AM"}, {12, 30, "12:30 PM"}, {0, 10, "12:10 AM"}, {23, 59, "11:59 PM"}, {13, 0, "1:00 PM"}};
  for (const auto& c : cases)
    EXPECT_EQ(RecentActivity::formatTime(DateTime::local(2026, 3, 5, c.hour, c.minute)), c.text);
}

// The type is the same for all rows made here, so the date alone decides the heading a row falls
// under.
ActivityItem dated(const DateTime& date, const QString& title = QString()) {
  return ActivityItem{.type = ActivityType::saleLine, .date = date, .title = title};
}

TEST(ActivityRules, DayHeadingsByCalendarDayInTheOrderTheyFirstOccur) {
  // Headings count calendar days, not elapsed hours. 26 February 23:59 lies only 6 days and 10
  // hours before this moment but is seven dates back, so it is "Older"; 23:59 today is still ahead
  // and yet "Today".
  const DateTime now = DateTime::local(2026, 3, 5, 10, 0);
  const struct {
    DateTime date;
    const char* label;
  } cases[] = {
      {DateTime::local(2026, 3, 5, 0, 0), "Today"},       {DateTime::local(2026, 3, 5, 23, 59), "Today"},
      {DateTime::local(2026, 3, 4, 23, 59), "Yesterday"}, {DateTime::local(2026, 3, 4, 0, 0), "Yesterday"},
      {DateTime::local(2026, 2, 27, 12, 0), "This Week"},  // six days ago
      {DateTime::local(2026, 2, 26, 23, 59), "Older"},     // seven days ago: the day of the week mark
      {DateTime::local(2026, 3, 9, 8, 0), "This Week"},    // in the future
  };
  for (const auto& c : cases) {
    const QList<ActivitySection> sections = RecentActivity::groupByDate({dated(c.date)}, now);
    // Stops the test when the count is wrong, since reading the first section of an empty list
    // would be out of range.
    ASSERT_EQ(sections.size(), 1);
    EXPECT_EQ(sections[0].label, c.label) << c.date.toIso8601String().toStdString();
  }

  // "future" and "c" share a heading but are not neighbours in the input. They must end up in one
  // section, placed where "future" first opened it, and keep their input order inside it.
  const QList<ActivitySection> sections = RecentActivity::groupByDate(
      {dated(DateTime::local(2026, 3, 9), "future"), dated(now, "a"), dated(DateTime::local(2026, 3, 4), "b"),
       dated(DateTime::local(2026, 3, 1), "c"), dated(DateTime::local(2026, 1, 1), "d")},
      now);
  QStringList seen;
  for (const ActivitySection& section : sections) {
    QStringList titles;
    for (const ActivityItem& row : section.rows) titles << row.title;
    seen << section.label + ":" + titles.join(',');
  }
  EXPECT_EQ(seen, QStringList({"This Week:future,c", "Today:a", "Yesterday:b", "Older:d"}));
}

TEST(ActivityRules, DayHeadingsAcrossADaylightSavingChange) {
  // Europe/London moves to summer time on 29 March 2026: that day has 23 hours.
  LocalTimeZone london("Europe/London");
  // Local midnight of the 30th is 23 hours after that of the 29th. Dividing that difference by 24
  // and dropping the fraction would give 0 days and the heading "Today".
  const DateTime now = DateTime::local(2026, 3, 30, 0, 30);
  const QList<ActivitySection> sections =
      RecentActivity::groupByDate({dated(DateTime::local(2026, 3, 29, 0, 15))}, now);
  ASSERT_EQ(sections.size(), 1);
  EXPECT_EQ(sections[0].label, "Yesterday");
}

TEST(ActivityRules, RowsFromTheLiveRecordsOfEachKindNewestFirst) {
  BusinessLists lists;
  PurchaseLine bought = PurchaseLine::create();
  bought.product = "Cement";
  bought.quantity = 12;
  bought.price = 450;
  bought.dateTime = DateTime::local(2026, 3, 5, 9, 0);
  PurchaseLine unsaved = bought;
  unsaved.product = "Sand";
  unsaved.quantity = 0;
  unsaved.isSaved = false;
  unsaved.dateTime = DateTime::local(2026, 3, 5, 8, 0);
  PurchaseLine removed = bought;
  removed.product = "Removed line";
  removed.deleted = true;
  lists.purchases << Purchase::create(7, bought.dateTime, "Party A", "p1", {bought, unsaved, removed});
  // The line inside is live, so this shows that deleting the purchase alone is enough to hide its
  // rows.
  Purchase gone = Purchase::create(8, bought.dateTime, "Party A", "p1", {bought});
  gone.deleted = true;
  lists.purchases << gone;

  SaleLine sold = SaleLine::create();
  sold.itemName = "Rice";
  sold.quantity = 2;
  sold.rate = 100;
  sold.taxPercentage = 10;
  sold.dateTime = DateTime::local(2026, 3, 5, 11, 0);
  Sale sale = Sale::create();
  sale.receiptNo = 31;
  sale.customerName = "Ali";
  sale.lines = {sold};
  lists.sales << sale;
  Sale deletedSale = sale;
  deletedSale.deleted = true;
  lists.sales << deletedSale;

  lists.payments << Payment::create(4, DateTime::local(2026, 3, 4, 10, 0), "Party A", "p1", "", 300, PaymentType::cash,
                                    std::nullopt, std::nullopt);
  CustomerPayment received = CustomerPayment::create();
  received.customerName = "Ali";
  received.amount = 80;
  received.date = DateTime::local(2026, 3, 3, 10, 0);
  lists.customerPayments << received;
  // The list already holds its own copy of the live payment, so changing this variable and adding
  // it again gives one live and one deleted entry.
  received.deleted = true;
  lists.customerPayments << received;

  // The empty second argument leaves every kind of row visible, and 100 is more than the records
  // can yield, so nothing is cut off.
  const QList<ActivityItem> rows = RecentActivity::newestActivity(HomeView(lists), {}, 100).newest;
  QStringList seen;
  for (const ActivityItem& row : rows)
    seen << QStringLiteral("%1|%2|%3|%4|%5|%6")
                .arg(activityTypeText(row.type), row.title, row.subtitle, RecentActivity::quantityText(row),
                     formatAmount(row.amount), row.receiptNo.value_or("-"));
  // Amounts are worked out per line: 2 × 100 plus 10% tax is 220, and 12 × 450 is 5,400. The
  // unsaved line still gets a row, with an empty quantity text because its quantity is 0. A
  // customer payment has no receipt number and shows the dash.
  EXPECT_EQ(seen, QStringList({
                      "ActivityType.saleLine|Rice|Ali|2×100|220.00|31",
                      "ActivityType.purchaseLine|Cement|Party A|12×450|5,400.00|7",
                      "ActivityType.purchaseLine|Sand|Party A||0.00|7",
                      "ActivityType.partyPayment|Payment|Party A||300.00|4",
                      "ActivityType.customerPayment|Payment|Ali||80.00|-",
                  }));
}

// Only the rows shown are made, so the newest few must be the very rows a full sort by date would
// put first: rows of one moment keep the order of the lists (purchase lines, sale lines, party
// payments, customer payments), an older row never slips in, and the count of all rows decides
// whether "See More" is offered.
TEST(HomeRulesTest, TheNewestActivityRowsAreTheFirstRowsOfTheWholeListNewestFirst) {
  const DateTime nine = DateTime::local(2026, 3, 5, 9, 0);
  const DateTime ten = DateTime::local(2026, 3, 5, 10, 0);
  const DateTime eleven = DateTime::local(2026, 3, 5, 11, 0);
  BusinessLists lists;
  const auto purchaseLine = [](const QString& product, const DateTime& at) {
    PurchaseLine line = PurchaseLine::create();
    line.product = product;
    line.dateTime = at;
    return line;
  };
  lists.purchases << Purchase::create(1, nine, "Party A", "p1",
                                      {purchaseLine("P nine", nine), purchaseLine("P eleven", eleven)});
  // The two lists run in parallel, so times needs at least as many entries as items.
  const auto saleOf = [](const QStringList& items, const QList<DateTime>& times) {
    Sale sale = Sale::create();
    for (qsizetype at = 0; at < items.size(); ++at) {
      SaleLine line = SaleLine::create();
      line.itemName = items[at];
      line.dateTime = times[at];
      sale.lines << line;
    }
    return sale;
  };
  lists.sales << saleOf({"S ten", "S eleven"}, {ten, eleven}) << saleOf({"S nine"}, {nine});
  lists.payments << Payment::create(4, ten, "Party A", "p1", "", 300, PaymentType::cash, std::nullopt, std::nullopt);
  CustomerPayment received = CustomerPayment::create();
  received.date = eleven;
  received.customerName = "C eleven";
  lists.customerPayments << received;

  // The lines of one purchase or sale are placed by their own times: "P nine" is stored first but
  // follows all rows of eleven and ten. Within eleven the kinds come as purchase, sale, customer
  // payment.
  const QStringList wholeOrder = {"P eleven", "S eleven", "C eleven", "S ten", "Payment", "P nine", "S nine"};
  const auto titlesOf = [](const QList<ActivityItem>& rows) {
    QStringList titles;
    // Both kinds of payment have the title "Payment", so a customer payment is told apart by its
    // subtitle, the customer's name.
    for (const ActivityItem& row : rows) titles << (row.type == ActivityType::customerPayment ? row.subtitle : row.title);
    return titles;
  };
  // 1, 2, 4 and 6 cut through rows of equal time, where a wrong tie order would show. 0, 7 and 20
  // cover none, exactly all and more than there are.
  for (const qsizetype most : {0, 1, 2, 3, 4, 6, 7, 20}) {
    const ActivityList activity = RecentActivity::newestActivity(HomeView(lists), {}, most);
    // QList::first needs a count no larger than the list, so 20 is brought down to 7.
    EXPECT_EQ(titlesOf(activity.newest), wholeOrder.first(std::min(most, wholeOrder.size()))) << most;
    EXPECT_EQ(activity.total, wholeOrder.size()) << most;
  }
  // Kinds the session may not view are neither shown nor counted.
  const ActivityList salesOnly = RecentActivity::newestActivity(
      HomeView(lists), {.purchaseLines = false, .partyPayments = false, .customerPayments = false}, 2);
  EXPECT_EQ(titlesOf(salesOnly.newest), QStringList({"S eleven", "S ten"}));
  // The total counts all three sale rows although two were asked for.
  EXPECT_EQ(salesOnly.total, 3);
}

// Both numbers are rounded for display: 2.5 becomes 3 and 10.49 becomes 10. The text is left empty
// for a quantity of 0 before rounding, so 0.4 still shows as "0×10".
TEST(HomeRulesTest, ActivityQuantitiesAreWholeNumbersRoundedHalfAwayFromZero) {
  const struct {
    double quantity;
    double rate;
    const char* shown;
  } cases[] = {{12, 450, "12×450"}, {2.5, 99.5, "3×100"}, {0.4, 10.49, "0×10"}, {3.7, 0.5, "4×1"}, {0, 450, ""}};
  for (const auto& c : cases) {
    ActivityItem row;
    row.quantity = c.quantity;
    row.rate = c.rate;
    EXPECT_EQ(RecentActivity::quantityText(row), QString::fromUtf8(c.shown)) << c.quantity << "×" << c.rate;
  }
}

// One line of quantity 1 makes the sale's total equal to the amount, as long as no tax is set
// afterwards.
Sale retailSale(const QString& customerId, std::int64_t receiptNo, const DateTime& date, double amount) {
  Sale sale = Sale::create();
  sale.customerId = customerId;
  sale.receiptNo = receiptNo;
  sale.date = date;
  SaleLine line = SaleLine::create();
  line.quantity = 1;
  line.rate = amount;
  line.dateTime = date;
  sale.lines = {line};
  return sale;
}

TEST(RetailRules, TheRowsSalesTotalLatestSaleAndCustomer) {
  const QString row = "row-1";
  QList<Sale> sales{
      retailSale(row, 5, DateTime::local(2026, 3, 1), 100),
      retailSale(row, 9, DateTime::local(2026, 2, 1), 40),   // highest number, not newest
      retailSale(row, 9, DateTime::local(2026, 1, 1), 10),   // same number, later in the list: latest
      retailSale(row, 3, DateTime::local(2026, 3, 4), 200),  // newest by date
      retailSale("row-2", 50, DateTime::local(2026, 3, 5), 999),
      retailSale("", 60, DateTime::local(2026, 3, 5), 999),
  };
  // The line is copied before the tax is set, so the sale holds a live line of 100 plus 10% = 110
  // and a deleted copy of 100.
  sales[0].lines << sales[0].lines[0];
  sales[0].lines[1].deleted = true;  // a deleted line counts in no total
  sales[0].lines[0].taxPercentage = 10;
  // Its number, date and amount would all win if it counted, so a deleted sale that slipped
  // through would change the total, the order and the latest sale.
  Sale removed = retailSale(row, 99, DateTime::local(2026, 3, 5), 5000);
  removed.deleted = true;
  sales << removed;
  Sale noId = retailSale(row, 70, DateTime::local(2026, 3, 5), 5000);
  // A missing id is a different case from the empty id in the list above.
  noId.customerId.reset();
  sales << noId;

  Customer other = Customer::create("Wholesale Co", "1");
  Customer own = Customer::create("Counter 1", "2");
  own.customerId = row;
  // Shares the row's id with the live record and stands before it in the list passed below, so the
  // lookup has to pass over deleted customers to find "Counter 1".
  Customer deletedOwn = own;
  deletedOwn.name = "Old name";
  deletedOwn.deleted = true;

  const RetailRowFigures figures = deriveRetailRow(row, sales, {other, deletedOwn, own}, 12.5);
  EXPECT_DOUBLE_EQ(figures.total, 110 + 40 + 10 + 200);
  ASSERT_NE(figures.latestSale, nullptr);
  // The result points into the caller's list, so that list must stay alive and unchanged while the
  // figures are in use. The latest sale goes by receipt number, with a tie going to the later
  // entry, not by date.
  EXPECT_EQ(figures.latestSale, &sales[2]);
  QList<std::int64_t> order;
  for (const Sale* sale : figures.sales) order << sale->receiptNo;
  // The row's sales are sorted newest first by date, from 4 March back to 1 January, unlike the
  // choice of the latest sale.
  EXPECT_EQ(order, QList<std::int64_t>({3, 5, 9, 9}));
  EXPECT_EQ(figures.customer.name, "Counter 1");
  EXPECT_DOUBLE_EQ(figures.pending, 12.5);

  // A row whose record is gone: the first customer when the row has a sale, else the placeholder.
  EXPECT_EQ(deriveRetailRow(row, sales, {other, deletedOwn}, 0).customer.name, "Wholesale Co");
  // Without a sale the first customer is not borrowed, even though one is given.
  const RetailRowFigures empty = deriveRetailRow("row-3", sales, {other}, 0);
  EXPECT_EQ(empty.customer.name, "Retail");
  EXPECT_TRUE(empty.customer.isRetail);
  EXPECT_EQ(empty.customer.phone, "");
  EXPECT_TRUE(empty.sales.isEmpty());
  EXPECT_EQ(empty.latestSale, nullptr);
  // The row has sales here, but there is no customer to fall back on.
  EXPECT_EQ(deriveRetailRow(row, sales, {}, 0).customer.name, "Retail");
  // Sales without a customer id never form a row, not even an empty-id one.
  EXPECT_TRUE(deriveRetailRow("", sales, {}, 0).sales.isEmpty());
}

TEST(RetailRules, CompactCardsBelow220PxEachAndTheSeedSale) {
  // Two cards share the width less 44 px: (484 - 44) / 2 is exactly 220 and stays normal, while
  // 483 gives 219.5.
  EXPECT_FALSE(compactRetailCards(484));
  EXPECT_TRUE(compactRetailCards(483));

  // A new seed sale takes its date from the clock, so the time is fixed to make the date check
  // below exact.
  Clock::setFixed(DateTime::local(2026, 3, 5, 10, 0));
  int asked = 0;
  // Counts its calls, because a receipt number may be drawn only when a new sale is really made.
  const auto next = [&] {
    ++asked;
    return std::int64_t(42);
  };
  const Sale latest = retailSale("row-1", 9, DateTime::local(2026, 2, 1), 40);
  const Sale reopened = retailSeedSale(&latest, "row-1", "Counter 1", next);
  EXPECT_EQ(reopened.saleId, latest.saleId);
  EXPECT_EQ(asked, 0) << "reopening uses up no receipt number";

  // A null latest sale means the row has nothing to reopen, so a new sale is made with the row's
  // id and name and one number is drawn.
  const Sale fresh = retailSeedSale(nullptr, "row-1", "Counter 1", next);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(fresh.receiptNo, 42);
  EXPECT_EQ(fresh.customerId, "row-1");
  EXPECT_EQ(fresh.customerName, "Counter 1");
  EXPECT_EQ(fresh.phone, "");
  EXPECT_TRUE(fresh.lines.isEmpty());
  EXPECT_EQ(fresh.date, DateTime::local(2026, 3, 5, 10, 0));
  EXPECT_FALSE(fresh.saleId.isEmpty());
  // The fixed time is shared state and would carry over into later tests. The checks above are
  // EXPECTs, which do not return early, so a failed one still reaches this line.
  Clock::reset();
}

}  // namespace
