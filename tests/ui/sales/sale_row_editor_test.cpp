// A sale card's product row on its own: the category box measures as a box sized for six
// characters and an icon and makes its list only when it opens; the tax box follows the row's
// tax through a row reused for another; the lock follows every turn; Tab and Enter walk the
// fields in the order the row's field table lists them.

#include "ui/kit/memory_text_field.h"
#include "ui/kit/number_field.h"
#include "ui/sales/sale_row_editor.h"
#include "ui/sales/sale_row_fields.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

const QStringList kCategories{QStringLiteral("Bag"), QStringLiteral("Loose kilograms by the sack"), QStringLiteral("Box")};

SaleRow rowWithTax(double taxPercentage) {
  return {.item = QStringLiteral("Sugar"),
          .category = QStringLiteral("Bag"),
          .quantityText = QStringLiteral("2"),
          .rateText = QStringLiteral("50"),
          .taxPercentage = taxPercentage};
}

QLabel* taxBox(const SaleRowEditor& editor) { return editor.findChild<QLabel*>(QStringLiteral("rowTax")); }

TEST(SaleRowEditor, TheCategoryBoxMeasuresAsOneSizedForSixCharactersAndAnIconWhateverItsCategories) {
  // The box beside a plain QComboBox given that policy, under the same sheets, in each font.
  for (const int pixelSize : {0, 11, 22}) {
    SCOPED_TRACE(pixelSize);
    SaleRowEditor editor;
    auto* reference = new QComboBox(&editor);
    reference->setMinimumContentsLength(6);
    reference->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (pixelSize > 0) {
      QFont font = editor.font();
      font.setPixelSize(pixelSize);
      editor.setFont(font);
    }
    editor.setCategories(kCategories);
    reference->addItems(kCategories);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    EXPECT_EQ(editor.categoryBox()->sizeHint(), reference->sizeHint());
    EXPECT_EQ(editor.categoryBox()->minimumSizeHint(), reference->minimumSizeHint());
  }
}

// A row with the categories, in a shown window as wide as a wide card.
class ShownRowTest : public ::testing::Test {
protected:
  ShownRowTest() : editor(new SaleRowEditor(&window)) {
    editor->setCategories(kCategories);
    window.resize(900, 120);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  QWidget window;
  SaleRowEditor* editor;
};

TEST_F(ShownRowTest, TheCategoryListIsMadeWhenTheBoxFirstOpensAndOffersEveryCategory) {
  QComboBox* box = editor->categoryBox();
  EXPECT_EQ(box->findChild<QAbstractItemView*>(), nullptr);

  box->showPopup();
  QAbstractItemView* list = box->view();
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 2000));
  ASSERT_EQ(list->model()->rowCount(), kCategories.size());
  for (int row = 0; row < kCategories.size(); ++row)
    EXPECT_EQ(list->model()->index(row, 0).data().toString(), kCategories[row]);
  box->hidePopup();
  box->setCurrentIndex(2);
  EXPECT_EQ(editor->row().category, QStringLiteral("Box"));
}

TEST_F(ShownRowTest, TheTaxBoxFollowsTheRowsTaxThroughARowReusedForAnother) {
  struct Step {
    double tax;
    bool wide;
    bool shown;
    const char* text;
  };
  // 2 x 50 = 100: the tax is the percentage of it.
  const Step steps[] = {{0, true, false, nullptr},
                        {5, true, true, "Tax 5.0%\n5.00"},
                        {0, true, false, nullptr},
                        {12.5, false, true, "Tax 12.5%\n12.50"},
                        {12.5, true, true, "Tax 12.5%\n12.50"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.tax);
    editor->setWide(step.wide);
    editor->setRow(rowWithTax(step.tax));
    QLabel* box = taxBox(*editor);
    if (!step.shown) {
      EXPECT_TRUE(!box || box->isHidden());
      continue;
    }
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), QString::fromUtf8(step.text));
    // Beside the rate on a wide row, under it on a narrow one.
    editor->layout()->activate();
    const QRect rate = editor->rateField()->geometry();
    if (step.wide) {
      EXPECT_GT(box->geometry().left(), rate.right());
    }
    else EXPECT_GT(box->geometry().top(), editor->itemField()->geometry().bottom());
    EXPECT_EQ(editor->row().taxPercentage, step.tax);
  }
}

// The box of the row that takes the focus for a field, found by the name it is announced by.
QWidget* boxCalled(const SaleRowEditor& editor, const QString& caption) {
  for (QWidget* widget : editor.findChildren<QWidget*>())
    if (widget->accessibleName() == caption && (widget->focusPolicy() & Qt::TabFocus)) return widget;
  return nullptr;
}

TEST_F(ShownRowTest, TabAndEnterWalkTheFieldsInTheTablesOrder) {
  // Tab stops at every field's box and then at the delete control; Enter moves through the typed
  // ones (a choice is passed over) and, in the last, says the row is done.
  QList<QWidget*> tabbed;
  QList<QWidget*> entered;
  for (const auto& field : saleRowFields().fields) {
    if (!field.hasEditor()) continue;
    QWidget* box = boxCalled(*editor, field.editor.caption);
    ASSERT_NE(box, nullptr) << field.editor.caption.toStdString();
    tabbed << box;
    if (field.editor.kind != RowEditorKind::choice) entered << box;
  }
  tabbed << editor->deleteButton();
  // A number field passes Enter on only while it holds a number.
  editor->setRow(rowWithTax(0));
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  struct Walk {
    const char* name;
    Qt::Key key;
    const QList<QWidget*>& stops;
  };
  for (const Walk& walk : {Walk{"Tab", Qt::Key_Tab, tabbed}, Walk{"Enter", Qt::Key_Return, entered}}) {
    SCOPED_TRACE(walk.name);
    QSignalSpy done(editor, &SaleRowEditor::lastFieldSubmitted);
    walk.stops.first()->setFocus(Qt::OtherFocusReason);
    for (QWidget* expected : walk.stops) {
      ASSERT_EQ(QApplication::focusWidget(), expected) << expected->accessibleName().toStdString();
      EXPECT_EQ(done.count(), 0);
      QTest::keyClick(expected, walk.key);
    }
    EXPECT_EQ(done.count(), walk.key == Qt::Key_Return ? 1 : 0);
  }
}

TEST(SaleRowEditor, EveryLockAndUnlockReachesTheFields) {
  SaleRowEditor editor;
  editor.setCategories(kCategories);
  editor.setRow(rowWithTax(0));
  for (const bool locked : {false, false, true, true, false, true}) {
    SCOPED_TRACE(locked);
    editor.setLocked(locked);
    EXPECT_EQ(editor.itemField()->lineEdit()->isReadOnly(), locked);
    EXPECT_EQ(editor.quantityField()->isReadOnly(), locked);
    EXPECT_EQ(editor.rateField()->isReadOnly(), locked);
    EXPECT_EQ(editor.categoryBox()->isEnabled(), !locked);
    EXPECT_EQ(editor.deleteButton()->isEnabled(), !locked);
  }
}

}  // namespace
