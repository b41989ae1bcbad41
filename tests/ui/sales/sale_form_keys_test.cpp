// A customer's folded sale cards are painted rows, not widgets, and stay usable from the keyboard:
// Tab reaches them, the arrows move between them, Enter unfolds one into its card with the focus
// inside, folding it gives the focus back to its row, and the Delete key asks to delete its sale.

#include "ui/sales/sale_form_world.h"

#include <QApplication>

namespace {

class SaleFormKeysTest : public ::testing::Test {
protected:
  void SetUp() override {
    world.startOwner();
    world.stockItem(QStringLiteral("Sugar"), {500});
    customer = world.addCustomer(QStringLiteral("Ali Traders"));
    for (int i = 0; i < kSales; ++i) {
      Sale sale = Sale::create();
      sale.customerId = customer;
      sale.customerName = QStringLiteral("Ali Traders");
      sale.receiptNo = world.state().saleOperations.nextSaleNumber();
      sale.date = DateTime::local(2026, 11, 1 + i, 10);
      SaleLine line = SaleLine::create();
      line.itemName = QStringLiteral("Sugar");
      line.quantity = 1;
      line.rate = 10;
      line.isSaved = true;
      sale.lines = {line};
      runTask(world.state().saleOperations.addSale(sale));
    }
    world.open(customer, QStringLiteral("Ali Traders"));
  }
  // The stored sales of the page's list, newest first (as the list shows them).
  QString saleIdAt(int card) const { return world.form->cards()[card]->sale().saleId; }
  bool focusInside(const QWidget* card) const {
    return card && QApplication::focusWidget() && card->isAncestorOf(QApplication::focusWidget());
  }

  static constexpr int kSales = 40;
  SaleFormWorld world;
  QString customer;
};

TEST_F(SaleFormKeysTest, FoldedCardsCostNoWidget) {
  ASSERT_EQ(world.form->cards().size(), kSales + 1);
  // The blank card being typed into is the one widget card; every stored sale in view is painted.
  EXPECT_EQ(world.form->list()->cardWidgets(), 1);
  EXPECT_EQ(world.paintedActionNames(saleIdAt(1)), QStringList({QStringLiteral("expand"), QStringLiteral("receipt"), QStringLiteral("delete")}));
  EXPECT_FALSE(world.form->list()->rowRect(SaleFormWorld::rowId(saleIdAt(1))).isEmpty());
}

TEST_F(SaleFormKeysTest, TabAndTheArrowsReachAFoldedCardAndEnterUnfoldsIt) {
  EditorCardList* list = world.form->list();
  // Tab from the action bar's last button (Add Payment, after Add Sale) reaches the list.
  world.form->addSaleButton()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(world.form->addSaleButton(), Qt::Key_Tab);
  ASSERT_TRUE(world.form->addPaymentButton()->hasFocus());
  QTest::keyClick(world.form->addPaymentButton(), Qt::Key_Tab);
  ASSERT_TRUE(list->hasFocus());
  EXPECT_EQ(list->currentRecord(), SaleFormWorld::rowId(saleIdAt(1)));
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Down);
  ASSERT_EQ(list->currentRecord(), SaleFormWorld::rowId(saleIdAt(3)));

  // Enter unfolds the card; the keyboard goes into it.
  QTest::keyClick(list, Qt::Key_Return);
  world.settle();
  SaleCard* card = world.form->cardOf(saleIdAt(3));
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(world.form->cards()[3]->isExpanded);
  EXPECT_TRUE(focusInside(card));

  // Folded again from its own arrow: the row is painted and the keyboard stands on it.
  auto* fold = card->findChild<QToolButton*>(QStringLiteral("expandSale"));
  ASSERT_NE(fold, nullptr);
  fold->setFocus(Qt::TabFocusReason);
  QTest::keyClick(fold, Qt::Key_Space);
  world.settle();
  EXPECT_FALSE(world.form->cards()[3]->isExpanded);
  EXPECT_EQ(world.form->cardOf(saleIdAt(3)), nullptr);
  EXPECT_TRUE(list->hasFocus());
  EXPECT_EQ(list->currentRecord(), SaleFormWorld::rowId(saleIdAt(3)));

  // Space unfolds as Enter does.
  QTest::keyClick(list, Qt::Key_Space);
  world.settle();
  EXPECT_NE(world.form->cardOf(saleIdAt(3)), nullptr);
}

TEST_F(SaleFormKeysTest, TheDeleteKeyAndTheChosenActionAskToDeleteTheSale) {
  EditorCardList* list = world.form->list();
  list->setFocus(Qt::TabFocusReason);
  const QString saleId = list->currentRecord();
  ASSERT_FALSE(saleId.isEmpty());
  const Sale* sale = world.stored(saleId);
  ASSERT_NE(sale, nullptr);
  const QString question = QStringLiteral("Delete Sale #%1?").arg(sale->receiptNo);

  world.dialogs.pressNext(QStringLiteral("Cancel"));
  QTest::keyClick(list, Qt::Key_Delete);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !world.form->isBusy(); }, 5000));
  ASSERT_FALSE(world.dialogs.seen().empty());
  EXPECT_EQ(world.dialogs.seen().back().text, question);
  EXPECT_FALSE(world.stored(saleId)->deleted);

  // Right, Right, Right: from the arrow past the receipt to the delete; Enter presses it.
  world.dialogs.pressNext(QStringLiteral("Delete"));
  QTest::keyClick(list, Qt::Key_Right);
  QTest::keyClick(list, Qt::Key_Right);
  QTest::keyClick(list, Qt::Key_Right);
  QTest::keyClick(list, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.stored(saleId)->deleted; }, 5000));
  world.settle();
  EXPECT_EQ(world.holderOf(saleId), nullptr);
}

}  // namespace
