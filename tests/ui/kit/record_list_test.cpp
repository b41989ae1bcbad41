// The kit's record list: the model kept by record id (each sync changes only what differs, in
// the fewest signals, under QAbstractItemModelTester), the search and sort proxy, and the card
// view's actions by mouse and keyboard, its tooltips and its painting of cut-short and
// right-to-left texts.

#include "base/value_notifier.h"
#include "ui/kit/record_card_delegate.h"
#include "ui/kit/record_filter_proxy.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/record_list_view.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Everything in the card follows from its arguments, so two cards made alike compare as the same
// and a sync reports only what a test changed on purpose. An empty title falls back to the id, and
// the search key is the title in lower case.
RecordCard card(const QString& id, const QString& title = QString(), const QString& amount = QStringLiteral("1.00")) {
  RecordCard made{.id = id, .title = title.isEmpty() ? id : title};
  made.lines = {{.text = QStringLiteral("line of ") + id}};
  made.amount = {.text = amount};
  made.searchKeys = {made.title.toLower()};
  return made;
}

QList<RecordCard> cards(const QStringList& ids) {
  QList<RecordCard> made;
  for (const QString& id : ids) made << card(id);
  return made;
}

// Reads the ids through the item model interface, so it serves the source model and the filter
// proxy alike and gives the order a view would see.
QStringList idsOf(const QAbstractItemModel& model) {
  QStringList ids;
  for (int row = 0; row < model.rowCount(); ++row) ids << model.index(row, 0).data(RecordListModel::IdRole).toString();
  return ids;
}

// Every structural signal of a model, counted.
struct Signals {
  explicit Signals(QAbstractItemModel* model)
      : changed(model, &QAbstractItemModel::dataChanged), inserted(model, &QAbstractItemModel::rowsInserted),
        removed(model, &QAbstractItemModel::rowsRemoved), moved(model, &QAbstractItemModel::rowsMoved),
        reset(model, &QAbstractItemModel::modelReset) {}
  void clear() {
    for (QSignalSpy* spy : {&changed, &inserted, &removed, &moved, &reset}) spy->clear();
  }
  // The spies are initialised in this order whatever the constructor's list says, so the two are
  // kept in step.
  QSignalSpy changed, inserted, removed, moved, reset;
};

TEST(RecordListModel, ASyncChangesOnlyWhatDiffersByRecordId) {
  // The builder reads this list by reference. Each case below edits it in place, then refresh
  // compares it with what the model held.
  QList<RecordCard> now = cards({"a", "b", "c", "d", "e"});
  RecordListModel model([&] { return now; });
  // In Fatal mode a signal that does not match the model's rows ends the run at the faulty step,
  // long before a view would show a wrong row.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  Signals spy(&model);
  model.refresh();
  EXPECT_EQ(idsOf(model), QStringList({"a", "b", "c", "d", "e"}));
  EXPECT_EQ(spy.inserted.size(), 1) << "the first load is one insert";

  // The cases form a chain: each change acts on the list left by the one before, so reordering or
  // removing one breaks those after it. The five numbers count signals, not rows: a run of
  // neighbouring rows is told in one signal, and rows that lie apart need one each.
  const struct {
    const char* what;
    std::function<void(QList<RecordCard>&)> change;
    QStringList ids;
    int changed, inserted, removed, moved, reset;
  } cases[] = {
      {"nothing changed", [](QList<RecordCard>&) {}, {"a", "b", "c", "d", "e"}, 0, 0, 0, 0, 0},
      {"one amount", [](QList<RecordCard>& c) { c[2].amount.text = "9.00"; }, {"a", "b", "c", "d", "e"}, 1, 0, 0, 0, 0},
      {"one action disabled", [](QList<RecordCard>& c) { c[1].actions = {{.name = "x", .enabled = false}}; },
       {"a", "b", "c", "d", "e"}, 1, 0, 0, 0, 0},
      {"every card at once, in one signal",
       [](QList<RecordCard>& c) {
         // The cards are neighbours, so five changed cards make one dataChanged over the whole
         // range.
         for (RecordCard& one : c) one.amount.text = "2.00";
       },
       {"a", "b", "c", "d", "e"}, 1, 0, 0, 0, 0},
      {"one added in the middle", [](QList<RecordCard>& c) { c.insert(2, card("n")); },
       {"a", "b", "n", "c", "d", "e"}, 0, 1, 0, 0, 0},
      {"two apart removed", [](QList<RecordCard>& c) { c.remove(4); c.remove(1); }, {"a", "n", "c", "e"}, 0, 0, 2, 0, 0},
      {"a run added at the end", [](QList<RecordCard>& c) { c << card("x") << card("y"); },
       {"a", "n", "c", "e", "x", "y"}, 0, 1, 0, 0, 0},
      {"one moved and changed", [](QList<RecordCard>& c) { c.move(4, 0); c[0].title = "X"; },
       {"x", "a", "n", "c", "e", "y"}, 1, 0, 0, 1, 0},
      {"cards changed before and after a removed one, told where they end",
       [](QList<RecordCard>& c) {
         // The list is x, a, n, c, e, y. Without n, y moves from row 5 to row 4, and its change
         // has to be told there. Rows 0 and 4 are not neighbours, so two dataChanged signals are
         // expected beside the one removal.
         c[0].title = "X2";
         c.remove(2);
         c[4].amount.text = "7.00";
       },
       {"x", "a", "c", "e", "y"}, 2, 0, 1, 0, 0},
      {"all but the ends gone, one changed end told", [](QList<RecordCard>& c) { c.remove(1, 3); c[1].title = "Y"; },
       {"x", "y"}, 1, 0, 1, 0, 0},
      {"the middle back in one insert",
       [](QList<RecordCard>& c) { c.insert(1, card("a")); c.insert(2, card("c")); c.insert(3, card("e")); },
       {"x", "a", "c", "e", "y"}, 0, 1, 0, 0, 0},
      {"everything gone", [](QList<RecordCard>& c) { c.clear(); }, {}, 0, 0, 1, 0, 0},
      {"filled again", [](QList<RecordCard>& c) { c = cards({"p", "q"}); }, {"p", "q"}, 0, 1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared before the change, so the counts belong to this case alone.
    spy.clear();
    c.change(now);
    model.refresh();
    EXPECT_EQ(idsOf(model), c.ids);
    // Equal ids are not enough: a card whose content changed in place must have been replaced in
    // the model too.
    for (int row = 0; row < model.rowCount(); ++row) EXPECT_TRUE(sameCard(model.card(row), now[row])) << row;
    EXPECT_EQ(spy.changed.size(), c.changed);
    EXPECT_EQ(spy.inserted.size(), c.inserted);
    EXPECT_EQ(spy.removed.size(), c.removed);
    EXPECT_EQ(spy.moved.size(), c.moved);
    EXPECT_EQ(spy.reset.size(), c.reset);
    // The lookup from id to row has to follow every insert, removal and move, or later refreshes
    // and callers would reach the wrong record.
    for (qsizetype i = 0; i < now.size(); ++i) EXPECT_EQ(model.rowOf(now[i].id), i);
  }
  EXPECT_EQ(model.rowOf("gone"), -1);
}

TEST(RecordListModel, FollowsItsCountersAndResetsOnlyForAWholesaleReorder) {
  QStringList ids;
  for (int i = 0; i < 200; ++i) ids << QString::number(i);
  QList<RecordCard> now = cards(ids);
  RecordListModel model([&] { return now; });
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  ValueNotifier<int> counter(0);
  model.follow(counter);
  // Nothing calls refresh in this test; a change of the followed counter has to do it, the first
  // load included.
  counter.setValue(1);
  EXPECT_EQ(model.rowCount(), 200);
  Signals spy(&model);
  // Reversing 200 rows would take nearly as many single moves, so one reset is expected in their
  // place.
  std::reverse(now.begin(), now.end());
  counter.setValue(2);
  EXPECT_EQ(spy.reset.size(), 1);
  EXPECT_EQ(model.card(0).id, "199");
  // The model keeps working after the reset.
  now.removeFirst();
  // Taking off the first row after the reset must be told as one removal again, not as a second
  // reset.
  counter.setValue(3);
  EXPECT_EQ(spy.removed.size(), 1);
  EXPECT_EQ(model.rowCount(), 199);
}

// A list that lays its rows out again only when the rows came, went or moved relies on refresh
// saying so: a refresh that only changed cards, or nothing, says no.
TEST(RecordListModel, ARefreshSaysWhetherRowsCameWentOrMoved) {
  QList<RecordCard> now;
  RecordListModel model([&] { return now; });
  struct Step {
    const char* name;
    QStringList ids;
    QString renamed;
    bool rowsChanged;
  };
  const QList<Step> steps{
      {"the first fill", {"a", "b", "c"}, {}, true},
      {"nothing changed", {"a", "b", "c"}, {}, false},
      {"a card changed in place", {"a", "b", "c"}, QStringLiteral("b"), false},
      {"a row inserted", {"n", "a", "b", "c"}, {}, true},
      {"a row removed", {"n", "a", "c"}, {}, true},
      {"a row moved", {"a", "c", "n"}, {}, true},
      {"every row gone", {}, {}, true},
  };
  for (const Step& step : steps) {
    // The cards are made afresh for each step, so b gets its old title back in the step that
    // inserts n. That refresh both changes a card and adds a row, and still has to answer true.
    now = cards(step.ids);
    for (RecordCard& made : now)
      if (made.id == step.renamed) made.title = QStringLiteral("renamed");
    // Every card is read before the refresh, so the renamed one is a card already handed out, and
    // the answer must still be false.
    for (int row = 0; row < model.rowCount(); ++row) model.card(row);
    EXPECT_EQ(model.refresh(), step.rowsChanged) << step.name;
    EXPECT_EQ(idsOf(model), step.ids) << step.name;
  }
}

// The records of a lazily built list: a title per id, each card made from the snapshot the rows
// were taken from, and a count of the cards made.
struct LazyRecords {
  QStringList ids;
  QHash<QString, QString> titles;
  int made = 0;

  RecordListModel::Rows rows() {
    RecordListModel::Rows rows;
    rows.ids = ids;
    // The lambda holds its own copies of ids and titles, so a later edit of the records cannot
    // reach rows the model already has until it refreshes. Only the count goes through this, so
    // the records must outlive the model.
    rows.card = [this, ids = ids, titles = titles](int row) {
      ++made;
      return RecordCard{.id = ids[row], .title = titles.value(ids[row]), .searchKeys = {titles.value(ids[row]).toLower()}};
    };
    // Gives the search keys without touching the count, which lets the test prove that a search
    // made no cards. They have to equal the keys in the card itself, or a row would match
    // differently once its card is made.
    rows.searchKeys = [ids = ids, titles = titles](int row) { return QStringList{titles.value(ids[row]).toLower()}; };
    return rows;
  }
};

TEST(RecordListModel, ALazyListMakesTheCardsAskedForAndTellsOnlyTheirChanges) {
  LazyRecords records;
  for (int i = 0; i < 10000; ++i) {
    records.ids << QStringLiteral("r%1").arg(i);
    records.titles.insert(records.ids.last(), QStringLiteral("Record %1").arg(i));
  }
  RecordListModel model(RecordListModel::RowsBuilder([&] { return records.rows(); }));
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.refresh();
  EXPECT_EQ(model.rowCount(), 10000);
  EXPECT_LT(records.made, 10);  // the tester's own look at the first rows only

  // A search reads the keys without making cards.
  RecordFilterProxy proxy;
  proxy.setSourceModel(&model);
  const int madeBefore = records.made;
  proxy.setQuery(QStringLiteral("record 999"));
  // "Record 999" and the ten from "Record 9990" to "Record 9999" hold the query, which makes 11.
  EXPECT_EQ(proxy.rowCount(), 11);
  EXPECT_EQ(records.made, madeBefore);
  proxy.setQuery(QString());

  // Makes the card of row 5000, so the model has an earlier version to compare with at the next
  // refresh. Row 7000 is left unmade on purpose.
  EXPECT_EQ(model.card(5000).title, QStringLiteral("Record 5000"));
  Signals spy(&model);
  records.titles[QStringLiteral("r5000")] = QStringLiteral("Changed");
  records.titles[QStringLiteral("r7000")] = QStringLiteral("Changed unseen");
  model.refresh();
  // Both titles changed, but only the card that had been made is told. Nobody was shown row 7000,
  // so there is nothing to correct.
  ASSERT_EQ(spy.changed.count(), 1);
  EXPECT_EQ(spy.changed.first().at(0).toModelIndex().row(), 5000);
  EXPECT_EQ(spy.changed.first().at(1).toModelIndex().row(), 5000);
  // The unmade card is built from the new snapshot when first asked for, so the untold change
  // still shows.
  EXPECT_EQ(model.index(7000).data().toString(), QStringLiteral("Changed unseen"));
  // Even after a search, a refresh and reads far apart, the model has made only a handful of the
  // 10,000 cards.
  EXPECT_LT(model.madeCards(), 20);
}

TEST(RecordListModel, ACardAskedForWhileRowsMoveIsTheCardOfItsRecord) {
  // A view over the list asks for cards while the model inserts, removes and moves rows; after
  // every refresh each row must show its own record, whatever was made in between.
  LazyRecords records;
  // Many more rows than are ever asked for, so most cards are still unmade when a signal asks.
  for (int i = 0; i < 800; ++i) {
    records.ids << QStringLiteral("r%1").arg(i);
    records.titles.insert(records.ids.last(), QStringLiteral("t%1").arg(i));
  }
  RecordListModel model(RecordListModel::RowsBuilder([&] { return records.rows(); }));
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  // Asks for the inserted rows and two on either side from inside the signal, as a view would,
  // clamped to the rows that exist.
  QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model, [&](const QModelIndex&, int first, int last) {
    for (int row = std::max(0, first - 2); row <= std::min(model.rowCount() - 1, last + 2); ++row) model.card(row);
  });
  // After a removal, first is the row that closed the gap, so the cards on both sides of it are
  // read.
  QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model, [&](const QModelIndex&, int first, int) {
    for (int row = std::max(0, first - 2); row < std::min(model.rowCount(), first + 2); ++row) model.card(row);
  });
  // Qt gives the destination in the numbering from before the move: rows moved down end up just
  // before it, rows moved up start at it. Two rows before it and two from it on cover both.
  QObject::connect(&model, &QAbstractItemModel::rowsMoved, &model,
                   [&](const QModelIndex&, int, int, const QModelIndex&, int to) {
                     for (int row = std::max(0, to - 2); row < std::min(model.rowCount(), to + 2); ++row) model.card(row);
                   });
  // Every dataChanged names a record whose title changed this round, never a bystander.
  QSet<QString> edited;
  // Collected here and asserted after the refresh, where the round can be named in the failure.
  QStringList toldUnchanged;
  QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                   [&](const QModelIndex& first, const QModelIndex& last) {
                     for (int row = first.row(); row <= last.row(); ++row) {
                       const QString id = model.index(row).data(RecordListModel::IdRole).toString();
                       if (!edited.contains(id)) toldUnchanged << id;
                     }
                   });
  model.refresh();
  // A fixed seed gives the same run of numbers every time, so a failing round can be repeated.
  std::uint32_t seed = 7;
  const auto next = [&seed](int bound) {
    // Unsigned arithmetic wraps at 32 bits by definition, where a signed seed would overflow. The
    // low 8 bits are dropped because they repeat after short cycles in such a generator. From 7
    // the seed becomes 1025555898, which shifted is 4006077, so next(4) gives 1 and the first
    // change removes a row.
    seed = seed * 1664525u + 1013904223u;
    return int((seed >> 8) % std::uint32_t(bound));
  };
  int added = 0;
  for (int round = 0; round < 60; ++round) {
    edited.clear();
    for (int change = 0; change < 3; ++change) {
      switch (next(4)) {
        case 0: {
          // The counter never goes back, so no id is used twice and a removed record cannot return
          // under its old id.
          const QString id = QStringLiteral("n%1").arg(added++);
          // The bound is one above the size, so a record can also be added after the last one.
          records.ids.insert(next(int(records.ids.size()) + 1), id);
          records.titles.insert(id, QStringLiteral("new ") + id);
          break;
        }
        case 1:
          // 60 rounds of three changes can remove at most 180 of the 800 rows, so this limit
          // matters only if those numbers are changed. It keeps the list from running empty, which
          // would leave next() with a bound of 0.
          if (records.ids.size() > 5) records.ids.removeAt(next(int(records.ids.size())));
          break;
        case 2:
          // Both positions may be equal, which leaves the list as it was; the model then has
          // nothing to tell for this change.
          records.ids.move(next(int(records.ids.size())), next(int(records.ids.size())));
          break;
        default: {
          const QString id = records.ids[next(int(records.ids.size()))];
          records.titles[id] = QStringLiteral("edit %1").arg(round);
          // Only edits are noted. A new record must arrive as an insert and a moved one as a move,
          // so neither may appear in dataChanged.
          edited.insert(id);
        }
      }
    }
    // Up to three mixed changes reach the model in one refresh, so it has to sort out overlapping
    // inserts, removals, moves and edits together.
    model.refresh();
    ASSERT_EQ(toldUnchanged, QStringList()) << round;
    ASSERT_EQ(idsOf(model), records.ids) << round;
  }
  // Reads every row at the end, cards never asked for before included, so one made from an old
  // snapshot or for a neighbouring row shows up.
  for (int row = 0; row < model.rowCount(); ++row)
    ASSERT_EQ(model.index(row).data().toString(), records.titles.value(records.ids[row])) << " row " << row;
}

TEST(RecordFilterProxy, ShowsTheCardsWhoseKeysHoldTheQueryAndFollowsChanges) {
  QList<RecordCard> now{card("1", "Cotton"), card("2", "Silk"), card("3", "Bolt")};
  // Silk now matches "bo" through "bottle" although its title does not, which shows that the
  // search reads the keys rather than the title.
  now[1].searchKeys << "bottle";
  RecordListModel model([&] { return now; });
  model.refresh();
  RecordFilterProxy proxy;
  proxy.setSourceModel(&model);
  QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
  const struct {
    const char* query;
    QStringList ids;
  } cases[] = {{"", {"1", "2", "3"}}, {"bo", {"2", "3"}}, {"cot", {"1"}}, {"zz", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    proxy.setQuery(QString::fromLatin1(c.query));
    EXPECT_EQ(idsOf(proxy), c.ids);
  }
  // A record changed elsewhere joins or leaves the running search.
  proxy.setQuery("bo");
  now[0].searchKeys = {"boat"};
  now[2].searchKeys = {"nut"};
  // The query stays "bo" while the data changes: Cotton comes in through "boat", and Bolt drops
  // out because its only key is now "nut".
  model.refresh();
  EXPECT_EQ(idsOf(proxy), QStringList({"1", "2"}));
  // Sorting by the cards' sort keys, when a page asks for it.
  now[0].sortKey = 3;
  now[1].sortKey = 1;
  now[2].sortKey = 2;
  model.refresh();
  proxy.setQuery("");
  // The proxy keeps the source's order until it is told to sort, which the checks above rely on.
  // With the sort keys 3, 1 and 2 the records then come out as 2, 3, 1.
  proxy.sort(0);
  EXPECT_EQ(idsOf(proxy), QStringList({"2", "3", "1"}));
}

class RecordListViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    now = {card("1", "Cotton"), card("2", "Silk"), card("3", "Wool")};
    for (RecordCard& c : now)
      c.actions = {{.name = "edit", .tip = "Edit " + c.title, .key = Qt::Key_F2},
                   {.name = "delete", .tip = "Delete " + c.title, .key = Qt::Key_Delete}};
    // Wool alone has a disabled action, so the tests can check that a click, a key and the
    // accessible description all pass it over.
    now[2].actions[1].enabled = false;
    model.refresh();
    proxy.setSourceModel(&model);
    view.setModel(&proxy);
    view.resize(600, 400);
    view.show();
    // The tests click at positions taken from the layout, so the view has to be on screen first.
    // An ASSERT in SetUp also keeps the test body from running when this fails.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QObject::connect(&view, &RecordListView::actionTriggered,
                     [this](const QString& id, const QString& action) { pressed << id + ":" + action; });
  }

  // The view shows the proxy, so its rects and current index have to be asked for with the proxy's
  // indexes, not the source model's.
  QModelIndex at(int row) { return proxy.index(row, 0); }

  // Declared in the order of use: the builder reads now, the proxy reads the model and the view
  // reads the proxy. Destruction runs backwards, so the view is gone before the models it shows.
  QList<RecordCard> now;
  RecordListModel model{[this] { return now; }};
  RecordFilterProxy proxy;
  RecordListView view;
  QStringList pressed;
};

TEST_F(RecordListViewTest, ActionsByMouseAndKeyboard) {
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.actionRect(at(1), 0).center());
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.actionRect(at(0), 1).center());
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.actionRect(at(2), 1).center());  // disabled
  // These cards have no primary action, so a click beside the buttons triggers nothing and only
  // moves the current row.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(at(2)).topLeft() + QPoint(30, 20));
  EXPECT_EQ(pressed, QStringList({"2:edit", "1:delete"}));
  EXPECT_EQ(view.currentIndex().row(), 2) << "a click on a card makes it current";

  pressed.clear();
  view.setFocus();
  view.setCurrentIndex(at(0));
  // The cases run on from each other, since current row and chosen action carry over. Up has
  // nowhere to go from row 0, so Up, Down, Delete reaches card 2. One more Down reaches card 3,
  // whose delete is disabled: Delete does nothing, the second Right stays on edit, and Return and
  // F2 both press it.
  const struct {
    const char* what;
    std::vector<Qt::Key> keys;
    QStringList pressed;
  } cases[] = {
      {"Enter presses the first action", {Qt::Key_Return}, {"1:edit"}},
      {"Right stands on the first, then the next", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Space}, {"1:delete"}},
      {"an action's own key", {Qt::Key_Up, Qt::Key_Down, Qt::Key_Delete}, {"2:delete"}},
      {"a disabled action is skipped and takes no key", {Qt::Key_Down, Qt::Key_Delete, Qt::Key_Right, Qt::Key_Right,
                                                         Qt::Key_Return, Qt::Key_F2}, {"3:edit", "3:edit"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the record of presses is emptied; the view keeps its state for the next case.
    pressed.clear();
    for (const Qt::Key key : c.keys) QTest::keyClick(&view, key);
    EXPECT_EQ(pressed, c.pressed);
  }
}

TEST_F(RecordListViewTest, TipsNamesAndCutShortTexts) {
  const QRect first = view.visualRect(at(0));
  EXPECT_EQ(RecordCardDelegate::tipAt(first, now[0], view.font(), view.actionRect(at(0), 1).center()), "Delete Cotton");
  // This point lies on the card's text. A tooltip that merely repeats a text already shown whole
  // would be noise, so none is given.
  EXPECT_EQ(RecordCardDelegate::tipAt(first, now[0], view.font(), first.topLeft() + QPoint(80, 20)), "")
      << "nothing is cut short";
  EXPECT_EQ(at(0).data(Qt::AccessibleTextRole).toString(), "Cotton, line of 1, 1.00");
  // Wool's delete is disabled, so a screen reader is told of edit alone.
  EXPECT_EQ(at(2).data(Qt::AccessibleDescriptionRole).toString(), "Edit Wool") << "the enabled actions";

  // A long name is cut with "…" and shown whole as the tooltip; the amount and actions stay.
  now[0].title = QString(80, QLatin1Char('W'));
  model.refresh();
  view.resize(420, 400);
  // The new width has to be laid out before the card's rect is read, or the geometry would be that
  // of the wide card.
  QApplication::processEvents();
  const QRect narrow = view.visualRect(at(0));
  const RecordCardDelegate::Geometry g = RecordCardDelegate::geometry(narrow, now[0], view.font());
  // Together these checks put title, amount, both buttons and the card's edge in order from left
  // to right, so the long title gives way and runs into nothing.
  EXPECT_LE(g.title.right(), g.amount.left());
  EXPECT_LE(g.amount.right(), g.actions[0].left());
  EXPECT_LE(g.actions[1].right(), g.card.right());
  // The tooltip gives the full title, then the card's line on a row of its own.
  EXPECT_EQ(RecordCardDelegate::tipAt(narrow, now[0], view.font(), g.title.center()),
            now[0].title + QStringLiteral("\nline of 1"));
}

// A list made narrower, its height kept, lays its cards out at the new width: none is cut off at
// the side, also where the list takes every card to be of one size and keeps a padding.
TEST_F(RecordListViewTest, ANarrowerListKeepsItsCardsWithinIt) {
  // With uniform sizes a list view measures one item and reuses the result, so a size kept from
  // the old width would push the cards past the new edge.
  view.setUniformItemSizes(true);
  view.setCardGrid({.columns = 1, .padding = 16, .spacing = 12});
  // The view starts 600 wide, shrinks twice and then grows, so a size that can only shrink fails
  // as well.
  for (const int width : {420, 300, 500}) {
    SCOPED_TRACE(width);
    view.resize(width, 400);
    // Gives a layout that was put off after the resize the time to run.
    QTest::qWait(300);
    EXPECT_LE(view.visualRect(at(0)).right(), view.viewport()->width() - 1);
    // With the check above, this leaves at most one pixel free: the item spans the viewport, so
    // the padding of 16 has to lie inside the item and not around it.
    EXPECT_GE(view.visualRect(at(0)).width(), view.viewport()->width() - 1);
  }
}

// Cards in a grid of two columns: each with initials, a line of two texts, a chip, a button at
// its end and a wide button across its foot, and a primary action that is no button (a click on
// the card's body or Enter opens the record). Right walks a card's buttons and on to the next card.
TEST(RecordListView, AGridOfCardsWithFootButtonsByMouseAndKeyboard) {
  QList<RecordCard> now;
  for (const char* id : {"1", "2", "3"}) {
    now << RecordCard{.id = QString::fromLatin1(id),
                      .initials = {.text = QStringLiteral("AK"), .bold = true},
                      .title = QStringLiteral("Card ") + id,
                      .lines = {{.text = QStringLiteral("0300 1234567")},
                                {.text = QStringLiteral("Salary: 15000"), .sameLine = true}},
                      .chips = {{.text = QStringLiteral("3 P"), .background = QColor(Qt::green)}, {.text = "Dec 1-17"}},
                      .actions = {{.name = "edit", .tip = "Edit"},
                                  {.name = "mark", .tip = "Mark Present", .foot = true}},
                      .primaryAction = "open"};
  }
  RecordListModel model([&] { return now; });
  model.refresh();
  RecordListView view;
  view.setModel(&model);
  view.setCardGrid({.columns = 2, .padding = 16, .spacing = 16, .minimumCardHeight = 200});
  view.resize(700, 600);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QApplication::processEvents();
  QStringList pressed;
  QObject::connect(&view, &RecordListView::actionTriggered,
                   [&pressed](const QString& id, const QString& action) { pressed << id + ":" + action; });
  // This view shows the model directly, without a proxy, so the model's own indexes are the right
  // ones.
  auto at = [&model](int row) { return model.index(row, 0); };

  const QRect first = view.visualRect(at(0));
  const QRect second = view.visualRect(at(1));
  EXPECT_EQ(first.top(), second.top()) << "two a row";
  EXPECT_EQ(first.width(), second.width());
  EXPECT_EQ(view.visualRect(at(2)).left(), first.left());
  // The texts alone need less room than this, so the grid's minimum card height must decide.
  EXPECT_GE(first.height(), 200);
  // The margins come from the view's own delegate, which the card grid has set up. With the
  // default ones the rects would not be where the cards are drawn and clicked.
  const RecordCardDelegate::Geometry g =
      RecordCardDelegate::geometry(first, now[0], view.font(), view.cardDelegate()->margins());
  EXPECT_EQ(g.lines[1].top(), g.lines[0].top()) << "a text on the same line";
  EXPECT_GT(g.lines[1].left(), g.lines[0].right());
  EXPECT_GE(g.chips[0].top(), g.lines[0].bottom());
  // From here the order down the card is chips, divider, foot button, card edge, so none of them
  // overlaps the next.
  EXPECT_LT(g.chips[0].bottom(), g.divider.y1());
  // A foot button keeps its place in the list of actions, so actionRect and the keyboard find it
  // by the same index as any other.
  EXPECT_EQ(g.actions[1], g.foot);
  EXPECT_GT(g.foot.top(), g.divider.y1());
  EXPECT_LE(g.foot.bottom(), g.card.bottom());
  EXPECT_GT(g.foot.width(), g.card.width() * 3 / 4) << "the foot button spans the card";
  // The initials and the buttons are left out of the accessible text, and the text on the same
  // line is read as an item of its own.
  EXPECT_EQ(model.index(0, 0).data(Qt::AccessibleTextRole).toString(),
            "Card 1, 0300 1234567, Salary: 15000, 3 P, Dec 1-17");

  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.actionRect(at(1), 1).center());
  // The title is no button, so the click falls through to the card's primary action.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, g.title.center());
  EXPECT_EQ(pressed, QStringList({"2:mark", "1:open"}));

  view.setFocus();
  view.setCurrentIndex(at(0));
  // The cases run on from each other. Right goes from the card to edit, then to the foot button,
  // then to the next card, with the card itself as the stop before its buttons. Down moves by a
  // whole row of the grid, so with two columns it goes from record 0 to record 2.
  const struct {
    const char* what;
    std::vector<Qt::Key> keys;
    QStringList pressed;
    int current;
  } cases[] = {
      {"Enter opens the record", {Qt::Key_Return}, {"1:open"}, 0},
      {"Right to the end button, then the foot", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Space}, {"1:mark"}, 0},
      {"past the foot to the next card, which Enter opens", {Qt::Key_Right, Qt::Key_Return}, {"2:open"}, 1},
      {"Left from a card to the one before", {Qt::Key_Left}, {}, 0},
      {"Left from the first button back to the card", {Qt::Key_Right, Qt::Key_Left, Qt::Key_Return}, {"1:open"}, 0},
      {"Down to the next row", {Qt::Key_Down}, {}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pressed.clear();
    for (const Qt::Key key : c.keys) QTest::keyClick(&view, key);
    EXPECT_EQ(pressed, c.pressed);
    EXPECT_EQ(view.currentIndex().row(), c.current);
  }
}

// Where the title's ink falls in its box when painted: the first and last columns holding any.
std::pair<int, int> inkColumns(const RecordCard& shown, const QFont& font) {
  RecordListModel model([shown] { return QList<RecordCard>{shown}; });
  model.refresh();
  const QRect item(0, 0, 500, RecordCardDelegate::cardHeight(font, shown.lines.size()));
  QImage image(item.size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QStyleOptionViewItem option;
  option.rect = item;
  option.font = font;
  option.palette = QApplication::palette();
  RecordCardDelegate delegate;
  delegate.paint(&painter, option, model.index(0));
  // The painter has to let go of the image before its pixels are read.
  painter.end();
  const QRect title = RecordCardDelegate::geometry(item, shown, font).title;
  int first = -1, last = -1;
  for (int x = title.left(); x <= title.right(); ++x)
    for (int y = title.top(); y <= title.bottom(); ++y)
      if (qGray(image.pixel(x, y)) < 160) {
        // The first dark pixel settles a column, so the scan goes on to the next one. The limit of
        // 160 passes over the white surface and the faint edges of smoothed letters.
        if (first < 0) first = x - title.left();
        last = x - title.left();
        break;
      }
  return {first, last};
}

// A bare list's base is no brush, so the page shows between its cards; each card still stands on
// its own surface, tinted while its record is under review, drawn alike on every paint.
TEST(RecordCardDelegate, ACardStandsOnItsOwnSurfaceOverABareList) {
  const QColor page(0xEE, 0xEE, 0xEE);
  // Laid over white, an alpha of 64 out of 255 leaves 255 - 64 = 191 of green and blue and all of
  // the red, which is the (255, 191, 191) expected below.
  const QColor reviewTint(255, 0, 0, 64);
  const struct {
    const char* what;
    std::optional<QColor> tint;
    QColor surface;
  } cases[] = {
      {"a plain card is white", std::nullopt, QColor(Qt::white)},
      {"a card under review is tinted", reviewTint, QColor(255, 191, 191)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordCard shown = card("1", QStringLiteral("Cotton"));
    shown.tint = c.tint;
    RecordListModel model([shown] { return QList<RecordCard>{shown}; });
    model.refresh();
    const QFont font = QApplication::font();
    const QRect item(0, 0, 500, RecordCardDelegate::cardHeight(font, shown.lines.size()));
    QStyleOptionViewItem option;
    option.rect = item;
    option.font = font;
    option.palette = QApplication::palette();
    // Paints as on a bare list. The white of a plain card must then come from the card's own
    // surface, not from the list's base.
    option.palette.setBrush(QPalette::Base, Qt::NoBrush);
    RecordCardDelegate delegate;
    // The delegate outlives both paints, so the second one meets whatever the first left in it,
    // while the image is new each time.
    for (int paint = 0; paint < 2; ++paint) {
      QImage image(item.size(), QImage::Format_ARGB32);
      image.fill(page);
      QPainter painter(&image);
      delegate.paint(&painter, option, model.index(0));
      painter.end();
      const QRect cardRect = RecordCardDelegate::geometry(item, shown, font).card;
      // Sampled in the middle near the bottom edge, above the card's border and below its texts,
      // where only the surface shows.
      const QColor inside = image.pixelColor(cardRect.center().x(), cardRect.bottom() - 4);
      // Blending rounds each channel, so a difference of up to 2 is allowed.
      EXPECT_NEAR(inside.red(), c.surface.red(), 2);
      EXPECT_NEAR(inside.green(), c.surface.green(), 2);
      EXPECT_NEAR(inside.blue(), c.surface.blue(), 2);
      // Two pixels from the side lies outside the card, so a delegate that filled the whole item
      // would be caught here.
      EXPECT_EQ(image.pixelColor(2, item.height() / 2), page) << "the page shows beside the card";
    }
  }
}

// An Urdu name keeps its right-to-left order, but starts where a Latin title and the card's other
// lines start: a title pushed to the far end reads as apart from its own card.
TEST(RecordCardDelegate, ATitleInEitherDirectionStartsAtTheLinesEdge) {
  const QFont font = QApplication::font();
  // A digit has no strong direction of its own, so in the last title the first Urdu letter makes
  // the text right to left although it begins with "2".
  const struct {
    const char* what;
    QString title;
  } cases[] = {
      {"left to right", QStringLiteral("Cotton")},
      {"right to left", QStringLiteral("\u0633\u0648\u062A\u06CC \u062F\u06BE\u0627\u06AF\u06C1")},
      {"right to left after a digit", QStringLiteral("2 \u0686\u0627\u0648\u0644")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordCard shown = card("1", c.title);
    shown.lines.clear();
    // Only the width is read from this geometry, so the height of 80 need not match the card that
    // inkColumns paints.
    const int width = RecordCardDelegate::geometry(QRect(0, 0, 500, 80), shown, font).title.width();
    const auto [first, last] = inkColumns(shown, font);
    ASSERT_GE(first, 0) << "the title is painted";
    EXPECT_LT(first, 4) << "it starts at the left edge of its line";
    // The two limits work together: ink from the left edge on rules out a title pushed to the far
    // end, and ink ending before the middle rules out one stretched over the whole line.
    EXPECT_LT(last, width / 2) << "a short title does not reach across the card";
  }
}

}  // namespace
