/*
 * Checks a stack of pages on which a push returns a task that completes when the page leaves, with
 * the popped value or empty. A push, pop or replace changes the stack at the call; the fade and
 * the deletion of the page come later, so many tests run the event loop or flush deletions before
 * checking. Back first asks the top page or overlay, which may take its time to answer. Pages
 * belong to the navigator unless pushed as the caller's. Motion is off in the basic fixture, and a
 * derived one turns it on for the fades.
 */
#include "async/awaiters.h"
#include "async/spawn.h"
#include "common/run_task.h"
#include "ui/kit/navigator.h"
#include "ui/kit/page.h"

#include <QApplication>
#include <QGraphicsEffect>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

// A page whose leave guard answers as told, after an optional wait, and counts the questions.
class GuardedPage : public Page {
public:
  explicit GuardedPage(bool agree, std::chrono::milliseconds thinking = 0ms) : agree_(agree), thinking_(thinking) {}
  Task<bool> maybeLeave() override {
    // Counted before the wait, so a question shows even while its answer is still pending.
    ++asked;
    // With no thinking time the guard answers without suspending, so no timer is involved.
    if (thinking_.count() > 0) co_await delay(thinking_, this);
    co_return agree_;
  }
  int asked = 0;

private:
  bool agree_;
  std::chrono::milliseconds thinking_;
};

// deleteLater leaves an event that processEvents does not deliver by itself. Sending it explicitly
// lets a test see the deletion without returning to an outer event loop.
void deleteLaterNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class NavigatorTest : public ::testing::Test {
protected:
  // The window is declared before the navigator and so exists when its address is passed here. It
  // becomes the parent and deletes the navigator if a test has not.
  explicit NavigatorTest(UiMotion motion = UiMotion::off()) : navigator(new Navigator(motion, &window)) {
    window.resize(400, 300);
    window.setLayout(new QVBoxLayout);
    window.layout()->setContentsMargins(0, 0, 0, 0);
    window.layout()->addWidget(navigator);
    window.show();
  }

  // Pushes a root page and returns it.
  QWidget* pushRoot() {
    // Made without a parent: the push hands it over to the navigator. The task of that push is
    // dropped, which does not undo the push.
    auto* root = new QWidget;
    (void)navigator->push(root);
    return root;
  }

  QWidget window;
  Navigator* navigator;
};

TEST_F(NavigatorTest, PushCompletesWithThePoppedResult) {
  QWidget* root = pushRoot();
  auto* page = new QWidget;
  QPointer<QWidget> gone(page);
  // The page is on the stack as soon as the call returns; the task stands for the result alone.
  Task<QVariant> result = navigator->push(page);
  EXPECT_EQ(navigator->top(), page);
  EXPECT_EQ(navigator->depth(), 2);
  EXPECT_TRUE(page->isVisible());
  EXPECT_FALSE(root->isVisible());

  // The pop is queued because runTask holds this thread until the task ends. The timer fires from
  // the event loop running inside it.
  QTimer::singleShot(0, navigator, [this] { navigator->pop(QStringLiteral("logout")); });
  EXPECT_EQ(runTask(std::move(result)).toString(), QStringLiteral("logout"));
  EXPECT_EQ(navigator->top(), root);
  EXPECT_TRUE(root->isVisible());

  // The stack let go of the page at once, but its deletion is still waiting in the event queue.
  deleteLaterNow();
  EXPECT_TRUE(gone.isNull()) << "a page the navigator owns is deleted once popped";
}

TEST_F(NavigatorTest, APageMadeInsideThePageParentStaysHiddenUntilPushedAndIsOwnedOncePushed) {
  QWidget* root = pushRoot();
  // Being a child of the page parent is not being on the stack: the page must stay hidden and
  // uncounted until it is pushed.
  auto* page = new QWidget(navigator->pageParent());
  QPointer<QWidget> gone(page);
  auto* field = new QLineEdit(page);
  QApplication::processEvents();
  EXPECT_FALSE(page->isVisible()) << "made while the root is shown, it must not cover it";
  EXPECT_TRUE(root->isVisible());
  EXPECT_FALSE(navigator->contains(page));

  Task<QVariant> result = navigator->push(page);
  EXPECT_EQ(navigator->top(), page);
  EXPECT_TRUE(page->isVisible());
  EXPECT_TRUE(field->isVisible());
  // The push also gives the page the full area, whatever size it had while it waited.
  EXPECT_EQ(page->geometry(), navigator->pageParent()->rect());
  EXPECT_FALSE(root->isVisible());

  ASSERT_TRUE(navigator->pop());
  // A pop without a value completes the push with an invalid QVariant, which is how a caller tells
  // that there was no answer.
  EXPECT_FALSE(runTask(std::move(result)).isValid());
  deleteLaterNow();
  EXPECT_TRUE(gone.isNull()) << "once pushed, the navigator owns it as any page";
}

TEST_F(NavigatorTest, TheRootIsNeverPopped) {
  QWidget* root = pushRoot();
  // The result passed makes no difference: a refused pop returns false and changes nothing.
  EXPECT_FALSE(navigator->pop(true));
  EXPECT_FALSE(runTask(navigator->back())) << "Back at the root is left to the host";
  EXPECT_EQ(navigator->top(), root);
  EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(NavigatorTest, PagesLeavingWithoutAResultCompleteEmpty) {
  QWidget* root = pushRoot();
  Task<QVariant> second = navigator->push(new QWidget);
  Task<QVariant> third = navigator->push(new QWidget);

  auto* replacement = new QWidget;
  // The replacement takes the place of the third page, so the depth stays at 3 while the push it
  // ends completes.
  Task<QVariant> replacementResult = navigator->replace(replacement);
  EXPECT_FALSE(runTask(std::move(third)).isValid()) << "the replaced page's push completes empty";
  EXPECT_EQ(navigator->depth(), 3);
  EXPECT_EQ(navigator->top(), replacement);

  auto* home = new QWidget;
  // Everything goes, the root included, and the new page becomes the root at depth 1. Both pushes
  // still pending must complete empty or their callers would wait on.
  Task<QVariant> homeResult = navigator->pushAndRemoveAll(home);
  EXPECT_FALSE(runTask(std::move(second)).isValid());
  EXPECT_FALSE(runTask(std::move(replacementResult)).isValid());
  EXPECT_EQ(navigator->depth(), 1);
  EXPECT_EQ(navigator->top(), home);
  EXPECT_FALSE(navigator->pop()) << "the new page is the root";

  QPointer<QWidget> oldRoot(root);
  deleteLaterNow();
  EXPECT_TRUE(oldRoot.isNull());
  EXPECT_TRUE(home->isVisible());
}

TEST_F(NavigatorTest, AKeptPageSurvivesItsPopAndCanBePushedAgain) {
  pushRoot();
  // The test owns this page through the smart pointer, so the navigator must not delete it, either
  // at the pop or later.
  auto cached = std::make_unique<QLineEdit>();
  QPointer<QLineEdit> page(cached.get());
  cached->setText(QStringLiteral("typed"));

  (void)navigator->push(cached.get(), PageTransition::none(), PageOwnership::Caller);
  ASSERT_TRUE(navigator->pop());
  deleteLaterNow();
  ASSERT_FALSE(page.isNull());
  // Handed back with no parent. A parent left on it could delete it while the smart pointer still
  // holds it.
  EXPECT_EQ(page->parentWidget(), nullptr);
  EXPECT_FALSE(page->isVisible());

  Task<QVariant> again = navigator->push(cached.get(), PageTransition::none(), PageOwnership::Caller);
  EXPECT_EQ(navigator->top(), page.data());
  EXPECT_EQ(page->text(), QStringLiteral("typed")) << "the same object, state and all";

  // Deleted by its owner while on the stack: it leaves the stack, its push completes empty.
  cached.reset();
  // The stack drops a page that its owner deletes, leaving just the root and no pointer to the
  // dead page.
  EXPECT_EQ(navigator->depth(), 1);
  EXPECT_FALSE(runTask(std::move(again)).isValid());
}

TEST_F(NavigatorTest, TheNavigatorGoingAwayEndsEveryPushAndHandsKeptPagesBack) {
  pushRoot();
  auto kept = std::make_unique<QWidget>();
  Task<QVariant> keptResult = navigator->push(kept.get(), PageTransition::none(), PageOwnership::Caller);
  auto* owned = new QWidget;
  QPointer<QWidget> ownedPointer(owned);
  Task<QVariant> ownedResult = navigator->push(owned);

  // Both tasks outlive the navigator and are awaited after it has gone, so its destructor has to
  // complete them.
  delete navigator;
  EXPECT_FALSE(runTask(std::move(keptResult)).isValid());
  EXPECT_FALSE(runTask(std::move(ownedResult)).isValid());
  // This time no deferred deletion is flushed: the owned page is gone together with the navigator.
  EXPECT_TRUE(ownedPointer.isNull());
  EXPECT_EQ(kept->parentWidget(), nullptr);
}

TEST_F(NavigatorTest, BackAsksTheTopPagesGuard) {
  pushRoot();
  struct Case {
    const char* name;
    bool agree;
    int depthAfter;
  };
  for (const Case& c : {Case{"refuses", false, 2}, Case{"agrees", true, 1}}) {
    auto* page = new GuardedPage(c.agree);
    (void)navigator->push(page);
    // True means that Back was taken, not that the page left; it is the same when the guard
    // refuses. The depth tells the two apart: 2 after a refusal, 1 after consent.
    EXPECT_TRUE(runTask(navigator->back())) << c.name;
    EXPECT_EQ(page->asked, 1) << c.name;
    EXPECT_EQ(navigator->depth(), c.depthAfter) << c.name;
    // The refusing page is still there. A direct pop does not ask the guard and brings the stack
    // back to the root for the next case.
    if (navigator->depth() == 2) navigator->pop();
  }
}

TEST_F(NavigatorTest, BackWhileAGuardIsDecidingIsIgnored) {
  pushRoot();
  // Kept by the test, so that its count can be read once it has left the stack.
  auto page = std::make_unique<GuardedPage>(true, 30ms);
  (void)navigator->push(page.get(), PageTransition::none(), PageOwnership::Caller);
  Task<bool> first = navigator->back();
  // Made during the first guard's 30 ms of thinking. It must end at once and must not ask the page
  // again, or one consent could pop two pages.
  Task<bool> second = navigator->back();
  // Lets the first Back run on by itself, so the test can look at the stack before the guard has
  // answered.
  spawn(std::move(first));
  EXPECT_TRUE(runTask(std::move(second))) << "taken, and dropped";
  EXPECT_EQ(navigator->depth(), 2) << "still deciding";
  // Far longer than the 30 ms the guard needs, so the answer and the pop are both done when it
  // returns.
  QTest::qWait(200);
  EXPECT_EQ(page->asked, 1);
  EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(NavigatorTest, AGuardThatAgreesLateDoesNotPopAPagePushedMeanwhile) {
  pushRoot();
  auto* page = new GuardedPage(true, 30ms);
  (void)navigator->push(page);
  spawn(navigator->back());
  // Pushed inside the 30 ms in which the guard is still thinking, so the consent arrives when its
  // page is no longer the top.
  auto* newer = new QWidget;
  (void)navigator->push(newer);
  QTest::qWait(200);
  EXPECT_EQ(navigator->top(), newer);
  // Root, guarded page and newer page all remain: a consent that comes too late is dropped and
  // does not remove its page from the middle either.
  EXPECT_EQ(navigator->depth(), 3);
}

TEST_F(NavigatorTest, AnOverlayTakesBackAndBlocksThePagesBelow) {
  pushRoot();
  auto* page = new GuardedPage(true);
  auto* field = new QLineEdit(page);
  (void)navigator->push(page);
  field->setFocus();

  auto* lock = new GuardedPage(false);  // a lock screen refuses Back
  auto* lockField = new QLineEdit(lock);
  // Overlays are counted apart from the pages: the depth is still 2 at the end of this test.
  Task<QVariant> unlocked = navigator->showOverlay(lock);
  EXPECT_EQ(navigator->topOverlay(), lock);
  EXPECT_FALSE(page->isEnabled()) << "no clicks, keys or focus for what is below";
  EXPECT_TRUE(lockField->isEnabled());

  // The lock refuses, yet Back counts as taken. It must not fall through to the page below, which
  // would leave the stack changed behind the lock.
  EXPECT_TRUE(runTask(navigator->back()));
  EXPECT_EQ(lock->asked, 1);
  EXPECT_EQ(page->asked, 0) << "the page under an overlay is not asked";
  EXPECT_EQ(navigator->overlayCount(), 1);

  auto* preview = new QWidget;  // a plain overlay closes on Back
  Task<QVariant> previewResult = navigator->showOverlay(preview);
  // Each new overlay disables what is under it, the earlier overlay included, and closing it
  // enables the next one down.
  EXPECT_FALSE(lock->isEnabled()) << "only the top overlay takes input";
  EXPECT_TRUE(runTask(navigator->back()));
  EXPECT_FALSE(runTask(std::move(previewResult)).isValid());
  EXPECT_EQ(navigator->topOverlay(), lock);
  EXPECT_TRUE(lock->isEnabled());

  // Closing names the overlay and gives its result, and does not go through the guard that refuses
  // Back.
  EXPECT_TRUE(navigator->closeOverlay(lock, true));
  EXPECT_TRUE(runTask(std::move(unlocked)).toBool());
  EXPECT_EQ(navigator->overlayCount(), 0);
  EXPECT_TRUE(page->isEnabled());
  EXPECT_EQ(navigator->depth(), 2);
}

TEST_F(NavigatorTest, EscapeAndAltLeftGoBack) {
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  pushRoot();
  for (QKeyCombination keys : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ALT | Qt::Key_Left)}) {
    auto* page = new GuardedPage(true);
    auto* field = new QLineEdit(page);
    (void)navigator->push(page);
    // The keys are sent to a text field inside the page, so they must reach the navigator even
    // while the user is typing.
    field->setFocus();
    QTest::keyClick(field, keys.key(), keys.keyboardModifiers());
    EXPECT_EQ(page->asked, 1);
    EXPECT_EQ(navigator->depth(), 1);
  }
}

// With motion on, transitions take their time; with motion off (every other test) none does.
class AnimatedNavigatorTest : public NavigatorTest {
protected:
  AnimatedNavigatorTest() : NavigatorTest(UiMotion::on()) {}
};

TEST_F(AnimatedNavigatorTest, AFadeKeepsThePageBelowInSightUntilItEnds) {
  QWidget* root = pushRoot();
  auto* page = new QWidget;
  (void)navigator->push(page, PageTransition::fade(60ms, 40ms));
  // The effect on the page marks a fade in progress. The root has to stay visible as long as the
  // page above it is partly transparent.
  EXPECT_NE(page->graphicsEffect(), nullptr);
  EXPECT_TRUE(root->isVisible());
  QTest::qWait(300);
  // Taken off at the end, when the page covers the root completely and the root can be hidden.
  EXPECT_EQ(page->graphicsEffect(), nullptr);
  EXPECT_FALSE(root->isVisible());

  QPointer<QWidget> leaving(page);
  navigator->pop();
  // The top changes when the pop begins, not when the fade ends, so the leaving page is visible
  // without being on the stack.
  EXPECT_EQ(navigator->top(), root);
  EXPECT_TRUE(root->isVisible());
  EXPECT_TRUE(page->isVisible()) << "fading out above the root";
  // While it fades out the page still lies over the root, so clicks have to pass through it to the
  // page now on top.
  EXPECT_TRUE(page->testAttribute(Qt::WA_TransparentForMouseEvents));
  QTest::qWait(300);
  deleteLaterNow();
  EXPECT_TRUE(leaving.isNull());
}

TEST_F(AnimatedNavigatorTest, APushDuringAFadeFinishesItFirst) {
  QWidget* root = pushRoot();
  auto* first = new QWidget;
  auto* second = new QWidget;
  (void)navigator->push(first, PageTransition::fade(500ms, 0ms));
  (void)navigator->push(second, PageTransition::fade(500ms, 0ms));
  // One fade runs at a time: the second push completes the first at once, which hides the root and
  // leaves the first page as the one seen below.
  EXPECT_EQ(first->graphicsEffect(), nullptr) << "the first fade jumped to its end";
  EXPECT_FALSE(root->isVisible());
  EXPECT_TRUE(first->isVisible()) << "seen under the second while it fades in";
  EXPECT_NE(second->graphicsEffect(), nullptr);
}

TEST_F(AnimatedNavigatorTest, AReplacedPageStaysUnderTheNewOneUntilItIsIn) {
  pushRoot();
  auto* splash = new QWidget;
  QPointer<QWidget> splashPointer(splash);
  (void)navigator->push(splash);
  auto* home = new QWidget;
  (void)navigator->replace(home, PageTransition::fade(60ms, 0ms));
  // The replaced page has left the stack but stays visible below, so the fade in does not start
  // over an empty area. It takes no clicks and is deleted afterwards.
  EXPECT_TRUE(splash->isVisible());
  EXPECT_TRUE(splash->testAttribute(Qt::WA_TransparentForMouseEvents));
  QTest::qWait(300);
  deleteLaterNow();
  EXPECT_TRUE(splashPointer.isNull());
  EXPECT_EQ(navigator->depth(), 2);
}

TEST_F(AnimatedNavigatorTest, AKeptPageReopenedWhileFadingOutStays) {
  pushRoot();
  QWidget cached;
  (void)navigator->push(&cached, PageTransition::none(), PageOwnership::Caller);
  navigator->pop();
  // Fades in 0 ms and out in 100 ms, so the page is fully in at once and the pop below has a fade
  // to run.
  Task<QVariant> unused = navigator->push(&cached, PageTransition::fade(0ms, 100ms), PageOwnership::Caller);
  EXPECT_TRUE(navigator->pop());                                                  // starts a 100 ms fade out ...
  (void)navigator->push(&cached, PageTransition::none(), PageOwnership::Caller);  // ... cut short
  // Waits past the 100 ms of the cut fade. Had its ending still been pending, it would now hide
  // the page, take it off or leave it deaf to clicks.
  QTest::qWait(200);
  EXPECT_EQ(navigator->top(), &cached);
  EXPECT_TRUE(cached.isVisible());
  EXPECT_EQ(cached.graphicsEffect(), nullptr);
  EXPECT_FALSE(cached.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(NavigatorTest, TopChangedFollowsEveryChange) {
  std::vector<QWidget*> tops;
  QObject::connect(navigator, &Navigator::topChanged, &window, [&tops](QWidget* top) { tops.push_back(top); });
  QWidget* root = pushRoot();
  auto* page = new QWidget;
  (void)navigator->push(page);
  navigator->pop();
  auto* other = new QWidget;
  (void)navigator->replace(other);
  // One entry for each change: push, push, pop, replace. The replace reports the new page once,
  // with no step in between for the page that left.
  EXPECT_EQ(tops, (std::vector<QWidget*>{root, page, root, other}));
}

// What the pages built may go only once none of them is left: told when the last page over the
// first one is gone (not while another still stands over the first, nor before its deletion).
TEST_F(NavigatorTest, BackToFirstPageIsToldOnceEveryPageOverTheFirstIsGone) {
  pushRoot();
  auto* lower = new QWidget;
  auto* upper = new QWidget;
  (void)navigator->push(lower);
  (void)navigator->push(upper);
  QPointer<QWidget> lowerAlive(lower);
  // Holds one entry for each time the signal came, saying whether the lower page was already
  // deleted. Comparing with a single true checks both the count and the order.
  std::vector<bool> lowerGoneWhenTold;
  QObject::connect(navigator, &Navigator::backToFirstPage, &window,
                   [&] { lowerGoneWhenTold.push_back(lowerAlive.isNull()); });
  // Pops, carries out the deletion and then runs the event loop, so a signal sent after the
  // deletion has arrived before the check.
  const auto leaveTop = [this] {
    ASSERT_TRUE(navigator->pop());
    deleteLaterNow();
    QCoreApplication::processEvents();
  };

  leaveTop();
  EXPECT_TRUE(lowerGoneWhenTold.empty()) << "a page still stands over the first";
  leaveTop();
  EXPECT_EQ(lowerGoneWhenTold, std::vector<bool>{true});
}

TEST_F(NavigatorTest, WithMotionOffEveryTransitionIsInstant) {
  QWidget* root = pushRoot();
  auto* page = new QWidget;
  (void)navigator->push(page, PageTransition::fade(200ms, 150ms));
  // The durations are given but motion is off: no effect is set, and the root is hidden within the
  // push itself.
  EXPECT_EQ(page->graphicsEffect(), nullptr);
  EXPECT_FALSE(root->isVisible());
  QPointer<QWidget> leaving(page);
  navigator->pop();
  // Hidden by the pop already; just the deletion still needs the event loop.
  EXPECT_FALSE(page->isVisible());
  deleteLaterNow();
  EXPECT_TRUE(leaving.isNull());
}

TEST(UiMotion, PauseWaitsOnlyWithMotionOn) {
  // A zero time limit: the task must have ended without waiting on the event loop at all.
  EXPECT_NO_THROW(runTask(UiMotion::off().pause(10s, nullptr), 0));
  // With motion on, the 10 s pause cannot end within the zero limit, so runTask gives up and
  // throws.
  EXPECT_THROW(runTask(UiMotion::on().pause(10s, nullptr), 0), std::runtime_error);
  // The switch works on the length: off turns 200 ms into 0, on leaves it as it is.
  EXPECT_EQ(UiMotion::off().duration(200ms), 0ms);
  EXPECT_EQ(UiMotion::on().duration(200ms), 200ms);
}

}  // namespace
