// The item page from the keyboard alone, and its list kept in place while items change
// elsewhere: adding items with keys only, the edit dialog's number fields, the cards' actions by
// key, Esc in the search, and one changed item repainting one card with the current card, the
// scroll position and a half-typed form left alone.

#include "item_page_world.h"

#include "ui/items/delete_item_dialog.h"
#include "ui/items/edit_item_dialog.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/memory_text_field.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>

namespace {

// Types into whatever holds the keyboard focus, as a user at the keyboard does.
void typeHere(const QString& text) {
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  QTest::keyClicks(focused, text);
}
void pressHere(Qt::Key key) {
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  QTest::keyClick(focused, key);
}

class ItemPageKeysTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(world.folder.isValid());
    world.startGuest();
  }

  void waitIdle() { ASSERT_TRUE(QTest::qWaitFor([&] { return !world.page->isBusy(); }, 10000)); }

  // The list view with the keyboard on the card of `name`.
  RecordListView* focusCard(const QString& name) {
    QApplication::processEvents();  // a list that just appeared takes its size
    RecordListView* view = world.page->list()->view();
    view->setFocus();
    const RecordCard* card = world.row(name);
    EXPECT_NE(card, nullptr);
    if (!card) return view;
    view->setCurrentIndex(
        world.page->list()->proxy()->mapFromSource(world.page->model()->index(world.page->model()->rowOf(card->id), 0)));
    return view;
  }

  ItemPageWorld world;
};

TEST_F(ItemPageKeysTest, ThreeItemsAddedWithTheKeyboardAlone) {
  world.open();
  EXPECT_EQ(QApplication::focusWidget(), world.page->form()->nameField()->lineEdit()) << "the page starts in the name";
  const struct {
    const char* name;
    const char* quantity;
    const char* price;
    double expectQuantity;
    double expectPrice;
  } items[] = {{"Apple", "5", "10", 5, 10}, {"Brick", "12.5", "3", 12.5, 3}, {"Cable", "7", "0.25", 7, 0.25}};
  for (const auto& item : items) {
    SCOPED_TRACE(item.name);
    typeHere(QString::fromLatin1(item.name));
    pressHere(Qt::Key_Return);
    typeHere(QString::fromLatin1(item.quantity));  // replaces the "0" the field holds
    pressHere(Qt::Key_Return);
    typeHere(QString::fromLatin1(item.price));
    pressHere(Qt::Key_Return);
    waitIdle();
    const Item* held = world.heldItem(QString::fromLatin1(item.name));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->quantity, item.expectQuantity);
    EXPECT_EQ(held->price, item.expectPrice);
    EXPECT_EQ(QApplication::focusWidget(), world.page->form()->nameField()->lineEdit())
        << "after a save the next item starts in the name";
  }
  EXPECT_EQ(world.shownNames(), QStringList({"Apple", "Brick", "Cable"}));
}

TEST_F(ItemPageKeysTest, EnterThroughTheEditDialogReplacesTheQuantity) {
  world.createItem(QStringLiteral("Cotton"), 25, 4);
  world.open();
  QString shownBefore;
  world.dialogs.answerNext([&](QDialog& dialog) {
    auto* edit = qobject_cast<EditItemDialog*>(&dialog);
    ASSERT_NE(edit, nullptr);
    shownBefore = edit->quantityText();
    QTest::keyClick(edit->categoryField(), Qt::Key_Return);
    ASSERT_EQ(dialog.focusWidget(), edit->quantityField());
    QTest::keyClicks(edit->quantityField(), QStringLiteral("30"));
    QTest::keyClick(edit->quantityField(), Qt::Key_Return);
    ASSERT_EQ(dialog.focusWidget(), edit->priceField());
    QTest::keyClick(edit->priceField(), Qt::Key_Return);
  });
  // Enter on the card presses its first action, Edit.
  focusCard(QStringLiteral("Cotton"));
  pressHere(Qt::Key_Return);
  waitIdle();
  EXPECT_EQ(shownBefore, "25.0");
  EXPECT_EQ(world.heldItem("Cotton")->quantity, 30) << "not 25.030";
  EXPECT_EQ(world.heldItem("Cotton")->price, 4);
}

// The owner clicks into the number field and types: the click selects the old value as the
// keyboard does, so "30" replaces "25.0" (not 25.030, stored as 25.03). A drag keeps what it
// selected, and a second click in the focused field places the cursor.
TEST_F(ItemPageKeysTest, AClickIntoTheEditDialogsNumberFieldReplacesTheQuantity) {
  world.createItem(QStringLiteral("Cotton"), 25, 4);
  world.open();
  QString selectedByClick;
  QString cursorAfterSecondClick;
  world.dialogs.answerNext([&](QDialog& dialog) {
    auto* edit = qobject_cast<EditItemDialog*>(&dialog);
    ASSERT_NE(edit, nullptr);
    // The dialog is the window the owner works in, as the window system makes a new one.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isActiveWindow(); }, 2000));
    QLineEdit* quantity = edit->quantityField();
    ASSERT_FALSE(quantity->hasFocus());
    QTest::mouseClick(quantity, Qt::LeftButton, Qt::NoModifier, quantity->rect().center());
    ASSERT_TRUE(quantity->hasFocus());
    selectedByClick = quantity->selectedText();
    QTest::keyClicks(quantity, QStringLiteral("30"));
    // A second click in the field, which has the focus already, only places the cursor.
    QTest::mouseClick(quantity, Qt::LeftButton, Qt::NoModifier, QPoint(quantity->width() - 4, quantity->height() / 2));
    cursorAfterSecondClick = quantity->selectedText();
    QTest::mouseClick(edit->findChild<QPushButton*>(QStringLiteral("saveButton")), Qt::LeftButton);
  });
  world.click("Cotton", "editItem");
  waitIdle();
  EXPECT_EQ(selectedByClick, "25.0");
  EXPECT_EQ(cursorAfterSecondClick, "");
  EXPECT_EQ(world.heldItem("Cotton")->quantity, 30) << "not 25.030";
  EXPECT_EQ(world.heldItem("Cotton")->price, 4);
}

TEST_F(ItemPageKeysTest, TheCardsActionsAnswerTheirKeys) {
  world.createItem(QStringLiteral("Cotton"), 2, 4);
  world.createItem(QStringLiteral("Silk"), 3, 5);
  world.open();
  const struct {
    const char* what;
    std::vector<Qt::Key> keys;
    const char* dialogTitle;
  } cases[] = {{"F2 edits", {Qt::Key_F2}, "Edit Item"},
               {"Delete deletes", {Qt::Key_Delete}, "Delete Item?"},
               {"Right twice stands on Delete", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Return}, "Delete Item?"},
               {"Right then Left stands on Edit", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Space},
                "Edit Item"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = world.dialogs.seen().size();
    world.dialogs.escapeNext();
    focusCard(QStringLiteral("Silk"));
    for (const Qt::Key key : c.keys) QTest::keyClick(world.page->list()->view(), key);
    waitIdle();
    ASSERT_EQ(world.dialogs.seen().size(), before + 1);
    EXPECT_EQ(world.dialogs.seen().back().title, QString::fromLatin1(c.dialogTitle));
  }
  EXPECT_EQ(world.liveItemCount(), 2) << "every dialog was cancelled";

  // Down moves to the next card.
  RecordListView* view = focusCard(QStringLiteral("Cotton"));
  QTest::keyClick(view, Qt::Key_Down);
  EXPECT_EQ(view->currentIndex().data().toString(), "Silk");
}

TEST_F(ItemPageKeysTest, EscClearsTheSearchFirstAndThenLeaves) {
  world.createItem(QStringLiteral("Cotton"), 2, 4);
  world.createItem(QStringLiteral("Silk"), 3, 5);
  QPointer<AddItemPage> page = world.open();
  QLineEdit* search = page->titleBar()->searchField();
  search->setFocus();
  typeHere(QStringLiteral("co"));
  ASSERT_EQ(world.shownNames(), QStringList{"Cotton"});
  pressHere(Qt::Key_Escape);
  QTest::qWait(20);
  EXPECT_EQ(search->text(), "");
  EXPECT_EQ(world.shownNames(), QStringList({"Cotton", "Silk"}));
  EXPECT_EQ(world.navigator->top(), page.data()) << "the first Esc only clears";
  pressHere(Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return world.navigator->top() != page.data(); }, 5000));
}

TEST_F(ItemPageKeysTest, AChangeElsewhereRepaintsOneCardAndLeavesTheRestAsItWas) {
  for (int i = 0; i < 40; ++i)
    world.createItem(QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0')), i + 1, 2);
  world.open();
  RecordListModel* model = world.page->model();
  QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QAbstractItemModelTester proxyTester(world.page->list()->proxy(),
                                       QAbstractItemModelTester::FailureReportingMode::Fatal);
  RecordListView* view = focusCard(QStringLiteral("Item 30"));
  view->scrollTo(view->currentIndex(), QAbstractItemView::PositionAtTop);
  const int scroll = view->verticalScrollBar()->value();
  ASSERT_GT(scroll, 0);
  QLineEdit* name = world.page->form()->nameField()->lineEdit();
  name->setFocus();
  typeHere(QStringLiteral("Half na"));
  name->setCursorPosition(4);

  QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
  QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy moved(model, &QAbstractItemModel::rowsMoved);
  QSignalSpy reset(model, &QAbstractItemModel::modelReset);
  QSignalSpy layout(model, &QAbstractItemModel::layoutChanged);
  Item edited = *world.heldItem("Item 12");
  edited.price = 9;
  runTask(world.state().manualItems.updateManualItem(edited));

  ASSERT_EQ(changed.size(), 1);
  const int row = model->rowOf(edited.itemId);
  EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), row);
  EXPECT_EQ(changed[0][1].value<QModelIndex>().row(), row);
  EXPECT_EQ(model->card(row).amount.text, "9.00");
  EXPECT_EQ(inserted.size() + removed.size() + moved.size() + reset.size() + layout.size(), 0);
  EXPECT_EQ(view->verticalScrollBar()->value(), scroll);
  EXPECT_EQ(world.total(), QString::number(2.0 * (40 * 41 / 2) - 2 * 13 + 9 * 13, 'f', 2));

  // A record added and one deleted elsewhere are one row each.
  world.createItem(QStringLiteral("Item new"), 1, 1);
  runTask(world.state().manualItems.deleteItem(world.heldItem("Item 05")->itemId));
  EXPECT_EQ(inserted.size(), 1);
  EXPECT_EQ(removed.size(), 1);
  EXPECT_EQ(reset.size(), 0);

  EXPECT_EQ(view->currentIndex().data().toString(), "Item 30") << "the current card stays";
  EXPECT_EQ(name->text(), "Half na");
  EXPECT_EQ(name->cursorPosition(), 4);
  EXPECT_TRUE(name->hasFocus());
}

}  // namespace
