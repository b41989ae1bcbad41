// The page scaffold of the kit: one change of a page at a time with its refusal shown one way
// (runBusy), the busy veil, the title bar's search and its narrow search mode, and a record list's
// empty state.

#include "async/signal_awaiter.h"
#include "async/spawn.h"
#include "base/errors.h"
#include "ui/kit/busy_overlay.h"
#include "ui/kit/page.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/record_list_panel.h"
#include "ui/kit/run_busy.h"
#include "ui/kit/snack_bar_host.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// A change that runs until the test lets it end, then fails with `error` when one is set.
struct HeldChange {
  // The test fires this to let the change end; until then run() stays suspended at its wait, so
  // the page can be examined while it is busy.
  OneShotEvent release;
  std::exception_ptr error;
  // Counts bodies that really began. A Task that was created but never awaited leaves it at 0,
  // which is how a refused second press is told from one that ran.
  int started = 0;

  // A member coroutine reaches its fields through this, so the HeldChange has to outlive the run
  // it started.
  Task<> run() {
    ++started;
    co_await release.wait();
    if (error) std::rethrow_exception(error);
  }
};

// The window comes first because the page and the snack bar host are both built on it, and it is
// destroyed last. The page is a raw child that the window deletes, unless a test deletes it
// sooner.
struct BusyPageWorld {
  BusyPageWorld() {
    window.resize(800, 600);
    page = new Page(&window);
    page->resize(800, 600);
    window.show();
  }
  QWidget window;
  Page* page;
  SnackBarHost snackBars{&window};
};

// Both parameters are taken by value, so the coroutine itself keeps the task and the shared result
// alive after startChange has returned. The optional stays empty until runBusy has finished.
Task<> keepResult(Task<bool> run, std::shared_ptr<std::optional<bool>> result) { *result = co_await std::move(run); }

// Returns at once with a result in three states: empty while the change runs, true when it
// succeeded, false when it was refused or failed. The world must outlive the change, since runBusy
// is given its page and a pointer to its snack bars.
std::shared_ptr<std::optional<bool>> startChange(BusyPageWorld& world, Task<> change, RefusalForm form = RefusalForm::full) {
  auto result = std::make_shared<std::optional<bool>>();
  spawn(keepResult(runBusy(world.page, &world.snackBars, std::move(change), form), result));
  return result;
}

TEST(RunBusy, OneChangeAtATimeAndThePageIsFreeAfterIt) {
  BusyPageWorld world;
  HeldChange first, second;
  QSignalSpy busy(world.page, &Page::busyChanged);
  const auto firstResult = startChange(world, first.run());
  // No events are processed before this check, so runBusy must mark the page busy synchronously; a
  // page that waited for the event loop would accept a quick second press.
  EXPECT_TRUE(world.page->isBusy());
  // A second press while the first runs starts nothing.
  const auto secondResult = startChange(world, second.run());
  EXPECT_EQ(second.started, 0);
  // The refused press ends at once with false, again without an event loop turn, while the first
  // change is still held.
  ASSERT_TRUE(secondResult->has_value());
  EXPECT_FALSE(**secondResult);

  first.release.fire();
  // Gives the event loop a turn, so that anything queued by the end of the change has run before
  // the results are read.
  QCoreApplication::processEvents();
  ASSERT_TRUE(firstResult->has_value());
  EXPECT_TRUE(**firstResult);
  EXPECT_FALSE(world.page->isBusy());
  // One signal for becoming busy and one for becoming free; the refused second press must add
  // none.
  EXPECT_EQ(busy.count(), 2);
  EXPECT_FALSE(world.snackBars.isShowing());
}

// The same ArgumentError is run in both forms: argumentMessage shows the bare message, full puts
// "Invalid argument(s): " before it. A StateError keeps its "Bad state: " prefix even under
// argumentMessage, so that form shortens argument errors alone.
TEST(RunBusy, ARefusalIsShownInTheFormThePageNames) {
  struct Case {
    std::exception_ptr error;
    RefusalForm form;
    QString shown;
  };
  const Case cases[] = {
      {std::make_exception_ptr(ArgumentError(QStringLiteral("Item name is required"))), RefusalForm::argumentMessage,
       QStringLiteral("Item name is required")},
      {std::make_exception_ptr(ArgumentError(QStringLiteral("Item name is required"))), RefusalForm::full,
       QStringLiteral("Invalid argument(s): Item name is required")},
      {std::make_exception_ptr(StateError(QStringLiteral("Device is read-only"))), RefusalForm::argumentMessage,
       QStringLiteral("Bad state: Device is read-only")},
      // An unexpected failure never shows its own text.
      {std::make_exception_ptr(std::runtime_error("std::bad_function_call")), RefusalForm::full,
       QStringLiteral("Something went wrong. Please try again.")},
  };
  for (const Case& c : cases) {
    // A new world for each case, so a text left showing by the case before cannot satisfy this
    // one.
    BusyPageWorld world;
    HeldChange change;
    change.error = c.error;
    const auto result = startChange(world, change.run(), c.form);
    change.release.fire();
    QCoreApplication::processEvents();
    ASSERT_TRUE(result->has_value());
    EXPECT_FALSE(**result);
    EXPECT_FALSE(world.page->isBusy());
    EXPECT_EQ(world.snackBars.currentText(), c.shown);
  }
}

TEST(RunBusy, APageGoneMidChangeIsNotTouched) {
  BusyPageWorld world;
  HeldChange change;
  const auto result = startChange(world, change.run());
  // Deleting a child takes it off the window's list of children, so the window does not delete it
  // again at the end of the test.
  delete world.page;
  change.release.fire();
  QCoreApplication::processEvents();
  ASSERT_TRUE(result->has_value());
  // The change itself ends without an error here, yet the result is false because its page no
  // longer exists.
  EXPECT_FALSE(**result);
}

TEST(BusyOverlay, CoversThePageOnlyOnceAChangeTakesLong) {
  BusyPageWorld world;
  auto* overlay = new BusyOverlay(world.page);
  HeldChange quick, slow;
  startChange(world, quick.run());
  quick.release.fire();
  QCoreApplication::processEvents();
  // Waits past the overlay's delay, so a timer left running by the quick change would have shown
  // the veil by now.
  QTest::qWait(BusyOverlay::kDelayMs + 100);
  EXPECT_FALSE(overlay->isVisible());

  startChange(world, slow.run());
  // The 5000 ms are only an upper limit; the wait ends as soon as the veil shows.
  EXPECT_TRUE(QTest::qWaitFor([&] { return overlay->isVisible(); }, 5000));
  EXPECT_EQ(overlay->geometry(), world.page->rect());
  slow.release.fire();
  QCoreApplication::processEvents();
  EXPECT_FALSE(overlay->isVisible());
}

TEST(PageTitleBar, ANarrowWindowTurnsTheBarIntoTheSearchWhileTheSearchHasFocus) {
  for (const int width : {420, 800}) {
    QWidget window;
    window.resize(width, 600);
    auto* bar = new PageTitleBar(QStringLiteral("Sales"), {.back = true, .search = PageTitleBar::SearchPlacement::inRow},
                                 &window);
    bar->addAction(QStringLiteral("more"), QIcon(), QStringLiteral("More"));
    bar->resize(width, 80);
    window.show();
    // The focus and the visibility checks below need a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy searched(bar, &PageTitleBar::searchChanged);
    bar->searchField()->setFocus();
    QTest::keyClicks(bar->searchField(), QStringLiteral("ali"));
    // Only the last signal is read, so it does not matter how many were sent while typing; the
    // last must carry the whole text.
    EXPECT_EQ(searched.last().first().toString(), QStringLiteral("ali"));
    const bool narrow = width < PageTitleBar::kNarrowWidth;
    EXPECT_EQ(bar->inSearchMode(), narrow) << width;
    auto* close = bar->findChild<QToolButton*>(QStringLiteral("closeSearch"));
    EXPECT_EQ(close->isVisible(), narrow);
    EXPECT_EQ(bar->backButton()->isVisible(), !narrow);
    EXPECT_EQ(bar->findChild<QToolButton*>(QStringLiteral("more"))->isVisible(), !narrow);
    if (!narrow) continue;
    // "Close search" empties the search and gives the bar back.
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(bar->searchField()->text().isEmpty());
    EXPECT_FALSE(bar->inSearchMode());
    EXPECT_TRUE(bar->backButton()->isVisible());
  }
}

TEST(PageTitleBar, ABarWithoutASearchKeepsItsBackButtonAndTitleInANarrowWindow) {
  QWidget window;
  window.resize(360, 600);
  auto* bar = new PageTitleBar(QStringLiteral("Sale Form"), {.back = true}, &window);
  bar->resize(360, 80);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Moves the focus inside the bar and then narrows it further: with no search to turn into,
  // neither step may hide the title or the back button.
  bar->backButton()->setFocus();
  bar->resize(300, 80);
  EXPECT_FALSE(bar->inSearchMode());
  EXPECT_TRUE(bar->backButton()->isVisible());
  EXPECT_EQ(bar->title(), QStringLiteral("Sale Form"));
}

TEST(RecordListPanel, TheEmptyStateSaysWhetherThereAreNoRecordsOrNoMatches) {
  QList<RecordCard> now;
  // The builder reads now by reference, so an assignment to now reaches the panel only at the next
  // refresh.
  RecordListModel model([&] { return now; });
  RecordListPanel panel(model, {.noRecords = QStringLiteral("No customers yet."), .noMatch = QStringLiteral("No match.")});
  model.refresh();
  EXPECT_EQ(panel.message(), QStringLiteral("No customers yet."));
  now = {RecordCard{.id = QStringLiteral("c1"), .title = QStringLiteral("Ali"), .searchKeys = {QStringLiteral("ali")}}};
  model.refresh();
  EXPECT_EQ(panel.message(), QString());
  EXPECT_EQ(panel.shownIds(), QStringList{QStringLiteral("c1")});
  panel.setQuery(QStringLiteral("zed"));
  EXPECT_EQ(panel.message(), QStringLiteral("No match."));
  panel.setQuery(QString());
  EXPECT_EQ(panel.shownIds(), QStringList{QStringLiteral("c1")});
}

}  // namespace
