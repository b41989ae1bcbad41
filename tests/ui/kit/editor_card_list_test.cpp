// The windowed list of editor cards: widgets only for the rows in view plus a margin, reused as
// the list scrolls, each card kept with its record through inserts, removals and moves made
// elsewhere, and a card with typed input (or the focus) never rebound nor reused. Rows a painter
// paints have no widget, answer the mouse and the keyboard, and take the keyboard back from a
// card that folds under it. A list built hidden measures its rows and makes its cards only once
// it is shown, at the width it is shown at.

#include "ui/kit/editor_card.h"
#include "ui/kit/editor_card_list.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/row_painter.h"

#include <QSignalSpy>

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A card with one field showing the record's title; typing into it is unsaved input.
class NoteCard : public EditorCard {
public:
  explicit NoteCard(QWidget* parent) : EditorCard(parent), field(new QLineEdit(this)), more(new QLineEdit(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(field);
    layout->addWidget(more);
    more->hide();
    connect(field, &QLineEdit::textEdited, this, [this] { edited = true; });
  }
  void bind(const QModelIndex& index) override {
    ++binds;
    id = index.data(RecordListModel::IdRole).toString();
    field->setText(index.data(Qt::DisplayRole).toString());
    edited = false;
  }
  bool hasUnsavedInput() const override { return edited; }
  QSize sizeHint() const override { return {200, more->isVisible() ? 80 : 40}; }

  QLineEdit* field;
  // A part the card shows on its own, as a card arranges its parts anew.
  QLineEdit* more;
  QString id;
  bool edited = false;
  int binds = 0;
};

QList<RecordCard> records(int count, const QString& suffix = QString()) {
  QList<RecordCard> made;
  for (int i = 0; i < count; ++i)
    made.append({.id = QStringLiteral("r%1").arg(i), .title = QStringLiteral("Record %1%2").arg(i).arg(suffix)});
  return made;
}

struct CardListWorld {
  explicit CardListWorld(int count) : now(records(count)), model([this] { return now; }) {
    model.refresh();
    list = new EditorCardList([](QWidget* parent) { return new NoteCard(parent); }, &window);
    list->setModel(&model);
    window.resize(400, 480);
    list->resize(400, 480);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  NoteCard* card(const QString& id) const { return static_cast<NoteCard*>(list->cardOf(id)); }

  QList<RecordCard> now;
  RecordListModel model;
  QWidget window;
  EditorCardList* list;
};

TEST(EditorCardList, OnlyTheRowsInViewHaveWidgetsAndTheyAreReusedAsTheListScrolls) {
  CardListWorld world(100000);
  const int inView = 480 / 48 + 1;
  EXPECT_LE(world.list->cardWidgets(), inView + 2 * EditorCardList::kMarginRows + 2);
  ASSERT_NE(world.card(QStringLiteral("r0")), nullptr);
  EXPECT_EQ(world.card(QStringLiteral("r0"))->field->text(), QStringLiteral("Record 0"));

  const int made = world.list->cardWidgets();
  world.list->verticalScrollBar()->setValue(world.list->verticalScrollBar()->maximum());
  EXPECT_EQ(world.list->cardWidgets(), made);
  EXPECT_EQ(world.card(QStringLiteral("r0")), nullptr);
  NoteCard* lastCard = world.card(QStringLiteral("r99999"));
  ASSERT_NE(lastCard, nullptr);
  EXPECT_EQ(lastCard->field->text(), QStringLiteral("Record 99999"));
  EXPECT_TRUE(world.list->viewport()->rect().contains(lastCard->geometry().bottomLeft()));
}

TEST(EditorCardList, TypedInputSurvivesChangesElsewhereAndScrollingAway) {
  CardListWorld world(200);
  NoteCard* typed = world.card(QStringLiteral("r2"));
  ASSERT_NE(typed, nullptr);
  typed->field->setFocus();
  typed->field->selectAll();
  QTest::keyClicks(typed->field, QStringLiteral("Half na"));
  const int cursor = typed->field->cursorPosition();

  // Another record changes, one is inserted above and one removed: the typed card stays put.
  world.now = records(200, QStringLiteral(" (changed)"));
  world.now.removeAt(1);
  world.now.prepend({.id = QStringLiteral("new"), .title = QStringLiteral("New record")});
  world.model.refresh();
  EXPECT_EQ(world.card(QStringLiteral("r2")), typed);
  EXPECT_EQ(typed->field->text(), QStringLiteral("Half na"));
  EXPECT_EQ(typed->field->cursorPosition(), cursor);
  EXPECT_TRUE(typed->field->hasFocus());
  EXPECT_EQ(world.card(QStringLiteral("r3"))->field->text(), QStringLiteral("Record 3 (changed)"));
  EXPECT_EQ(world.card(QStringLiteral("r1")), nullptr);

  // Scrolled far away, the card is neither rebound nor reused; back in view it is where it was.
  typed->field->clearFocus();
  world.list->verticalScrollBar()->setValue(world.list->verticalScrollBar()->maximum());
  EXPECT_EQ(world.card(QStringLiteral("r2")), typed);
  EXPECT_EQ(typed->field->text(), QStringLiteral("Half na"));
  world.list->verticalScrollBar()->setValue(0);
  EXPECT_EQ(world.card(QStringLiteral("r2")), typed);
  EXPECT_TRUE(world.list->viewport()->rect().intersects(typed->geometry()));
}

// Deep in a long list, away from the view and from the top, a held card is found at its record's
// row after every change, wherever the rows moved to.
TEST(EditorCardList, ATypedCardFarFromTheViewKeepsItsRecordsRowThroughChanges) {
  CardListWorld world(3000);
  world.list->scrollToRecord(QStringLiteral("r1500"));
  NoteCard* typed = world.card(QStringLiteral("r1500"));
  ASSERT_NE(typed, nullptr);
  QTest::keyClicks(typed->field, QStringLiteral(" and more"));
  ASSERT_TRUE(typed->edited);
  world.list->verticalScrollBar()->setValue(0);

  // Records come in above it and go under it while it is out of view.
  for (int i = 0; i < 40; ++i) world.now.prepend({.id = QStringLiteral("n%1").arg(i), .title = QStringLiteral("New")});
  world.now.removeLast();
  world.model.refresh();
  EXPECT_EQ(world.card(QStringLiteral("r1500")), typed);
  ASSERT_NE(world.card(QStringLiteral("n39")), nullptr);
  EXPECT_EQ(world.card(QStringLiteral("n39"))->field->text(), QStringLiteral("New"));

  world.list->scrollToRecord(QStringLiteral("r1500"));
  EXPECT_EQ(world.card(QStringLiteral("r1500")), typed);
  EXPECT_EQ(typed->field->text(), QStringLiteral("Record 1500 and more"));
  EXPECT_TRUE(world.list->viewport()->rect().contains(typed->geometry()));
  // Its neighbours are the records next to it, in their places above and below it.
  NoteCard* before = world.card(QStringLiteral("r1499"));
  NoteCard* after = world.card(QStringLiteral("r1501"));
  ASSERT_NE(before, nullptr);
  ASSERT_NE(after, nullptr);
  EXPECT_LT(before->geometry().bottom(), typed->geometry().top());
  EXPECT_GT(after->geometry().top(), typed->geometry().bottom());
  EXPECT_EQ(before->field->text(), QStringLiteral("Record 1499"));
}

TEST(EditorCardList, ACardWithoutInputFollowsItsRecordAndAGoneRecordFreesItsCard) {
  CardListWorld world(20);
  NoteCard* card = world.card(QStringLiteral("r4"));
  ASSERT_NE(card, nullptr);
  world.now[4].title = QStringLiteral("Renamed");
  world.model.refresh();
  EXPECT_EQ(card->field->text(), QStringLiteral("Renamed"));

  card->edited = true;  // typed, then the record is deleted elsewhere
  world.now.removeAt(4);
  world.model.refresh();
  EXPECT_EQ(world.card(QStringLiteral("r4")), nullptr);
}

TEST(EditorCardList, TabIntoACardOutOfViewScrollsItIn) {
  CardListWorld world(200);
  NoteCard* below = nullptr;
  // The last card made lies in the margin under the view.
  for (int i = 0; i < 40 && !below; ++i) {
    NoteCard* card = world.card(QStringLiteral("r%1").arg(i));
    if (card && card->geometry().top() >= world.list->viewport()->height()) below = card;
  }
  ASSERT_NE(below, nullptr);
  below->field->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(world.list->viewport()->rect().contains(below->geometry()));
}

TEST(EditorCardList, AHiddenListMeasuresItsRowsOnlyOnceShownAtItsWidth) {
  QList<RecordCard> now = records(1000);
  RecordListModel model([&now] { return now; });
  model.refresh();
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* list = new EditorCardList([](QWidget* parent) { return new NoteCard(parent); }, &window);
  layout->addWidget(list);
  int measured = 0;
  list->setHeightOf([&measured](const QModelIndex&) {
    ++measured;
    return 40;
  });
  list->setModel(&model);
  // Changes while the page is being built: a record changed, one gone.
  now = records(1000, QStringLiteral(" (changed)"));
  now.removeAt(3);
  model.refresh();
  EXPECT_EQ(measured, 0);
  EXPECT_EQ(list->cardWidgets(), 0);

  window.resize(400, 480);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(measured, 999);
  auto* first = static_cast<NoteCard*>(list->cardOf(QStringLiteral("r0")));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->field->text(), QStringLiteral("Record 0 (changed)"));
  EXPECT_EQ(first->width(), list->viewport()->width());
  EXPECT_EQ(list->cardOf(QStringLiteral("r3")), nullptr);
  EXPECT_EQ(list->rowRect(QStringLiteral("r4")).top(), 3 * (40 + 8));

  // Hidden again (another page over it), the list follows its rows once it shows.
  list->hide();
  now.removeAt(0);
  model.refresh();
  list->show();
  EXPECT_EQ(list->cardOf(QStringLiteral("r0")), nullptr);
  ASSERT_NE(list->cardOf(QStringLiteral("r1")), nullptr);
  EXPECT_EQ(list->rowRect(QStringLiteral("r1")).top(), 0);
}

// Paints the records whose title starts with "folded": a plain box with one action, "remove",
// at its right end; a click on the body or Enter presses "open".
class FoldedRows : public RowPainter {
public:
  bool paints(const QModelIndex& index) const override {
    const RecordCard* card = RecordListModel::cardAt(index);
    return card && card->title.startsWith(QStringLiteral("folded"));
  }
  int heightOf(const QModelIndex&, int) const override { return 40; }
  void paint(QPainter&, const QRect&, const QModelIndex&, const PaintedRowState&) const override {}
  QList<PaintedAction> actionsOf(const QRect& rect, const QModelIndex&) const override {
    return {{.action = {.name = QStringLiteral("remove"), .key = Qt::Key_Delete},
             .rect = QRect(rect.right() - 30, rect.top() + 5, 30, 30)}};
  }
  QString primaryActionOf(const QModelIndex&) const override { return QStringLiteral("open"); }
  QString tipAt(const QRect&, const QModelIndex&, const QPoint&) const override { return {}; }
  QString accessibleTextOf(const QModelIndex& index) const override {
    const RecordCard* card = RecordListModel::cardAt(index);
    return card ? card->title : QString();
  }
};

void foldRecords(CardListWorld& world, int from, int to) {
  for (int i = from; i < to; ++i) world.now[i].title = QStringLiteral("folded %1").arg(i);
  world.model.refresh();
}

QPoint centreOf(const QRect& rect) { return rect.center(); }

TEST(EditorCardList, PaintedRowsHaveNoWidgetAndTakeTheMouseAndTheKeys) {
  FoldedRows painter;
  CardListWorld world(50);
  world.list->setRowPainter(&painter);
  foldRecords(world, 2, 50);
  EXPECT_EQ(world.card(QStringLiteral("r3")), nullptr);
  ASSERT_NE(world.card(QStringLiteral("r1")), nullptr);
  int visibleCards = 0;
  for (const NoteCard* card : world.list->findChildren<NoteCard*>())
    if (card->isVisible()) ++visibleCards;
  EXPECT_EQ(visibleCards, 2);

  QSignalSpy pressed(world.list, &EditorCardList::actionTriggered);
  const QList<PaintedAction> actions = world.list->paintedActions(QStringLiteral("r3"));
  ASSERT_EQ(actions.size(), 1);
  QTest::mouseClick(world.list->viewport(), Qt::LeftButton, {}, centreOf(actions[0].rect));
  QTest::mouseClick(world.list->viewport(), Qt::LeftButton, {},
                    world.list->rowRect(QStringLiteral("r3")).topLeft() + QPoint(10, 10));
  ASSERT_EQ(pressed.size(), 2);
  EXPECT_EQ(pressed[0], QVariantList({QStringLiteral("r3"), QStringLiteral("remove")}));
  EXPECT_EQ(pressed[1], QVariantList({QStringLiteral("r3"), QStringLiteral("open")}));

  // The click left the keyboard on the row: Down, then Enter and Delete.
  ASSERT_TRUE(world.list->hasFocus());
  QTest::keyClick(world.list, Qt::Key_Down);
  EXPECT_EQ(world.list->currentRecord(), QStringLiteral("r4"));
  QTest::keyClick(world.list, Qt::Key_Return);
  QTest::keyClick(world.list, Qt::Key_Delete);
  ASSERT_EQ(pressed.size(), 4);
  EXPECT_EQ(pressed[2], QVariantList({QStringLiteral("r4"), QStringLiteral("open")}));
  EXPECT_EQ(pressed[3], QVariantList({QStringLiteral("r4"), QStringLiteral("remove")}));

  // Up onto a row with a card takes the keyboard into the card.
  for (int i = 0; i < 3; ++i) QTest::keyClick(world.list, Qt::Key_Up);
  EXPECT_TRUE(world.card(QStringLiteral("r1"))->field->hasFocus());
}

TEST(EditorCardList, ACardThatFoldsKeepsItsTypedInputOrElseHandsTheKeysToItsRow) {
  FoldedRows painter;
  CardListWorld world(20);
  world.list->setRowPainter(&painter);
  NoteCard* typed = world.card(QStringLiteral("r0"));
  NoteCard* focused = world.card(QStringLiteral("r1"));
  ASSERT_TRUE(typed && focused);
  typed->field->setFocus();
  QTest::keyClicks(typed->field, QStringLiteral(" typed"));
  focused->field->setFocus();

  foldRecords(world, 0, 20);
  // Typed input keeps its card, text and all.
  EXPECT_EQ(world.card(QStringLiteral("r0")), typed);
  EXPECT_TRUE(typed->field->text().endsWith(QStringLiteral(" typed")));
  // The focused card without input goes; the keyboard stands on its row.
  EXPECT_EQ(world.card(QStringLiteral("r1")), nullptr);
  EXPECT_TRUE(world.list->hasFocus());
  EXPECT_EQ(world.list->currentRecord(), QStringLiteral("r1"));
}

// Painted rows as tall as their width lets them be: 40 pixels from 300 wide, 80 below; it says so
// (their heights change only across 300). The painter counts how often it is asked whether a row
// is painted.
class WidthRows : public FoldedRows {
public:
  bool paints(const QModelIndex& index) const override {
    ++asked;
    return FoldedRows::paints(index);
  }
  int heightOf(const QModelIndex&, int width) const override { return width >= 300 ? 40 : 80; }
  bool sameHeightsAt(int measuredWidth, int width) const override {
    return measuredWidth >= 0 && (measuredWidth >= 300) == (width >= 300);
  }
  mutable int asked = 0;
};

// A change of width measures the painted rows again at the new width, unless the painter says
// their heights stay; either way the rows keep their order, and a card its record and typed input.
TEST(EditorCardList, AWidthChangeMeasuresThePaintedRowsAgainOnlyWhenTheirHeightsMove) {
  WidthRows painter;
  CardListWorld world(200);
  world.list->setRowPainter(&painter);
  foldRecords(world, 1, 200);
  NoteCard* typed = world.card(QStringLiteral("r0"));
  ASSERT_NE(typed, nullptr);
  QTest::keyClicks(typed->field, QStringLiteral(" typed"));
  const int typedHeight = world.list->rowRect(QStringLiteral("r0")).height();

  struct Step {
    int width;
    int rowHeight;
    bool measured;
  };
  for (const Step step : {Step{200, 80, true}, Step{250, 80, false}, Step{400, 40, true}, Step{350, 40, false}}) {
    painter.asked = 0;
    world.list->resize(step.width, 480);
    SCOPED_TRACE(step.width);
    EXPECT_EQ(world.list->rowRect(QStringLiteral("r5")).height(), step.rowHeight);
    EXPECT_EQ(world.list->rowRect(QStringLiteral("r6")).top() - world.list->rowRect(QStringLiteral("r5")).top(),
              step.rowHeight + 8);
    EXPECT_EQ(world.list->rowRect(QStringLiteral("r0")).height(), typedHeight);
    EXPECT_EQ(world.card(QStringLiteral("r0")), typed);
    EXPECT_TRUE(typed->field->text().endsWith(QStringLiteral(" typed")));
    EXPECT_EQ(world.card(QStringLiteral("r3")), nullptr);
    // Measured: every row once, and the few in view again as the cards are placed; kept: only
    // the rows in view.
    EXPECT_GE(painter.asked, step.measured ? 200 : 0);
    EXPECT_LT(painter.asked, step.measured ? 200 + 40 : 40);
  }
}

// A page puts the keyboard on a record's row: a painted row far down is scrolled into view and
// the list stands on it; a row with a card takes the keyboard into its card; a record the list
// does not hold changes nothing.
TEST(EditorCardList, FocusRecordPutsTheKeyboardOnThePaintedRowOrIntoTheCard) {
  FoldedRows painter;
  CardListWorld world(60);
  world.list->setRowPainter(&painter);
  foldRecords(world, 1, 60);

  world.list->focusRecord(QStringLiteral("r45"));
  EXPECT_TRUE(world.list->hasFocus());
  EXPECT_EQ(world.list->currentRecord(), QStringLiteral("r45"));
  EXPECT_TRUE(world.list->viewport()->rect().contains(world.list->rowRect(QStringLiteral("r45"))))
      << "the row is scrolled into view";

  world.list->focusRecord(QStringLiteral("r0"));
  ASSERT_NE(world.card(QStringLiteral("r0")), nullptr);
  EXPECT_TRUE(world.card(QStringLiteral("r0"))->field->hasFocus());

  world.list->focusRecord(QStringLiteral("gone"));
  EXPECT_TRUE(world.card(QStringLiteral("r0"))->field->hasFocus());
}

// A card that shows a part of its own accord (its parts arranged anew for another width, say)
// takes its new height in the list, and the rows under it move down.
TEST(EditorCardList, ACardThatGrowsOnItsOwnPushesTheRowsUnderItDown) {
  CardListWorld world(5);
  NoteCard* card = world.card(QStringLiteral("r0"));
  ASSERT_NE(card, nullptr);
  card->more->show();
  QApplication::processEvents();
  EXPECT_EQ(card->height(), 80);
  EXPECT_GT(world.list->rowRect(QStringLiteral("r1")).top(), card->geometry().bottom());
}

TEST(EditorCardList, TheKeyboardRowsScreenReaderTextFollowsItsRecord) {
  FoldedRows painter;
  CardListWorld world(10);
  world.list->setRowPainter(&painter);
  foldRecords(world, 0, 10);
  world.list->focusRecord(QStringLiteral("r2"));
  EXPECT_EQ(world.list->accessibleDescription().toStdString(), "folded 2");
  QTest::keyClick(world.list, Qt::Key_Down);
  EXPECT_EQ(world.list->accessibleDescription().toStdString(), "folded 3");

  // The row's record changes elsewhere and keeps its id: the text follows; a row that moves
  // under the keyboard keeps its text too.
  world.now[3].title = QStringLiteral("folded 3, paid");
  world.model.refresh();
  EXPECT_EQ(world.list->accessibleDescription().toStdString(), "folded 3, paid");
  world.now.move(3, 0);
  world.now[0].title = QStringLiteral("folded 3, returned");
  world.model.refresh();
  EXPECT_EQ(world.list->currentRecord(), QStringLiteral("r3"));
  EXPECT_EQ(world.list->accessibleDescription().toStdString(), "folded 3, returned");
}

}  // namespace

TEST(EditorCardList, AListDeletedWhileACardFieldHoldsTheFocusGoesCleanly) {
  CardListWorld world(50);
  NoteCard* typed = world.card(QStringLiteral("r1"));
  ASSERT_NE(typed, nullptr);
  typed->field->setFocus();
  QTest::keyClicks(typed->field, QStringLiteral("typed"));
  ASSERT_TRUE(typed->field->hasFocus());
  // Deleting the focused field moves the focus while the list is being taken apart; the list
  // must no longer hear of it.
  delete world.list;
  world.list = nullptr;
  QApplication::processEvents();
  EXPECT_FALSE(world.window.findChild<EditorCardList*>());
}

TEST(EditorCardList, AGoneRecordsCardThatHoldsTheFocusGoesWithoutHarm) {
  CardListWorld world(50);
  NoteCard* focused = world.card(QStringLiteral("r1"));
  ASSERT_NE(focused, nullptr);
  focused->field->setFocus();
  ASSERT_TRUE(focused->field->hasFocus());
  // The record goes (deleted from its own card by the keyboard, say): hiding its card hands the
  // focus to the next card while the list is taking the new rows.
  world.now.removeAt(1);
  world.model.refresh();
  QApplication::processEvents();
  EXPECT_EQ(world.card(QStringLiteral("r1")), nullptr);
  const QWidget* focus = QApplication::focusWidget();
  EXPECT_TRUE(!focus || focus->isVisible()) << "the keyboard is not left in a hidden card";
  NoteCard* next = world.card(QStringLiteral("r2"));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->field->text(), QStringLiteral("Record 2"));
  EXPECT_TRUE(world.list->viewport()->rect().intersects(next->geometry()));
}
