// Quick sell on a retail sale form over the real business state: taps sell one paid unit each
// (stock, journal and receipt numbers agree after every one), two-second holds undo them newest
// first, a hold let go early undoes nothing; an item out of stock or short in its batches records
// nothing; unsaved cards are not dropped unasked on the way to the grid; a staff user's undo is a
// request; the grid reflows with the window.

#include "common/screenshots.h"
#include "sale_form_world.h"
#include "ui/kit/stock_level.h"
#include "ui/sales/quick_sell_delegate.h"
#include "ui/sales/quick_sell_model.h"
#include "ui/sales/quick_sell_panel.h"
#include "ui/sales/sale_mode_toggle.h"

#include <QAbstractItemModelTester>
#include <QListView>

namespace {

class QuickSellWorld : public SaleFormWorld {
public:
  SaleFormPage* openRetail() { return open(QStringLiteral("RETAIL"), QStringLiteral("Retail"), {.retailMode = true}); }
  QuickSellPanel* openQuickSell() {
    openRetail();
    QTest::mouseClick(form->modeToggle()->quickSellTab(), Qt::LeftButton);
    settle();
    // The grid's model keeps Qt's model contract through every sale and undo, as the kit's models
    // do; the checker goes with the model.
    new QAbstractItemModelTester(panel()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal,
                                 panel()->model());
    return panel();
  }
  QuickSellPanel* panel() const { return form->quickSellPanel(); }
  QWidget* viewport() const { return panel()->grid()->viewport(); }
  static QString idOf(const QString& name) { return QStringLiteral("item-") + name; }
  QuickSellTileState tile(const QString& name) const { return panel()->tileState(idOf(name)); }
  QPoint sellPoint(const QString& name) const {
    return QuickSellDelegate::sellArea(panel()->tileRect(idOf(name))).center();
  }
  QPoint undoPoint(const QString& name) const {
    return QuickSellDelegate::undoArea(panel()->tileRect(idOf(name))).center();
  }
  void waitIdle(const QString& name) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tile(name).busy; }, 5000));
    settle();
  }
  void tapSell(const QString& name) {
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, sellPoint(name));
    waitIdle(name);
  }
  // Holds the undo segment until the hold completes and its undo has run, then lets go.
  void holdUndo(const QString& name) {
    const qsizetype before = panel()->undoStack().size();
    QTest::mousePress(viewport(), Qt::LeftButton, {}, undoPoint(name));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel()->undoStack().size() < before && !tile(name).busy; },
                                QuickSellPanel::kHoldMilliseconds + 5000));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, undoPoint(name));
    settle();
  }
  QList<const Sale*> walkInSales() const { return liveSalesOf(QStringLiteral("RETAIL")); }
};

TEST(QuickSell, TapsSellOnePaidUnitEachAndHoldsUndoThemNewestFirst) {
  QuickSellWorld world;
  world.startOwner();
  world.state().settings.setTaxSettings(true, QStringLiteral("5"), QStringLiteral("NTN-1"));
  world.stockItem(QStringLiteral("Sugar"), {2, 3}, 200);
  world.stockItem(QStringLiteral("Rice"), {5}, 50);
  QuickSellPanel* panel = world.openQuickSell();
  ASSERT_TRUE(world.form->quickSellShown());
  EXPECT_TRUE(world.state().saleRetailQuickSellNotifier.value());
  EXPECT_FALSE(world.form->addSaleButton()->isVisible());
  // Never sold: from A to Z.
  ASSERT_EQ(panel->model()->tileAt(0)->name, QStringLiteral("Rice"));

  QList<std::int64_t> receipts;
  for (int sold = 1; sold <= 3; ++sold) {
    if (sold < 3) {
      world.tapSell(QStringLiteral("Sugar"));
    } else {
      // The keyboard sells the current tile as well.
      panel->grid()->setFocus();
      panel->grid()->setCurrentIndex(panel->model()->index(panel->model()->rowOf(QuickSellWorld::idOf("Sugar"))));
      QTest::keyClick(panel->grid(), Qt::Key_Return);
      world.waitIdle(QStringLiteral("Sugar"));
    }
    const QList<const Sale*> sales = world.walkInSales();
    ASSERT_EQ(sales.size(), sold);
    const Sale& sale = *sales.last();
    receipts << sale.receiptNo;
    EXPECT_EQ(sale.lines.size(), 1);
    EXPECT_FALSE(sale.lines.first().isLoan);
    EXPECT_EQ(sale.taxAmount, 10);
    EXPECT_EQ(sale.taxRegistrationNumber, QStringLiteral("NTN-1"));
    EXPECT_EQ(world.itemStock(QStringLiteral("Sugar")), 5 - sold);
    EXPECT_EQ(world.journalSold(QStringLiteral("Sugar")), sold);
    EXPECT_EQ(world.snack(), QStringLiteral("Sold 1 × Sugar"));
  }
  EXPECT_EQ(receipts[1], receipts[0] + 1);
  EXPECT_EQ(receipts[2], receipts[1] + 1);
  // The oldest batch went first; the item sold last leads the grid, its badge following the stock.
  EXPECT_EQ(world.batchRemaining(QStringLiteral("Sugar-batch-1")), 0);
  EXPECT_EQ(panel->model()->tileAt(0)->name, QStringLiteral("Sugar"));
  EXPECT_EQ(StockLevel::of(panel->model()->tileAt(0)->quantity).text, QStringLiteral("2 left"));

  // A hold let go before its end undoes nothing, and its fill goes back.
  QTest::mousePress(world.viewport(), Qt::LeftButton, {}, world.undoPoint(QStringLiteral("Sugar")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.tile(QStringLiteral("Sugar")).holdProgress > 0; }, 5000));
  QTest::mouseRelease(world.viewport(), Qt::LeftButton, {}, world.undoPoint(QStringLiteral("Sugar")));
  world.settle();
  EXPECT_EQ(world.tile(QStringLiteral("Sugar")).holdProgress, 0);
  EXPECT_EQ(world.walkInSales().size(), 3);

  for (int undone = 1; undone <= 3; ++undone) {
    ASSERT_TRUE(world.tile(QStringLiteral("Sugar")).undoEnabled());
    world.holdUndo(QStringLiteral("Sugar"));
    const QList<const Sale*> sales = world.walkInSales();
    ASSERT_EQ(sales.size(), 3 - undone);
    // Newest first: the sales left are the oldest ones.
    for (const Sale* sale : sales) EXPECT_LT(sale->receiptNo, receipts[3 - undone]);
    EXPECT_EQ(world.itemStock(QStringLiteral("Sugar")), 2 + undone);
    EXPECT_EQ(world.journalSold(QStringLiteral("Sugar")), 3 - undone);
    EXPECT_EQ(world.snack(), QStringLiteral("Undid sale of Sugar"));
  }
  EXPECT_FALSE(world.tile(QStringLiteral("Sugar")).undoEnabled());
  EXPECT_EQ(world.batchRemaining(QStringLiteral("Sugar-batch-1")), 2);
}

TEST(QuickSell, AnItemThatCannotCoverOneUnitRecordsNothing) {
  QuickSellWorld world;
  world.startOwner();
  world.stockItem(QStringLiteral("Salt"), {}, 30);
  // Counted in stock, but no batch holds it.
  Item ghost = Item::create(QStringLiteral("Bag"), QStringLiteral("Ghee"), 900, 3);
  ghost.itemId = QuickSellWorld::idOf(QStringLiteral("Ghee"));
  QList<Item> items = world.services.store.loadItems();
  items.append(ghost);
  world.services.store.saveItems(items);
  runTask(world.state().refreshLocalState());
  world.openQuickSell();

  EXPECT_EQ(StockLevel::of(world.itemStock(QStringLiteral("Salt"))).text, QStringLiteral("Out of Stock"));
  const QuickSellModel& listed = *world.panel()->model();
  EXPECT_FALSE(world.tile(QStringLiteral("Salt")).canSell(*listed.tileAt(listed.rowOf(QuickSellWorld::idOf("Salt")))));
  world.tapSell(QStringLiteral("Salt"));
  EXPECT_TRUE(world.walkInSales().isEmpty());

  world.tapSell(QStringLiteral("Ghee"));
  EXPECT_TRUE(world.snack().startsWith(QStringLiteral("Insufficient stock for \"Ghee\": "))) << world.snack().toStdString();
  EXPECT_TRUE(world.walkInSales().isEmpty());
  EXPECT_FALSE(world.tile(QStringLiteral("Ghee")).busy);
  EXPECT_FALSE(world.tile(QStringLiteral("Ghee")).undoAvailable);
  EXPECT_EQ(world.itemStock(QStringLiteral("Ghee")), 3);
}

TEST(QuickSell, UnsavedCardsAreNotDroppedUnaskedOnTheWayToTheGrid) {
  QuickSellWorld world;
  world.startOwner();
  world.stockItem(QStringLiteral("Sugar"), {5}, 200);
  world.openRetail();
  world.typeRow(world.firstCard(), 0, QStringLiteral("Sugar"), QStringLiteral("2"), QStringLiteral("200"));
  ASSERT_TRUE(world.form->cards().first()->hasUnsaved);
  const QString typedSale = world.form->cards().first()->sale().saleId;

  // Asked, and kept: the cards stay in view with what was typed.
  world.dialogs.pressNext(QStringLiteral("Keep Editing"));
  QTest::mouseClick(world.form->modeToggle()->quickSellTab(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !world.form->isBusy(); }, 5000));
  ASSERT_EQ(world.dialogs.seen().size(), 1u);
  EXPECT_EQ(world.dialogs.seen().back().title, QStringLiteral("Unsaved sales"));
  EXPECT_FALSE(world.form->quickSellShown());
  EXPECT_FALSE(world.state().saleRetailQuickSellNotifier.value());
  EXPECT_FALSE(world.form->modeToggle()->quickSell());
  EXPECT_TRUE(world.form->cards().first()->hasUnsaved);

  // The setting turned on another retail form leaves this one's typed rows in view.
  world.state().settings.setSaleRetailQuickSell(true);
  world.settle();
  EXPECT_FALSE(world.form->quickSellShown());
  world.state().settings.setSaleRetailQuickSell(false);

  // Asked, and discarded: the grid shows; back on the cards, a fresh blank card and nothing typed.
  world.dialogs.pressNext(QStringLiteral("Discard and Switch"));
  QTest::mouseClick(world.form->modeToggle()->quickSellTab(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.form->quickSellShown(); }, 5000));
  QTest::mouseClick(world.form->modeToggle()->linesTab(), Qt::LeftButton);
  world.settle();
  EXPECT_FALSE(world.form->quickSellShown());
  EXPECT_FALSE(world.state().saleRetailQuickSellNotifier.value());
  ASSERT_FALSE(world.form->cards().isEmpty());
  EXPECT_NE(world.form->cards().first()->sale().saleId, typedSale);
  EXPECT_FALSE(SaleFormRules::anyUnsaved(world.form->cards()));
  EXPECT_TRUE(world.walkInSales().isEmpty());
  EXPECT_EQ(world.itemStock(QStringLiteral("Sugar")), 5);
}

TEST(QuickSell, AStaffUsersUndoIsSentForApproval) {
  QuickSellWorld world;
  world.startStaff({QStringLiteral("sales.access"), QStringLiteral("sales.create"), QStringLiteral("sales.delete")});
  world.stockItem(QStringLiteral("Sugar"), {5}, 200);
  world.openQuickSell();
  world.tapSell(QStringLiteral("Sugar"));
  ASSERT_EQ(world.snack(), QStringLiteral("Sold 1 × Sugar"));
  ASSERT_EQ(world.walkInSales().size(), 1);
  world.holdUndo(QStringLiteral("Sugar"));
  EXPECT_EQ(world.snack(), QStringLiteral("Deletion sent for approval"));
}

TEST(QuickSell, TheGridReflowsWithTheWindow) {
  QuickSellWorld world;
  world.startOwner();
  const QStringList names{"Basmati Rice", "Cooking Oil 5L", "Sugar 50kg", "Red Chilli Powder 200g", "Salt",
                          "Black Tea 950g", "Washing Powder", "Lentils (Masoor)", "Ghee 1kg Tin"};
  const QList<QList<double>> stock{{40}, {12}, {60}, {4}, {}, {9}, {25}, {3}, {0.4}};
  for (int i = 0; i < int(names.size()); ++i) world.stockItem(names[i], stock[i], 150 + 90 * i);
  world.openQuickSell();
  world.tapSell(QStringLiteral("Sugar 50kg"));
  world.tapSell(QStringLiteral("Basmati Rice"));

  struct Case {
    QSize window;
    bool oneColumn;
  };
  for (const Case& c : {Case{QSize(1280, 720), false}, Case{QSize(420, 800), true}}) {
    world.window.resize(c.window);
    world.settle();
    const QRect first = world.panel()->tileRect(QuickSellWorld::idOf(world.panel()->model()->tileAt(0)->name));
    const QRect second = world.panel()->tileRect(QuickSellWorld::idOf(world.panel()->model()->tileAt(1)->name));
    EXPECT_EQ(first.height(), QuickSellDelegate::kTileHeight);
    EXPECT_LE(first.width(), QuickSellDelegate::kMaxTileWidth);
    EXPECT_EQ(second.top() > first.top(), c.oneColumn) << c.window.width();
    EXPECT_GE(first.right(), first.left());
    const QString suffix = QStringLiteral("_%1x%2").arg(c.window.width()).arg(c.window.height());
    EXPECT_FALSE(saveScreenshot(world.window, QStringLiteral("sales"), QStringLiteral("quick_sell") + suffix).isNull());
  }
}

}  // namespace
