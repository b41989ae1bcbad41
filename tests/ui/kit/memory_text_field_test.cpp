/*
 * Drives a text field that offers remembered values in a popup list, using real key presses and
 * clicks in a shown window. Most tests share one window with the field and a plain line edit after
 * it, and a log that takes the field's three signals in the order they come. Suggestions go in as
 * a list or as a source that makes the ranking when first needed; typing then ranks them, and a
 * pick or Enter comes out as signals. The window must be active first, since opening and closing
 * the list follows the focus.
 */
#include "common/screenshots.h"
#include "ui/kit/memory_options_list.h"
#include "ui/kit/memory_text_field.h"
#include "ui/kit/navigator.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds a suggestion last used the given number of minutes before a fixed moment, so a larger
// number means an older one and the order does not depend on the clock. The category stays unset
// when none is given.
FormMemorySuggestion suggestion(const QString& value, int minutesAgo, const QString& category = QString()) {
  FormMemorySuggestion s;
  s.value = value;
  // One minute is 60,000,000 microseconds. The cast comes before the multiplication because a
  // 32-bit int would overflow from 36 minutes on (2,160,000,000).
  s.lastUsedAt = DateTime::utc(2026, 12, 1, 12, 0).addMicroseconds(-std::int64_t(minutesAgo) * 60'000'000);
  if (!category.isEmpty()) s.category = category;
  s.source = QStringLiteral("Inventory");
  return s;
}

// 25 items, "Item 01" the most recent.
QList<FormMemorySuggestion> manySuggestions() {
  QList<FormMemorySuggestion> list;
  // Numbers are padded to two digits, and item i was used i minutes ago, so the order by name is
  // also the order by recency.
  for (int i = 1; i <= 25; ++i) list.append(suggestion(QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0')), i));
  return list;
}

// One list records all three signals, so a test can check their order across signals and not just
// how often each came.
class MemoryTextFieldTest : public ::testing::Test {
protected:
  MemoryTextFieldTest() : field(new MemoryTextField(&window)), next(new QLineEdit(&window)) {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    layout->addWidget(next);
    // The stretch takes the spare height, which keeps the field at the top and leaves room below
    // it for the popup.
    layout->addStretch(1);
    window.resize(360, 420);
    field->setLabelText(QStringLiteral("Product"));
    QObject::connect(field, &MemoryTextField::edited, &window,
                     [this](const QString& text) { calls << QStringLiteral("edited:") + text; });
    QObject::connect(field, &MemoryTextField::submitted, &window,
                     [this](const QString& text) { calls << QStringLiteral("submitted:") + text; });
    QObject::connect(field, &MemoryTextField::suggestionSelected, &window,
                     [this](const FormMemorySuggestion& s) { calls << QStringLiteral("selected:") + s.value; });
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  QLineEdit* edit() { return field->lineEdit(); }
  // A real click, followed by a turn of the event loop so that anything posted by it has run
  // before the caller checks.
  void clickField() {
    QTest::mouseClick(edit(), Qt::LeftButton);
    QCoreApplication::processEvents();
  }

  // Declared before the two fields because their initialisers pass its address. As their parent it
  // also deletes them.
  QWidget window;
  MemoryTextField* field;
  QLineEdit* next;
  QStringList calls;
};

TEST_F(MemoryTextFieldTest, ClickingAnEmptyFieldOpensTheMostRecentTwenty) {
  field->setSuggestions(manySuggestions());
  clickField();
  ASSERT_TRUE(field->isPopupOpen());
  const QList<FormMemorySuggestion> shown = field->shownOptions();
  // 25 suggestions are offered and 20 shown: the list is cut by recency, so "Item 21" to "Item 25"
  // drop out.
  ASSERT_EQ(shown.size(), 20);
  EXPECT_EQ(shown.first().value, QStringLiteral("Item 01"));
  EXPECT_EQ(shown.last().value, QStringLiteral("Item 20"));
  EXPECT_EQ(field->text(), QString());
  EXPECT_TRUE(calls.isEmpty()) << "opening the list is no edit";
  EXPECT_EQ(field->popup()->width(), edit()->width()) << "as wide as the field";
  EXPECT_LE(field->popup()->height(), 240);
  // The popup is placed in the window's coordinates, so the edit's lower left corner is mapped
  // there first. The two must meet without a gap.
  EXPECT_EQ(field->popup()->geometry().top(), edit()->mapTo(&window, QPoint(0, edit()->height())).y());
  saveScreenshot(window, QStringLiteral("kit"), QStringLiteral("memory_text_field_popup"));

  // A field that holds text keeps it when clicked.
  field->setText(QStringLiteral("Item 3"));
  clickField();
  EXPECT_EQ(field->text(), QStringLiteral("Item 3"));
}

// A form may open with the keyboard in the field: the focus alone shows no list (nor builds it);
// the first keystroke does, ranked, and once asked for the list comes back with the focus.
TEST_F(MemoryTextFieldTest, TheFocusAloneOpensNothingTheFirstKeystrokeOpensTheRankedList) {
  field->setSuggestions(manySuggestions());
  edit()->setFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(edit()->hasFocus());
  EXPECT_FALSE(field->isPopupOpen());
  // The popup pointer stays null until the first opening, so it may be used only once the list has
  // opened.
  EXPECT_EQ(field->popup(), nullptr) << "built when it first opens";

  QTest::keyClicks(edit(), QStringLiteral("2"));
  ASSERT_TRUE(field->isPopupOpen());
  QStringList values;
  for (const auto& s : field->shownOptions()) values << s.value;
  // No item begins with "2", so the eight that contain it come by recency alone: 02, then 12, then
  // 20 to 25.
  EXPECT_EQ(values, (QStringList{QStringLiteral("Item 02"), QStringLiteral("Item 12"), QStringLiteral("Item 20"),
                                 QStringLiteral("Item 21"), QStringLiteral("Item 22"), QStringLiteral("Item 23"),
                                 QStringLiteral("Item 24"), QStringLiteral("Item 25")}));
  EXPECT_EQ(field->popup()->width(), edit()->width());
  EXPECT_FALSE(field->popup()->graphicsEffect() == nullptr) << "with its shadow";

  // No events are processed between these steps: the list must close and reopen within the focus
  // change itself.
  next->setFocus();
  EXPECT_FALSE(field->isPopupOpen());
  edit()->setFocus();
  EXPECT_TRUE(field->isPopupOpen()) << "the typed text's list again";
  EXPECT_EQ(field->shownOptions().size(), values.size());
}

// A ranking handed over as its source is made only when the field first ranks: the focus alone
// makes nothing (a form that opens with the keyboard here paints first); a keystroke, a click or
// the owner's request takes it, once, and the options are those of the ranking taken.
TEST_F(MemoryTextFieldTest, ARankingSourceIsTakenOnlyWhenTheFieldFirstRanks) {
  // Pairs a way of asking for the ranking with whether it opens the list. The owner's request
  // takes the ranking but leaves the list closed.
  struct Case {
    const char* how;
    std::function<void()> ask;
    bool opens;
  };
  const QList<Case> cases{
      {"a keystroke", [this] { QTest::keyClicks(edit(), QStringLiteral("2")); }, true},
      {"a click on the empty field", [this] { clickField(); }, true},
      {"the owner's request", [this] { field->takeWaitingRanking(); }, false},
  };
  for (const Case& c : cases) {
    // All cases share one field, so each begins by undoing the last: no suggestions, the focus
    // elsewhere and no text. Otherwise the list asked for before would come back with the focus
    // and spoil the check that follows.
    field->setSuggestions({});
    next->setFocus();
    field->resetText(QString());
    // Counts how often the source is called. It must stay 0 through the focus and be 1 right after
    // the request.
    int made = 0;
    field->setRankingSource([&made] {
      ++made;
      return SuggestionRanking(manySuggestions());
    });
    edit()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(made, 0) << c.how << ": not on the focus alone";
    EXPECT_FALSE(field->isPopupOpen()) << c.how;
    c.ask();
    EXPECT_EQ(made, 1) << c.how;
    EXPECT_EQ(field->isPopupOpen(), c.opens) << c.how;
    if (c.opens) {
      EXPECT_FALSE(field->shownOptions().isEmpty()) << c.how;
    }
    // A further keystroke ranks again from what was taken. After the first case the text is "21",
    // which still matches "Item 21"; after the others it is "1".
    QTest::keyClicks(edit(), QStringLiteral("1"));
    EXPECT_EQ(made, 1) << c.how << ": taken once";
    EXPECT_TRUE(field->isPopupOpen()) << c.how;
  }
}

TEST_F(MemoryTextFieldTest, TypingRanksAndPickingSignalsSelectionThenTheValue) {
  field->setSuggestions({suggestion(QStringLiteral("Green Apple"), 1, QStringLiteral("Fruit")),
                         suggestion(QStringLiteral("Apple"), 5, QStringLiteral("Fruit")),
                         suggestion(QStringLiteral("Pineapple"), 2)});
  edit()->setFocus();
  QTest::keyClicks(edit(), QStringLiteral("app"));
  ASSERT_TRUE(field->isPopupOpen());
  QStringList values;
  for (const auto& s : field->shownOptions()) values << s.value;
  // "app" matches in any case and anywhere in the value. "Apple" leads though it is the oldest at
  // 5 minutes, because it begins with the text; the other two follow by age, 1 minute before 2.
  EXPECT_EQ(values, (QStringList{QStringLiteral("Apple"), QStringLiteral("Green Apple"), QStringLiteral("Pineapple")}))
      << "prefix first, then the most recent";
  saveScreenshot(window, QStringLiteral("kit"), QStringLiteral("memory_text_field_typed"));

  // Drops the entries made by typing, so the log holds nothing but what the pick sends.
  calls.clear();
  // The list is not scrolled, so the second row starts one row height down in the viewport.
  const QRect second = QRect(0, MemoryOptionsList::kRowHeight, field->popup()->width(), MemoryOptionsList::kRowHeight);
  QListView* list = field->popup()->findChild<QListView*>();
  // Item views take their mouse events on the viewport, so the click goes there and not to the
  // list itself.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center() - QPoint(0, 1));
  // The selection comes before the edit, so a listener has the whole suggestion before it hears of
  // the new text.
  EXPECT_EQ(calls, (QStringList{QStringLiteral("selected:Green Apple"), QStringLiteral("edited:Green Apple")}));
  EXPECT_EQ(field->text(), QStringLiteral("Green Apple"));
  EXPECT_FALSE(field->isPopupOpen()) << "closed by the pick";
}

TEST_F(MemoryTextFieldTest, EnterPicksTheHighlightedRowThenSubmitsTheTypedText) {
  field->setSuggestions(manySuggestions());
  edit()->setFocus();
  // "Item" matches every suggestion and the first row is highlighted, so two presses of Down lead
  // to index 2, "Item 03".
  QTest::keyClicks(edit(), QStringLiteral("Item"));
  QTest::keyClick(edit(), Qt::Key_Down);
  QTest::keyClick(edit(), Qt::Key_Down);
  EXPECT_EQ(field->highlightedIndex(), 2);
  calls.clear();
  QTest::keyClick(edit(), Qt::Key_Return);
  // One Enter sends all three signals. The last carries the text as it was typed, "Item", while
  // the two before it carry the picked value.
  EXPECT_EQ(calls, (QStringList{QStringLiteral("selected:Item 03"), QStringLiteral("edited:Item 03"),
                                QStringLiteral("submitted:Item")}));
  EXPECT_TRUE(next->hasFocus()) << "Enter moves on to the next field";
}

TEST_F(MemoryTextFieldTest, TheHighlightScrollsIntoViewAndWrapsRound) {
  field->setSuggestions(manySuggestions());
  clickField();
  ASSERT_TRUE(field->isPopupOpen());
  for (int i = 0; i < 6; ++i) QTest::keyClick(edit(), Qt::Key_Down);
  EXPECT_EQ(field->highlightedIndex(), 6);
  // Rows are 56 px high, and an offset of 6 rows puts the highlighted one at the top of the list.
  EXPECT_EQ(field->popup()->scrollOffset(), 6 * 56);
  for (int i = 0; i < 13; ++i) QTest::keyClick(edit(), Qt::Key_Down);
  EXPECT_EQ(field->highlightedIndex(), 19);
  // Row 19 is the last of the 20 shown. Nothing follows to fill the space below it, so the list
  // stops scrolling before that row can reach the top.
  EXPECT_LT(field->popup()->scrollOffset(), 19 * 56) << "never past the end";
  EXPECT_GT(field->popup()->scrollOffset(), 0);
  // Down from the last row returns to the first and scrolls back to 0; Up from there goes to the
  // last again.
  QTest::keyClick(edit(), Qt::Key_Down);
  EXPECT_EQ(field->highlightedIndex(), 0);
  EXPECT_EQ(field->popup()->scrollOffset(), 0);
  QTest::keyClick(edit(), Qt::Key_Up);
  EXPECT_EQ(field->highlightedIndex(), 19);
}

TEST_F(MemoryTextFieldTest, PlainWhenReadOnlyOrWithoutSuggestions) {
  edit()->setFocus();
  QTest::keyClicks(edit(), QStringLiteral("ab"));
  QTest::keyClick(edit(), Qt::Key_Return);
  // With no suggestions it signals as a plain field: one edit for each keystroke, then the
  // submitted text.
  EXPECT_EQ(calls,
            (QStringList{QStringLiteral("edited:a"), QStringLiteral("edited:ab"), QStringLiteral("submitted:ab")}));
  EXPECT_FALSE(field->isPopupOpen());

  calls.clear();
  // The log was cleared just before, so its staying empty below also shows that setting the text
  // from code is no edit.
  field->setText(QString());
  field->setSuggestions(manySuggestions());
  // Suggestions are set and the field is empty, so being read-only is what keeps the list shut
  // here.
  field->setReadOnly(true);
  clickField();
  QTest::keyClicks(edit(), QStringLiteral("x"));
  EXPECT_FALSE(field->isPopupOpen());
  EXPECT_TRUE(calls.isEmpty());
}

TEST_F(MemoryTextFieldTest, EscapeClosesThePopupBeforeItMeansBack) {
  // The field on a page above the root of a navigator: Esc first closes the popup only.
  Navigator navigator(UiMotion::off());
  navigator.resize(360, 420);
  (void)navigator.push(new QWidget);
  auto* page = new QWidget;
  auto* onPage = new MemoryTextField(page);
  onPage->setGeometry(10, 10, 300, 60);
  onPage->setSuggestions(manySuggestions());
  (void)navigator.push(page);
  navigator.show();
  QApplication::setActiveWindow(&navigator);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&navigator));
  QTest::mouseClick(onPage->lineEdit(), Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_TRUE(onPage->isPopupOpen());

  QTest::keyClick(onPage->lineEdit(), Qt::Key_Escape);
  EXPECT_FALSE(onPage->isPopupOpen());
  // The root and the page are both still there: the first Esc was used up by the popup. With the
  // list closed, the second one reaches the navigator and pops the page.
  EXPECT_EQ(navigator.depth(), 2);
  QTest::keyClick(onPage->lineEdit(), Qt::Key_Escape);
  EXPECT_EQ(navigator.depth(), 1);
}

TEST_F(MemoryTextFieldTest, ThePopupGoesWithItsField) {
  field->setSuggestions(manySuggestions());
  clickField();
  // A guarded pointer turns null when its object is deleted, so the popup can be checked after the
  // field has gone.
  QPointer<MemoryOptionsList> popup(field->popup());
  ASSERT_TRUE(popup && popup->isVisible());
  field->hide();
  EXPECT_FALSE(popup->isVisible());
  // Deleting a child also takes it out of the window's children, so the window will not delete it
  // again. The field must take the popup along, since having another parent the popup would
  // outlive it.
  delete field;
  EXPECT_TRUE(popup.isNull()) << "the popup lives in the window, not in the field";
}

TEST_F(MemoryTextFieldTest, ALimitShowsACounterUnderTheFieldThatFollowsTheText) {
  // Looked up afresh on each use, since there may be no counter before a limit is set.
  const auto counter = [this] { return field->findChild<QLabel*>(QStringLiteral("memoryFieldCounter")); };
  // A missing counter and a hidden one both read as an empty text, so the checks do not depend on
  // which it is.
  const auto shown = [&] { return counter() && counter()->isVisible() ? counter()->text() : QString(); };
  EXPECT_EQ(shown(), QString());
  QTest::keyClicks(edit(), QStringLiteral("Tea"));
  EXPECT_EQ(shown(), QString()) << "no limit, no counter";
  field->setMaxLength(10);
  // Setting a limit counts the text already there, "Tea", without waiting for an edit.
  EXPECT_EQ(shown(), QStringLiteral("3/10"));
  EXPECT_GT(counter()->geometry().top(), edit()->geometry().bottom());
  QTest::keyClicks(edit(), QStringLiteral(" leaves"));
  // " leaves" adds seven characters to the three and fills the limit exactly, so the "!" typed
  // next is dropped.
  EXPECT_EQ(shown(), QStringLiteral("10/10"));
  QTest::keyClicks(edit(), QStringLiteral("!"));
  EXPECT_EQ(edit()->text(), QStringLiteral("Tea leaves"));
  // Text set from code has to move the counter as typing does.
  field->resetText(QStringLiteral("Milk"));
  EXPECT_EQ(shown(), QStringLiteral("4/10"));
  field->setMaxLength(std::nullopt);
  EXPECT_EQ(shown(), QString());
  field->setMaxLength(6);
  EXPECT_EQ(shown(), QStringLiteral("4/6"));
}

TEST(MemoryTextFieldGeometry, PopupWidthBeforeAndAfterLayout) {
  EXPECT_EQ(MemoryTextField::popupWidthRange(std::nullopt), std::make_pair(240, 360));
  // A width of 0 is treated like no width at all and gives the 240 to 360 range. A real width is
  // taken exactly, as both minimum and maximum.
  EXPECT_EQ(MemoryTextField::popupWidthRange(0), std::make_pair(240, 360));
  EXPECT_EQ(MemoryTextField::popupWidthRange(512), std::make_pair(512, 512));
}

}  // namespace
