/*
 * Drives the ledger page in a test window over a small seeded shop and reads back what a user
 * would see: cards, totals, stock report rows, messages and button texts. A test acts on a filter,
 * list or dialog, lets the page finish its work, and then compares the shown texts. A report
 * arrives later than the click that asks for it, and one test looks at the page in between on
 * purpose. Filters, open cards and window size last through a test, so later steps build on
 * earlier ones.
 */
#include "ledger_page_world.h"

#include "ui/kit/choice_chips.h"
#include "ui/kit/header_scroll_column.h"
#include "ui/kit/page_title_bar.h"
#include "ui/ledger/ledger_date_dialog.h"
#include "ui/ledger/stock_report_model.h"
#include "ui/ledger/stock_report_view.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>

namespace {

using Ask = LedgerFiltersCard::Ask;

class LedgerPageTest : public ::testing::Test {
protected:
  // GoogleTest makes a new fixture object for each test, so each gets its own world, seeded before
  // its body runs.
  void SetUp() override { world.seedShop(); }
  LedgerPageWorld world;
};

// Reads the cells through the model's display role, so rounding and number format are checked
// along with the values.
QStringList columnTexts(const StockReportModel& model, int row) {
  QStringList texts;
  for (int column = 0; column < model.columnCount(); ++column) texts << model.index(row, column).data().toString();
  return texts;
}

}  // namespace

TEST_F(LedgerPageTest, EachFilterChangesTheRowsAndTheTotals) {
  LedgerPage* page = world.open();
  ASSERT_EQ(world.cards().size(), 9);
  EXPECT_EQ(world.cards().first().lines[0].text, "Zara • 2025-03-15 11:00 AM") << "newest first";
  // Profit leaves the Purchase box out: 1290 - 2240 = -950. The 600.00 in that box is the Tea
  // purchase, which did not go into inventory stock.
  EXPECT_EQ(world.summary(), QStringList({"Purchase | 600.00 | +2.0 | 1 Purchase", "Items | 2240.00 | +27.0 | 4 Items",
                                          "Profit | -950.00", "Sale | 1290.00 | -14.0 | 4 Sale"}));
  world.shoot(QStringLiteral("ledger_all_1280x720"));

  struct Case {
    const char* name;
    std::function<void()> apply;
    QStringList titles;
    QStringList summary;
  };
  // The cases run in this order on one page and filters carry over, so a step first undoes what
  // would narrow its own result: "item" goes back to all types, "party" empties the item field and
  // "today" empties the party field.
  const QList<Case> cases = {
      {"Purchase",
       [&] { world.press(Ask::purchase); },
       {"Rice", "Tea", "Rice", "Sugar", "Oil"},
       {"Purchase | 600.00 | +2.0 | 1 Purchase", "Items | 2240.00 | +27.0 | 4 Items", "Profit | -2240.00",
        "Sale | 0.00 | -0.0 | 0 Sale"}},
      {"Sale",
       [&] { world.press(Ask::sale); },
       {"Sugar", "Rice", "Oil", "Rice"},
       {"Items | 0.00 | +0.0 | 0 Items", "Profit | +1290.00", "Sale | 1290.00 | -14.0 | 4 Sale"}},
      {"item",
       [&] {
         world.press(Ask::all);
         // Upper case finds "Rice", so the search ignores case. Two purchases for 1440 and two
         // sales for 610 give 610 - 1440 = -830.
         world.typeItem(QStringLiteral("RICE"));
       },
       {"Rice", "Rice", "Rice", "Rice"},
       {"Items | 1440.00 | +14.0 | 2 Items", "Profit | -830.00", "Sale | 610.00 | -4.0 | 2 Sale"}},
      {"party",
       [&] {
         page->filtersCard()->itemField()->clear();
         // The start of a name is enough to find Zara. Her three movements are sales, so with no
         // stock bought among them the profit equals the sale total of 840.
         QTest::keyClicks(page->filtersCard()->partyField(), QStringLiteral("zar"));
         world.settle();
       },
       {"Sugar", "Rice", "Oil"},
       {"Items | 0.00 | +0.0 | 0 Items", "Profit | +840.00", "Sale | 840.00 | -11.0 | 3 Sale"}},
      {"today",
       [&] {
         page->filtersCard()->partyField()->clear();
         world.press(Ask::today);
       },
       {"Rice", "Tea", "Sugar", "Rice", "Oil"},
       {"Purchase | 600.00 | +2.0 | 1 Purchase", "Items | 440.00 | +4.0 | 1 Items", "Profit | +400.00",
        "Sale | 840.00 | -11.0 | 3 Sale"}},
  };
  for (const Case& c : cases) {
    c.apply();
    QStringList titles = world.titles();
    QStringList expected = c.titles;
    // Both lists are sorted because the cases say which movements must be there, not in what
    // order; newest first is checked above on the unfiltered page.
    titles.sort();
    expected.sort();
    EXPECT_EQ(titles, expected) << c.name;
    EXPECT_EQ(world.summary(), c.summary) << c.name;
    world.shoot(QStringLiteral("ledger_filter_%1_1280x720").arg(QString::fromLatin1(c.name)));
  }

  world.press(Ask::clear);
  EXPECT_EQ(world.cards().size(), 9);
  EXPECT_FALSE(page->filtersCard()->button(Ask::clear)->isVisible()) << "nothing left to clear";
  EXPECT_EQ(page->filtersCard()->button(Ask::from)->text(), "From");
}

TEST_F(LedgerPageTest, CardsShowTheMovementAndExpandIntoTheirDetail) {
  LedgerPage* page = world.open();
  world.typeItem(QStringLiteral("tea"));
  ASSERT_EQ(world.cards().size(), 1);
  RecordCard tea = world.cards().first();
  EXPECT_EQ(tea.badges.first().text, "PURCHASE");
  EXPECT_EQ(tea.lines[0].text, "Kamran • 2025-03-15 10:00 AM");
  EXPECT_EQ(tea.lines[1].text, "Purchased: 2 box");
  // Tea stayed out of inventory, so there is no stock total to give and the line holds a dash.
  EXPECT_EQ(tea.lines[2].text, "Total: -");
  EXPECT_EQ(tea.amount.text, "Rs. 600.00");

  page->filtersCard()->itemField()->clear();
  world.typeItem(QStringLiteral("rice"));
  world.press(Ask::sale);
  // Newest first: Zara's sale on the 15th leaves 10 of Rice.
  const RecordCard zara = world.cards().first();
  ASSERT_EQ(zara.title, "Rice");
  EXPECT_EQ(zara.badges.first().text, "OUT");
  EXPECT_EQ(zara.lines[2].text, "Remaining: 10");
  // visualRect() answers in the viewport's coordinates, so the click has to go to the viewport and
  // not to the list itself.
  QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    page->list()->visualRect(page->model()->index(0, 0)).center());
  QApplication::processEvents();
  QStringList details;
  // Detail rows follow their card directly, so after opening row 0 they are rows 1 and 2. A title
  // and two lines from each make up the six texts below.
  for (const RecordCard& card : world.cards().mid(1, 2)) {
    details << card.title;
    for (const CardText& line : card.lines) details << line.text;
  }
  EXPECT_EQ(details, QStringList({"Customer: Zara", "Sale Date: 2025-03-15 11:00 AM", "Item: Rice",
                                  "Sold Quantity: 1", "Remaining Stock: 10", "Total Amount: Rs. 160.00"}));
  EXPECT_EQ(world.cards().size(), 4) << "two sales, the first followed by its two detail rows";
  for (const QSize size : {QSize(1280, 720), QSize(800, 600), QSize(420, 800)}) {
    world.window.resize(size);
    world.shoot(QStringLiteral("ledger_card_detail_%1x%2").arg(size.width()).arg(size.height()));
  }
  world.window.resize(1280, 720);

  // A filter change keeps the card open; the mode switch closes every card.
  world.press(Ask::all);
  // Rice has two purchases and two sales: 4 cards, plus the 2 detail rows still open under Zara's
  // sale.
  EXPECT_EQ(world.cards().size(), 6);
  page->modeSwitch()->setCurrentIndex(1);
  world.settle();
  EXPECT_EQ(world.titles(), QStringList({"Rice", "Rice"})) << "Summary: Rice's sales and its purchases, one row each";
  EXPECT_EQ(world.cards().first().lines[1].text, "2 entries • 2025-03-10 → 2025-03-15");
  EXPECT_EQ(world.services.state.settings.getLedgerViewMode(), LedgerViewMode::summary) << "the choice is remembered";
  world.shoot(QStringLiteral("ledger_summary_1280x720"));
  page->modeSwitch()->setCurrentIndex(0);
  world.settle();
  // Four cards and no detail rows: the switch to Summary closed the open card, and coming back
  // does not open it again.
  EXPECT_EQ(world.cards().size(), 4);
}

TEST_F(LedgerPageTest, StockReportShowsEachProductsDay) {
  LedgerPage* page = world.open();
  // Sale is chosen first so that entering the stock report has a type to clear.
  world.press(Ask::sale);
  world.press(Ask::items);
  EXPECT_TRUE(page->stockReport()->isVisible());
  EXPECT_FALSE(page->modeSwitch()->isVisible());
  EXPECT_FALSE(page->filtersCard()->partyField()->isVisible());
  EXPECT_FALSE(page->filtersCard()->button(Ask::sale)->isChecked()) << "the type is cleared";
  EXPECT_TRUE(page->filtersCard()->button(Ask::startToToday)->isChecked());
  EXPECT_EQ(page->filtersCard()->button(Ask::from)->text(), "2025-03-01") << "the first stock day";
  // Held by reference and read again after the search below, so the view has to keep this model
  // and change its rows.
  const StockReportModel& model = *page->stockReport()->model();
  ASSERT_EQ(model.rowCount(), 3);
  // The columns are number, product, unit, opening, received, consumption and closing on the To
  // day, 15 March. Closing is opening + received - consumption, for Rice 7 + 4 - 1 = 10. Tea has
  // no row, as it never entered inventory.
  EXPECT_EQ(columnTexts(model, 0), QStringList({"1", "Oil", "L", "8.0", "0.0", "8.0", "0.0"}));
  EXPECT_EQ(columnTexts(model, 1), QStringList({"2", "Rice", "kg", "7.0", "4.0", "1.0", "10.0"}));
  EXPECT_EQ(columnTexts(model, 2), QStringList({"3", "Sugar", "bag", "5.0", "0.0", "2.0", "3.0"}));
  // Sums of the rows above: opening 8 + 7 + 5 = 20, received 4, consumption 8 + 1 + 2 = 11,
  // closing 0 + 10 + 3 = 13, which is also 20 + 4 - 11.
  EXPECT_EQ(page->stockReport()->totals()->shownTexts(),
            QStringList({"Opening | 20.0 | Opening", "Received | 4.0 | Received", "Consumption | 11.0 | Consumption",
                         "Closing | 13.0 | Closing"}));
  for (const QSize size : {QSize(1280, 720), QSize(800, 600), QSize(420, 800)}) {
    world.window.resize(size);
    world.shoot(QStringLiteral("ledger_stock_report_%1x%2").arg(size.width()).arg(size.height()));
  }
  world.window.resize(1280, 720);

  world.typeItem(QStringLiteral("zz"));
  EXPECT_EQ(page->emptyText(), "No stock report rows found.\nRows appear when inventory stock moves.");
  world.press(Ask::clear);
  EXPECT_TRUE(page->filters().showStockReport) << "Clear Filters stays in the stock report";
  EXPECT_EQ(model.rowCount(), 3);

  world.press(Ask::sale);
  EXPECT_FALSE(page->stockReport()->isVisible());
  EXPECT_EQ(page->filters().from, QDate(2025, 3, 1)) << "the stock report's dates stay as the ledger's filter";
  EXPECT_EQ(world.cards().size(), 4) << "the sale lines from 1 March to today";
}

// The stock report is built on a worker: the page says it is building (not that nothing moved)
// until the report arrives, and a report asked for before a newer one is never shown.
TEST_F(LedgerPageTest, StockReportArrivesWhenBuiltAndOnlyTheLatestIsShown) {
  LedgerPage* page = world.open();
  int shown = 0;
  // Connected after the page has opened, so the count starts with the builds asked for below.
  QObject::connect(page, &LedgerPage::viewShown, page, [&shown] { ++shown; });
  // Pressed without a turn of the event loop, so the build cannot have been delivered yet.
  page->filtersCard()->button(Ask::items)->click();
  EXPECT_TRUE(page->isBuilding());
  EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("ledgerBuilding"))->isVisible());
  EXPECT_TRUE(page->emptyText().isEmpty()) << "no empty message while the report is built";
  EXPECT_EQ(page->filtersCard()->button(Ask::from)->text(), "From") << "the first stock day is not known yet";
  // Laid out, but the build's delivery still waits in the queue.
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  saveScreenshot(world.window, QStringLiteral("ledger"), QStringLiteral("ledger_stock_report_building_1280x720"));

  // Typed before the whole-shop report was delivered: only the filtered one shows.
  page->filtersCard()->itemField()->setText(QStringLiteral("sug"));
  world.settle();
  // One and not two: the whole-shop report was dropped, not shown for a moment and then replaced.
  EXPECT_EQ(shown, 1);
  const StockReportModel& model = *page->stockReport()->model();
  ASSERT_EQ(model.rowCount(), 1);
  // Sugar is number 1 here but 3 in the unfiltered report, as the numbers are given to the rows
  // that remain.
  EXPECT_EQ(columnTexts(model, 0), QStringList({"1", "Sugar", "bag", "5.0", "0.0", "2.0", "3.0"}));
  EXPECT_FALSE(page->findChild<QLabel*>(QStringLiteral("ledgerBuilding"))->isVisible());
  EXPECT_EQ(page->filtersCard()->button(Ask::from)->text(), "2025-03-01") << "filled in when the report arrived";
  EXPECT_TRUE(page->filtersCard()->button(Ask::startToToday)->isChecked());
}

// The filters and the totals scroll away with the cards, as one column: with every filter row
// shown, a scrolled page gives the whole window to the cards, not the sliver under the filters.
// An Urdu item's name starts where its card's other lines start.
TEST_F(LedgerPageTest, TheWholeColumnScrollsWithTheCards) {
  // Twelve more purchases make the column longer than the window at both sizes. Rows 0, 4 and 8
  // get the Urdu name, and the days run from 2 to 11 March, so This Month keeps them all.
  for (int i = 0; i < 12; ++i) {
    PurchaseLine row = LedgerPageWorld::line("Rice", "kg", 1 + i, 100);
    if (i % 4 == 0) row.product = QStringLiteral("\u0686\u0627\u0648\u0644 \u0628\u0627\u0633\u0645\u062A\u06CC");
    world.storePurchase(10 + i, DateTime::local(2025, 3, 2 + i % 10, 9 + i % 5), QStringLiteral("Bilal Traders"), {row});
  }
  // The state is refreshed after the purchases are stored and before a page opens, so that the
  // page is built with them.
  runTask(world.services.state.refreshLocalState());
  for (const QSize size : {QSize(1280, 720), QSize(800, 600)}) {
    SCOPED_TRACE(size.width());
    LedgerPage* page = world.open(size);
    // The clear button is hidden while no filter is set; choosing This Month brings its row into
    // the header.
    world.press(Ask::thisMonth);
    ASSERT_TRUE(page->filtersCard()->button(Ask::clear)->isVisible());
    HeaderScrollColumn* column = page->column();
    ASSERT_TRUE(column->scrollBar()->isVisible());
    EXPECT_EQ(column->headerScrolled(), 0);
    EXPECT_GT(page->list()->geometry().top(), 0) << "the cards start under the filters and totals";
    world.shoot(QStringLiteral("ledger_column_top_%1x%2").arg(size.width()).arg(size.height()));

    const int head = column->header()->height();
    // Scrolling by exactly the header's height uses up the whole movement on the header: the list
    // then sits at the top of the column and has not yet scrolled its own rows.
    column->scrollBar()->setValue(head);
    QApplication::processEvents();
    // QRect::bottom() is top + height - 1, so a header moved up by its full height ends at -1,
    // just above the visible area.
    EXPECT_EQ(column->header()->geometry().bottom(), -1) << "the filters and totals scrolled away";
    EXPECT_EQ(page->list()->geometry().top(), 0);
    EXPECT_EQ(page->list()->verticalScrollBar()->value(), 0) << "the cards from their first";
    int whole = 0;
    for (int row = 0; row < page->model()->rowCount(); ++row) {
      const QRect card = page->list()->visualRect(page->model()->index(row, 0));
      // Counts a card when both its edges lie inside the viewport, so one cut off at the top or
      // bottom is left out. The bound below is 720 / 120 = 6 cards, or 600 / 120 = 5.
      if (card.top() >= 0 && card.bottom() < page->list()->viewport()->height()) ++whole;
    }
    EXPECT_GE(whole, size.height() / 120) << "the window's height holds cards";
    world.shoot(QStringLiteral("ledger_column_scrolled_%1x%2").arg(size.width()).arg(size.height()));

    const QStringList titles = world.titles();
    const auto urdu = std::find_if(titles.begin(), titles.end(), [](const QString& title) { return title.isRightToLeft(); });
    ASSERT_NE(urdu, titles.end());
    // A title's position in the list serves as its model row, which holds because titles() is read
    // in row order and no card is open.
    page->list()->scrollTo(page->model()->index(int(urdu - titles.begin()), 0), QAbstractItemView::PositionAtCenter);
    QApplication::processEvents();
    world.shoot(QStringLiteral("ledger_column_urdu_%1x%2").arg(size.width()).arg(size.height()));

    column->scrollBar()->setValue(column->scrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(page->list()->verticalScrollBar()->value(), page->list()->verticalScrollBar()->maximum())
        << "the column's end is the last card";
    // Leaves this page before the next size opens a new one, so that pages do not pile up in the
    // navigator.
    world.navigator->pop();
    QApplication::processEvents();
  }
}

TEST_F(LedgerPageTest, PickersRefuseToBeforeFromAndOpenOnTheFirstStockDay) {
  // A stock day more than five years back: the From picker must still open on it.
  world.storePurchase(3, DateTime::local(2018, 6, 2, 9), QStringLiteral("Old Stock"),
                      {LedgerPageWorld::line("Salt", "kg", 1, 10)});
  runTask(world.services.state.refreshLocalState());
  LedgerPage* page = world.open();
  world.press(Ask::items);
  EXPECT_EQ(page->filtersCard()->button(Ask::from)->text(), "2018-06-02");
  QDate opened;
  // The answer is set up before the picker is asked for, since pickDate() is started without
  // waiting and its dialog is dealt with while the world settles. opened must therefore be read
  // after settle().
  world.dialogs.answerNext([&opened](QDialog& dialog) {
    auto* picker = static_cast<LedgerDateDialog*>(&dialog);
    opened = picker->calendar()->selectedDate();
    // Rejecting changes no date, so the next pick still starts from the range 2 June 2018 to 15
    // March 2025.
    picker->reject();
  });
  spawn(page->pickDate(true));
  world.settle();
  EXPECT_EQ(opened, QDate(2018, 6, 2));

  world.dialogs.answerNext([](QDialog& dialog) {
    // 20 March is later than the To day of 15 March that the stock report set, so as a From day it
    // is refused.
    static_cast<LedgerDateDialog*>(&dialog)->calendar()->setSelectedDate(QDate(2025, 3, 20));
    dialog.accept();
  });
  spawn(page->pickDate(true));
  world.settle();
  EXPECT_EQ(world.snack(), "To date cannot be earlier than From date.");
  EXPECT_EQ(page->filters().from, QDate(2018, 6, 2)) << "nothing changes";
  EXPECT_EQ(page->filters().to, QDate(2025, 3, 15));

  world.dialogs.answerNext([](QDialog& dialog) {
    static_cast<LedgerDateDialog*>(&dialog)->calendar()->setSelectedDate(QDate(2025, 3, 10));
    dialog.accept();
  });
  // false picks the To day, true above the From day. 10 March is after From, so it is accepted,
  // and as it is not today the Start to Today chip is no longer checked.
  spawn(page->pickDate(false));
  world.settle();
  EXPECT_EQ(page->filtersCard()->button(Ask::to)->text(), "2025-03-10");
  EXPECT_FALSE(page->filtersCard()->button(Ask::startToToday)->isChecked());
  // The report is for the To day: Zara's sale on the 15th is not in it yet.
  EXPECT_EQ(page->stockReport()->model()->index(1, 6).data().toString(), "7.0");
}

TEST_F(LedgerPageTest, EmptyLedgerAndEveryFilterKindAtEachSize) {
  LedgerPage* page = world.open(QSize(800, 600));
  world.typeItem(QStringLiteral("nothing like it"));
  EXPECT_EQ(page->emptyText(), "No inventory movements found.\nMovements appear when purchases or sales are saved.");
  EXPECT_EQ(world.summary(), QStringList({"Items | 0.00 | +0.0 | 0 Items", "Profit | +0.00", "Sale | 0.00 | -0.0 | 0 Sale"}));
  // Nothing matches the search, so there is no purchase-only amount and the Purchase box is left
  // out; a row is made no longer than the boxes there are.
  EXPECT_EQ(page->summaryBar()->boxesPerRow(), 3) << "the three boxes shown fill one row";
  page->filtersCard()->itemField()->clear();
  world.settle();

  const QList<std::pair<const char*, Ask>> kinds = {
      {"all", Ask::all}, {"purchase", Ask::purchase}, {"sale", Ask::sale}, {"today", Ask::today}, {"month", Ask::thisMonth}};
  for (const QSize size : {QSize(1280, 720), QSize(800, 600), QSize(420, 800)}) {
    world.window.resize(size);
    for (const auto& [name, ask] : kinds) {
      world.press(ask);
      world.shoot(QStringLiteral("ledger_%1_%2x%3").arg(QString::fromLatin1(name)).arg(size.width()).arg(size.height()));
    }
    // Filters outlast a resize, so without this the first picture at the next size would still be
    // narrowed to the month.
    world.press(Ask::clear);
  }
  // The window is still 420 wide from the last round. With the filters cleared the Purchase box is
  // back, so four boxes stand in two rows.
  EXPECT_EQ(page->summaryBar()->boxesPerRow(), 2) << "a narrow window: two boxes to a row";
}

TEST_F(LedgerPageTest, BackLeavesThePage) {
  LedgerPage* page = world.open();
  bool closed = false;
  // The page asks to be closed through a signal. The lambda runs during the click itself, so the
  // flag can be checked without turning the event loop.
  QObject::connect(page, &LedgerPage::closeRequested, [&closed] { closed = true; });
  QTest::mouseClick(page->titleBar()->backButton(), Qt::LeftButton);
  EXPECT_TRUE(closed);
}

TEST_F(LedgerPageTest, KeyboardChoosesFiltersAndOpensACard) {
  LedgerPage* page = world.open();
  QPushButton* sale = page->filtersCard()->button(Ask::sale);
  sale->setFocus();
  QTest::keyClick(sale, Qt::Key_Return);
  world.settle();
  EXPECT_EQ(world.cards().size(), 4) << "Enter on the Sale chip chooses it";

  page->list()->setFocus();
  // Return acts on the current card, so having the focus is not enough: a row must be made current
  // first. The count then goes from 4 sales to 4 + 2 detail rows.
  page->list()->setCurrentIndex(page->model()->index(0, 0));
  QTest::keyClick(page->list(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(world.cards().size(), 6) << "Enter opens the current card's details";
  // The details were added below the card, so row 0 is still current and the second Return reaches
  // the same card.
  QTest::keyClick(page->list(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(world.cards().size(), 4) << "and closes them again";
}
