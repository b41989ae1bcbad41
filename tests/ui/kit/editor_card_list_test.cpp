// The windowed list of editor cards: widgets only for the rows in view plus a margin, reused as
// the list scrolls, each card kept with its record through inserts, removals and moves made
// elsewhere, and a card with typed input (or the focus) never rebound nor reused.

#include "ui/kit/editor_card.h"
#include "ui/kit/editor_card_list.h"
#include "ui/kit/record_list_model.h"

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
  explicit NoteCard(QWidget* parent) : EditorCard(parent), field(new QLineEdit(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(field);
    connect(field, &QLineEdit::textEdited, this, [this] { edited = true; });
  }
  void bind(const QModelIndex& index) override {
    ++binds;
    id = index.data(RecordListModel::IdRole).toString();
    field->setText(index.data(Qt::DisplayRole).toString());
    edited = false;
  }
  bool hasUnsavedInput() const override { return edited; }
  QSize sizeHint() const override { return {200, 40}; }

  QLineEdit* field;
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

}  // namespace
