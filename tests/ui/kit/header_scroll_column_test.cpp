// The column whose header scrolls away before its list does: the bar, the wheel, the list's own
// scrolling and the keys all move one column, the list keeps its own lazy scrolling, and what
// takes the focus or the keys' current row is kept in sight.

#include "common/wheel_turns.h"
#include "ui/kit/header_scroll_column.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/record_list_view.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The header's height as built: the 40 px field plus 260 px of spacing, while the hidden part
// takes no room. The tests also use it as the bar value at which the header has just gone out of
// sight.
constexpr int kHeaderHeight = 300;

class HeaderScrollColumnTest : public ::testing::Test {
protected:
  void SetUp() override {
    window.resize(420, 500);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    column = new HeaderScrollColumn(&window);
    layout->addWidget(column);
    auto* header = new QWidget;
    auto* head = new QVBoxLayout(header);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(0);
    field = new QLineEdit(header);
    field->setFixedHeight(40);
    head->addWidget(field);
    head->addSpacing(kHeaderHeight - 40);
    // A part of the header that comes and goes, such as a button shown only with a filter set.
    more = new QWidget(header);
    more->setFixedHeight(50);
    more->hide();
    head->addWidget(more);
    column->setHeader(header);
    // 200 cards give the list far more content than the 500 px window shows, so it has a scroll
    // range of its own behind the header's.
    model = new RecordListModel(
        [] {
          QList<RecordCard> cards;
          for (int i = 0; i < 200; ++i)
            cards.append({.id = QString::number(i), .title = QStringLiteral("Card %1").arg(i), .lines = {{.text = QStringLiteral("line")}}});
          return cards;
        },
        &window);
    model->refresh();
    list = new RecordListView(column);
    list->setModel(model);
    column->addBody(list);
    // The second body starts hidden, so the list is the one shown. Its 60 px minimum is what the
    // last test counts on once the window is too short for the message.
    empty = new QLabel(QStringLiteral("Nothing here"), column);
    empty->setMinimumHeight(60);
    empty->hide();
    column->addBody(empty);
    window.show();
    window.activateWindow();
    // Focus moves between widgets only take full effect in an active window, so the focus test
    // depends on this wait.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    QApplication::processEvents();
  }

  // Measured in the parent's coordinates: 0 is unscrolled, and a negative value is the part that
  // has gone off above.
  int headerTop() const { return column->header()->geometry().top(); }
  int listTop() const { return list->geometry().top(); }
  int listScrolled() const { return list->verticalScrollBar()->value(); }
  QScrollBar* bar() const { return column->scrollBar(); }

  QWidget window;
  HeaderScrollColumn* column = nullptr;
  QLineEdit* field = nullptr;
  QWidget* more = nullptr;
  RecordListModel* model = nullptr;
  RecordListView* list = nullptr;
  QLabel* empty = nullptr;
};

TEST_F(HeaderScrollColumnTest, TheHeaderScrollsAwayFirstThenTheList) {
  ASSERT_TRUE(bar()->isVisible());
  // One bar covers both movements: its first 300 steps move the header, and what is left is the
  // list's own range.
  EXPECT_EQ(bar()->maximum(), kHeaderHeight + list->verticalScrollBar()->maximum());
  EXPECT_EQ(list->height(), column->height()) << "the list keeps the column's height";
  // Each row gives a bar value and the three positions it must produce. At 120 the header is at
  // -120, the list at 180 and the list's own bar still at 0; at 800 the header stops at -300, the
  // list rests at 0 and the remaining 500 goes to its bar.
  const struct {
    int value;
    int headerTop;
    int listTop;
    int listScrolled;
  } cases[] = {
      {0, 0, kHeaderHeight, 0},
      {120, -120, kHeaderHeight - 120, 0},
      {kHeaderHeight, -kHeaderHeight, 0, 0},
      {kHeaderHeight + 500, -kHeaderHeight, 0, 500},
  };
  for (const auto& c : cases) {
    bar()->setValue(c.value);
    EXPECT_EQ(headerTop(), c.headerTop) << c.value;
    EXPECT_EQ(listTop(), c.listTop) << c.value;
    EXPECT_EQ(listScrolled(), c.listScrolled) << c.value;
  }
  bar()->setValue(bar()->maximum());
  EXPECT_EQ(listScrolled(), list->verticalScrollBar()->maximum()) << "the column's end is the list's end";
}

TEST_F(HeaderScrollColumnTest, TheListsOwnScrollingMovesTheColumn) {
  // The scroll starts in the list, not in the bar, so the column has to follow the list back to
  // its own value.
  list->scrollToBottom();
  QApplication::processEvents();
  EXPECT_EQ(bar()->value(), bar()->maximum());
  EXPECT_EQ(headerTop(), -kHeaderHeight);
  list->scrollToTop();
  QApplication::processEvents();
  // The list's own 0 stands for 300 on the column's bar, so scrolling the list to its top must not
  // pull the header back in.
  EXPECT_EQ(bar()->value(), kHeaderHeight) << "the list at its top, the header still out of sight";
  EXPECT_EQ(listTop(), 0);
}

TEST_F(HeaderScrollColumnTest, TheWheelOverTheListOrTheHeaderScrollsTheColumn) {
  turnWheel(list->viewport(), QPoint(100, 50), -1);
  EXPECT_GT(bar()->value(), 0) << "the list at its top: the wheel moves the header away";
  EXPECT_EQ(listScrolled(), 0);
  const int afterList = bar()->value();
  turnWheel(column->header(), QPoint(100, kHeaderHeight - afterList - 10), -2);
  EXPECT_GT(bar()->value(), afterList) << "over the header too";
  // Ten turns back are more than the three turned away, so this also checks that the column stops
  // at 0.
  turnWheel(list->viewport(), QPoint(100, 50), 10);
  EXPECT_EQ(bar()->value(), 0) << "and back to the top";
  EXPECT_EQ(headerTop(), 0);
}

TEST_F(HeaderScrollColumnTest, TheKeysCurrentRowAndAFocusedHeaderFieldStayInSight) {
  list->setFocus();
  list->setCurrentIndex(model->index(0, 0));
  // The current row starts at 0, so each press lands on row step + 1 and the last one on row 12.
  for (int step = 0; step < 12; ++step) {
    QTest::keyClick(list, Qt::Key_Down);
    QApplication::processEvents();
    // The row's rectangle is in viewport coordinates. Moving it into the column's adds the list's
    // present place under the header, which the list alone would not show.
    QRect row = list->visualRect(list->currentIndex());
    row.moveTopLeft(list->viewport()->mapTo(column, row.topLeft()));
    EXPECT_GE(row.top(), 0) << step;
    EXPECT_LE(row.bottom(), column->height()) << "row " << step + 1 << " is in sight";
  }
  EXPECT_GT(bar()->value(), 0) << "going down the list moved the header away";

  // With the bar at its end the whole header lies above the column, so the field is out of sight
  // before it takes the focus.
  bar()->setValue(bar()->maximum());
  field->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  const QRect shown(field->mapTo(column, QPoint(0, 0)), field->size());
  EXPECT_GE(shown.top(), 0) << "the focused field came back into sight";
  EXPECT_LE(shown.bottom(), column->height());
}

TEST_F(HeaderScrollColumnTest, TheRangeFollowsTheHeaderAndTheBodyShown) {
  const int before = bar()->maximum();
  more->show();
  QApplication::processEvents();
  EXPECT_EQ(bar()->maximum(), before + 50) << "a header that grows scrolls further";

  list->hide();
  empty->show();
  QApplication::processEvents();
  EXPECT_EQ(column->shownBody(), empty);
  // The body sits right under the header at any bar value: 300 + 50 less what is scrolled.
  EXPECT_EQ(empty->geometry().top(), kHeaderHeight + 50 - bar()->value());
  // In a 500 px column the header takes 350, and the label stretches over the other 150, more than
  // its minimum.
  EXPECT_EQ(bar()->maximum(), 0) << "a message under the header fills the rest; nothing to scroll";
  EXPECT_EQ(empty->height(), column->height() - kHeaderHeight - 50);
  window.resize(420, 320);
  QApplication::processEvents();
  // At 320 px the header alone is too tall, so the label keeps its 60 px minimum: 300 + 50 + 60 -
  // 320 leaves 90 to scroll.
  EXPECT_EQ(bar()->maximum(), kHeaderHeight + 50 + 60 - column->height()) << "a short window scrolls the message in";
}

}  // namespace
