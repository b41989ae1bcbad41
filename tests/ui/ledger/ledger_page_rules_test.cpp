/*
 * Pins down the plain rules behind the ledger page without opening a window: what a chip press or
 * a clear leaves in the filters, how dates are checked and converted, which figure boxes appear
 * and in what colours, how stock quantities and widths come out, and how expanded cards become
 * list rows. Functions such as chooseType and applyDateRange change a LedgerFilters in place, so
 * the order of calls within a test matters. Thresholds are tested with a value on either side.
 */
#include "ui/ledger/ledger_list_rows.h"
#include "ui/ledger/ledger_page_rules.h"
#include "ui/ledger/stock_report_rules.h"
#include "ui/kit/theme_contrast.h"

#include <gtest/gtest.h>

namespace {

using namespace LedgerPageRules;
using namespace StockReportRules;

// Handed to the rules as today, so the results do not depend on the day the tests run. A day in
// mid-month keeps "today" and "this month" apart.
const QDate kToday(2025, 3, 15);

// The defaults make a line that counts as stock: saved, synced to inventory and with a quantity
// above zero. The time is 18:30 and not midnight, so a rule that looks for the day has to drop the
// time.
PurchaseLine stockLine(const QDate& day, double quantity = 1, bool synced = true, bool saved = true) {
  PurchaseLine line;
  line.product = QStringLiteral("Rice");
  line.quantity = quantity;
  line.isSaved = saved;
  line.syncedToInventory = synced;
  line.dateTime = DateTime::local(day.year(), day.month(), day.day(), 18, 30);
  return line;
}

Sale saleOn(const QDate& day, double quantity = 1) {
  SaleLine line;
  line.itemName = QStringLiteral("Rice");
  line.quantity = quantity;
  line.isSaved = true;
  line.dateTime = DateTime::local(day.year(), day.month(), day.day(), 9);
  Sale sale;
  sale.lines = {line};
  return sale;
}

Purchase purchaseOf(QList<PurchaseLine> lines, bool deleted = false) {
  Purchase p;
  p.lines = std::move(lines);
  p.deleted = deleted;
  return p;
}

}  // namespace

TEST(LedgerPageRules, DateRangeRefusesToBeforeFromAndKeepsBoth) {
  LedgerFilters f;
  ASSERT_TRUE(applyDateRange(f, QDate(2024, 3, 10), std::nullopt));
  // 9 March lies before the From day of 10 March, so the call returns false and takes over neither
  // date: From stays and To remains unset.
  EXPECT_FALSE(applyDateRange(f, f.from, QDate(2024, 3, 9)));
  EXPECT_EQ(f.from, QDate(2024, 3, 10));
  EXPECT_EQ(f.to, std::nullopt);
  EXPECT_TRUE(applyDateRange(f, f.from, QDate(2024, 3, 10))) << "the same day for both is accepted";
  EXPECT_EQ(f.to, QDate(2024, 3, 10));
}

TEST(LedgerPageRules, ChipsAndClearFilters) {
  LedgerFilters f;
  const QDate firstStock(2024, 1, 5);
  chooseType(f, MovementType::outwards);
  EXPECT_TRUE(isTypeChosen(f, MovementType::outwards));
  chooseType(f, MovementType::outwards);
  EXPECT_TRUE(isTypeChosen(f, MovementType::outwards)) << "choosing the chosen type clears nothing";

  f.partyText = QStringLiteral("Ali");
  // Entering the stock report drops the type and the party text and sets the range from the first
  // stock day to today, here 5 January 2024 to 15 March 2025.
  enterStockReport(f, firstStock, kToday);
  EXPECT_TRUE(f.showStockReport);
  EXPECT_EQ(f.type, std::nullopt);
  EXPECT_TRUE(f.partyText.isEmpty());
  EXPECT_EQ(f.from, firstStock);
  EXPECT_EQ(f.to, kToday);
  EXPECT_TRUE(isStartToTodaySelected(f, firstStock, kToday));
  // The empty optional is the chip without a type. f.type is empty here too, so comparing types
  // alone would show that chip as chosen; the mode has to be looked at as well.
  for (auto type : {std::optional<MovementType>(), std::optional(MovementType::inwards), std::optional(MovementType::outwards)})
    EXPECT_FALSE(isTypeChosen(f, type)) << "no type chip shows chosen in the stock report";

  f.itemText = QStringLiteral("rice");
  applyDateRange(f, kToday, kToday);
  // Clearing depends on the mode: in the stock report it puts the default range back, while in the
  // ledger, further down, it leaves both dates unset.
  clearFilters(f, firstStock, kToday);
  EXPECT_TRUE(f.showStockReport) << "the stock report stays";
  EXPECT_EQ(f.from, firstStock) << "and takes its default range again";
  EXPECT_TRUE(f.itemText.isEmpty());
  EXPECT_TRUE(showsClearFilters(f)) << "the mode itself counts as a filter";

  chooseType(f, MovementType::outwards);
  EXPECT_FALSE(f.showStockReport);
  EXPECT_EQ(f.from, firstStock) << "leaving through a type chip keeps the dates";
  clearFilters(f, firstStock, kToday);
  EXPECT_EQ(f.from, std::nullopt);
  EXPECT_EQ(f.to, std::nullopt);
  EXPECT_EQ(f.type, std::nullopt);
  EXPECT_FALSE(showsClearFilters(f));
}

TEST(LedgerPageRules, TodayAndThisMonthOnTheFirstOfAMonthAreBothSelected) {
  const QDate first(2025, 4, 1);
  LedgerFilters f;
  // On 1 April the range from the first of the month to today is the single day 1 April, which is
  // also the range of "today". From 1 to 15 March the two differ.
  applyDateRange(f, firstOfMonth(first), first);
  EXPECT_TRUE(isThisMonthSelected(f, first));
  EXPECT_TRUE(isTodaySelected(f, first));
  applyDateRange(f, QDate(2025, 3, 1), kToday);
  EXPECT_TRUE(isThisMonthSelected(f, kToday));
  EXPECT_FALSE(isTodaySelected(f, kToday));
}

TEST(LedgerPageRules, FilterPassesTextsAsTypedAndDaysAsMidnights) {
  // Two spaces are passed on untrimmed, while a null text becomes no query at all. The From day
  // turns into the local midnight at its start.
  LedgerFilters f{.itemText = QStringLiteral("  "), .partyText = QString(), .from = QDate(2025, 3, 5)};
  const LedgerFilter filter = ledgerFilterOf(f);
  EXPECT_EQ(filter.itemQuery, QStringLiteral("  "));
  EXPECT_EQ(filter.partyQuery, std::nullopt);
  EXPECT_EQ(filter.from, DateTime::local(2025, 3, 5));
  EXPECT_EQ(filter.to, std::nullopt);
}

TEST(LedgerPageRules, StockReportDefaultFromIsTheFirstCountedStockDay) {
  // Both sales lie in 2020, before the days expected in the cases that hold them, so counting
  // either would pull the result back.
  Sale deletedSale = saleOn(QDate(2020, 1, 1));
  deletedSale.deleted = true;
  Sale emptySale = saleOn(QDate(2020, 1, 1), 0);
  PurchaseLine utcLine = stockLine(QDate(2023, 2, 3));
  // 23:59 UTC on 3 February is already the 4th in time zones ahead of UTC. The case expects the
  // 3rd, so the day must be read from the value as kept; after a change to local time such a zone
  // would give the 4th.
  utcLine.dateTime = DateTime::utc(2023, 2, 3, 23, 59);
  struct Case {
    const char* name;
    QList<Purchase> purchases;
    QList<Sale> sales;
    QDate expected;
  };
  // The result is the earliest counted day, wherever its line stands in the list: from purchases
  // on 1 June 2024 and 3 February 2023 and a sale on 1 May 2023 it is 3 February 2023. Today is
  // the answer when nothing counts, not an upper limit, as the last case shows.
  const QList<Case> cases = {
      {"nothing: today", {}, {}, kToday},
      {"the earliest purchase or sale line",
       {purchaseOf({stockLine(QDate(2024, 6, 1)), stockLine(QDate(2023, 2, 3))})},
       {saleOn(QDate(2023, 5, 1))},
       QDate(2023, 2, 3)},
      {"lines outside inventory, unsaved or empty do not count",
       {purchaseOf({stockLine(QDate(2019, 1, 1), 1, false), stockLine(QDate(2019, 1, 2), 0),
                    stockLine(QDate(2019, 1, 3), 1, true, false), stockLine(QDate(2024, 6, 1))})},
       {emptySale},
       QDate(2024, 6, 1)},
      {"deleted records with all their lines are ignored",
       {purchaseOf({stockLine(QDate(2018, 1, 1))}, true)},
       {deletedSale, saleOn(QDate(2024, 7, 7))},
       QDate(2024, 7, 7)},
      {"a line kept in UTC counts on its own calendar day, among later lines",
       {purchaseOf({stockLine(QDate(2023, 2, 5)), utcLine, stockLine(QDate(2023, 2, 4))})},
       {saleOn(QDate(2023, 2, 4))},
       QDate(2023, 2, 3)},
      {"a line dated after today is taken as it is", {purchaseOf({stockLine(QDate(2025, 5, 1))})}, {}, QDate(2025, 5, 1)},
  };
  for (const Case& c : cases) EXPECT_EQ(stockReportDefaultFrom(c.purchases, c.sales, kToday), c.expected) << c.name;
}

TEST(LedgerPageRules, PickerRangeHoldsTheDayItOpensOn) {
  struct Case {
    std::optional<QDate> current;
    QDate first, last, initial;
  };
  // With today in 2025 the usual range runs from 1 January 2020 to 1 January 2026. A chosen day
  // outside it moves the nearer end: 9 February 2012 becomes the first day, 1 March 2027 the last.
  const QList<Case> cases = {
      {std::nullopt, QDate(2020, 1, 1), QDate(2026, 1, 1), kToday},
      {QDate(2021, 7, 1), QDate(2020, 1, 1), QDate(2026, 1, 1), QDate(2021, 7, 1)},
      // The stock report's first stock day lies more than five years back.
      {QDate(2012, 2, 9), QDate(2012, 2, 9), QDate(2026, 1, 1), QDate(2012, 2, 9)},
      {QDate(2027, 3, 1), QDate(2020, 1, 1), QDate(2027, 3, 1), QDate(2027, 3, 1)},
  };
  for (const Case& c : cases) {
    const DatePickerRange r = pickerRange(c.current, kToday);
    EXPECT_EQ(r.first, c.first);
    EXPECT_EQ(r.last, c.last);
    EXPECT_EQ(r.initial, c.initial);
  }
}

TEST(LedgerPageRules, SummaryBoxes) {
  struct Case {
    const char* name;
    LedgerDisplaySummary summary;
    QStringList labels;
    QString profit;
    QRgb profitAccent;
  };
  // Profit is sales less stock bought: 1000 - 1250.5 = -250.50. A profit of zero has a plus sign
  // and its own accent, apart from that of a loss.
  const QList<Case> cases = {
      {"nothing: items, profit and sale at zero", {}, {"Items", "Profit", "Sale"}, "+0.00", 0xFF00796B},
      {"a loss", {.inventoryInAmount = 1250.5, .outAmount = 1000}, {"Items", "Profit", "Sale"}, "-250.50", 0xFFE64A19},
      {"purchase-only below the threshold", {.purchaseOnlyAmount = -0.0004}, {"Items", "Profit", "Sale"}, "+0.00", 0xFF00796B},
      {"purchase-only at the threshold", {.purchaseOnlyAmount = 0.0005}, {"Purchase", "Items", "Profit", "Sale"}, "+0.00",
       0xFF00796B},
  };
  for (const Case& c : cases) {
    const QList<LedgerFigureBox> boxes = summaryBoxes(c.summary);
    QStringList labels;
    for (const LedgerFigureBox& box : boxes) labels << box.label;
    EXPECT_EQ(labels, c.labels) << c.name;
    const LedgerFigureBox& profit = boxes[labels.indexOf(QStringLiteral("Profit"))];
    EXPECT_EQ(profit.figure, c.profit) << c.name;
    EXPECT_EQ(profit.accent, c.profitAccent) << c.name;
    EXPECT_TRUE(profit.caption.isEmpty()) << c.name;
  }
  // Without a Purchase box, index 0 is Items and index 2 is Sale. The sign before a quantity tells
  // the direction, plus for in and minus for out, and stays even at zero.
  const QList<LedgerFigureBox> zero = summaryBoxes({});
  EXPECT_EQ(zero[0].figure, "0.00");
  EXPECT_EQ(zero[0].second, "+0.0");
  EXPECT_EQ(zero[0].caption, "0 Items");
  EXPECT_EQ(zero[2].second, "-0.0");
  EXPECT_EQ(zero[2].caption, "0 Sale");
  EXPECT_EQ(summaryBoxesPerRow(759), 2);
  EXPECT_EQ(summaryBoxesPerRow(760), 4);
}

// Every text of every figure box reads on the box's tint as it shows over the page (4.5:1), but for
// the stock totals' figures, which are written in the accent itself.
TEST(LedgerPageRules, FigureBoxTextsReadOnTheirTint) {
  // The purchase-only amount brings out the fourth box, stock bought without a sale turns the
  // profit into a loss, and a closing of -1 is a shortfall. So the accents for good and bad
  // figures are both tested on their tints.
  QList<LedgerFigureBox> boxes = summaryBoxes({.purchaseOnlyAmount = 5});
  boxes += summaryBoxes({.inventoryInAmount = 10});
  boxes += stockTotalTiles({});
  boxes += stockTotalTiles({.closing = -1});
  for (const LedgerFigureBox& box : boxes) {
    const LedgerFigureLook look = figureLookOf(box);
    const QColor fill = QColor::fromRgba(look.fill);
    const QString name = box.label + QStringLiteral(" on ") + fill.name();
    EXPECT_GE(contrastRatio(QColor::fromRgba(look.second), fill), kBodyTextContrast) << name.toStdString();
    EXPECT_GE(contrastRatio(QColor::fromRgba(look.caption), fill), kBodyTextContrast) << name.toStdString();
    if (box.figureInAccent) {
      EXPECT_EQ(look.figure, box.accent) << name.toStdString();
      continue;
    }
    EXPECT_GE(contrastRatio(QColor::fromRgba(look.figure), fill), kBodyTextContrast) << name.toStdString();
  }
  // The brand blue itself reads at 2.73:1 on its own tint: its figure is darkened.
  const LedgerFigureBox items = summaryBoxes({})[0];
  EXPECT_EQ(QColor::fromRgba(figureLookOf(items).fill).name(), "#e4edf6");
  EXPECT_NE(figureLookOf(items).figure, items.accent);
}

TEST(LedgerPageRules, StockReportNumbersTilesAndStages) {
  // Amounts very close to zero are written as plain 0.0; the limit lies between 0.0004 and 0.0006.
  // Beyond it the sign survives the rounding to one decimal, so -0.0006 shows as -0.0. 12.25
  // becomes 12.3: the half is rounded up, not to the even digit.
  const QList<std::pair<double, const char*>> quantities = {
      {0, "0.0"}, {-0.0004, "0.0"}, {0.0004, "0.0"}, {-0.04, "-0.0"}, {-0.0006, "-0.0"}, {12.25, "12.3"}, {-3.5, "-3.5"}};
  for (const auto& [value, text] : quantities) EXPECT_EQ(formatReportQty(value), text) << value;
  EXPECT_FALSE(isShortfall(-0.0004));
  EXPECT_TRUE(isShortfall(-0.0006));
  EXPECT_EQ(stockTotalTiles({.closing = -0.0006}).last().accent, 0xFFE64A19u);
  EXPECT_EQ(stockTotalTiles({.closing = -0.0004}).last().accent, 0xFF00796Bu);
  EXPECT_EQ(stockTilesPerRow(719), 2);
  EXPECT_EQ(stockTilesPerRow(720), 4);

  EXPECT_EQ(stockTableHeaders(stockTableStage(1023))[3], "Opening");
  EXPECT_EQ(stockTableHeaders(stockTableStage(1024))[0], "Sr No");
  EXPECT_EQ(stockTableHeaders(stockTableStage(1024))[5], "Consumption/Sale");
  EXPECT_EQ(stockTableHeaders(stockTableStage(699)).mid(3),
            QStringList({"Open", "Recv", "Cons", "Close"}));
  // The table fills a narrow area and takes a smaller share of a wider one: all of 600, 94 % of
  // 1024 (962.56) and 82 % of 1600 (1312). In between the share falls gradually: 800 * (1 - 0.06 *
  // 200 / 424) = 777.358. It stops growing at 1450.
  const QList<std::pair<double, double>> widths = {{0, 0}, {600, 600}, {800, 777.358}, {1024, 962.56}, {1600, 1312},
                                                   {1769, 1450}, {3000, 1450}};
  for (const auto& [available, expected] : widths) EXPECT_NEAR(stockReportTableWidth(available), expected, 0.01) << available;
}

TEST(LedgerListRows, ExpandedCardsAreFollowedByTheirDetailRows) {
  // The second argument gives the number of detail rows by the card's place: two for place 0, one
  // for place 2. The rows come out in place order although place 2 is named first.
  const LedgerListRows rows({"r0", "r1", "r2", "r3"}, {{2, 1}, {0, 2}});
  EXPECT_EQ(rows.ids(), QStringList({"r0", "r0/0", "r0/1", "r1", "r2", "r2/0", "r3"}));
  struct Case {
    int row, place, detail;
  };
  // at() turns a list row back into a card and a detail. Details count from 0 within their card,
  // and -1 marks the card itself.
  for (const Case& c : QList<Case>{{0, 0, -1}, {1, 0, 0}, {2, 0, 1}, {3, 1, -1}, {4, 2, -1}, {5, 2, 0}, {6, 3, -1}}) {
    const LedgerListRows::At at = rows.at(c.row);
    EXPECT_EQ(at.place, c.place) << c.row;
    EXPECT_EQ(at.detail, c.detail) << c.row;
  }
  // Place 3 is pushed down by the two rows under place 0 and the one under place 2: 3 + 2 + 1 = 6.
  EXPECT_EQ(rows.rowOf(3), 6);
  const LedgerListRows plain({"r0", "r1"}, {});
  EXPECT_EQ(plain.at(1).place, 1);
  EXPECT_EQ(plain.at(1).detail, -1);
}
