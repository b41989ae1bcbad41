/*
 * Drives a real SnackBarHost in a shown window and checks which message is up, where the bar sits
 * and why each message closed. The fixture records messageClosed signals in order, so the tests
 * read the reason for a closing from its position in that list. Display timers fire only while the
 * event loop runs, so the timed tests spin it with QTest::qWait, much longer than the short
 * durations they give. The last test needs no window: it checks how floatingStyle fills in a
 * message's unset style values.
 */
#include "async/awaiters.h"
#include "common/run_task.h"
#include "common/screenshots.h"
#include "ui/kit/snack_bar_host.h"

#include <QLabel>
#include <QTest>
#include <QPushButton>
#include <gtest/gtest.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

class SnackBarHostTest : public ::testing::Test {
protected:
  SnackBarHostTest() : host(new SnackBarHost(&window)) {
    window.resize(480, 320);
    window.show();
    QObject::connect(host, &SnackBarHost::messageClosed, &window,
                     [this](const QString& text, SnackBarClosedReason reason) { closed.emplace_back(text, reason); });
  }
  // Declared before host because members are built in declaration order and the host's constructor
  // takes this window's address.
  QWidget window;
  SnackBarHost* host;
  std::vector<std::pair<QString, SnackBarClosedReason>> closed;
};

TEST_F(SnackBarHostTest, AMessageShowsForItsDurationAtTheBottom) {
  host->showMessage(QStringLiteral("Item saved"));
  EXPECT_EQ(host->currentText(), QStringLiteral("Item saved"));
  EXPECT_EQ(host->current()->duration, 4000ms) << "the default display time";
  EXPECT_TRUE(host->isVisible());
  // Floating: 16 from the left, right and bottom edges (plus the shadow's room inside the host).
  EXPECT_EQ(host->geometry().bottom() + 1 - 8, window.height() - 16);
  // The host is 8 larger than the bar on these sides: in a 480 wide window it spans 8 to 471, the
  // bar 16 to 463. QRect::right() is left + width - 1, hence the + 1 below.
  EXPECT_EQ(host->geometry().left() + 8, 16);
  EXPECT_EQ(host->geometry().right() + 1 - 8, window.width() - 16);
  saveScreenshot(window, QStringLiteral("kit"), QStringLiteral("snack_bar"));

  // Replaces "Item saved", which closes first, so the timeout of "Synced" is entry 1 of closed.
  host->showMessage(QStringLiteral("Synced"), 20ms);
  QTest::qWait(200);
  EXPECT_FALSE(host->isShowing());
  EXPECT_FALSE(host->isVisible());
  ASSERT_EQ(closed.size(), 2u);
  EXPECT_EQ(closed[1], std::make_pair(QStringLiteral("Synced"), SnackBarClosedReason::Timeout));
}

TEST_F(SnackBarHostTest, TheNextMessageReplacesTheCurrentAndOutlivesItsTimer) {
  host->showMessage(QStringLiteral("first"), 30ms);
  QTest::qWait(10);
  host->showMessage(QStringLiteral("second"), 4000ms);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0], std::make_pair(QStringLiteral("first"), SnackBarClosedReason::Dismiss));
  // With the 10ms before, this passes the first message's 30ms, so a surviving timer would have
  // closed the second one here.
  QTest::qWait(60);
  EXPECT_EQ(host->currentText(), QStringLiteral("second")) << "the first message's timer is gone with it";
}

TEST_F(SnackBarHostTest, AMessageWithAnActionClosesOnItsTimerToo) {
  int undone = 0;
  SnackBarMessage message;
  message.text = QStringLiteral("Row deleted");
  message.duration = 30ms;
  message.action = SnackBarAction{QStringLiteral("Undo"), [&undone] { ++undone; }};
  host->showMessage(message);
  // The test never sets persist; it comes out true for a message with an action, yet the 30ms
  // timer still closes the bar.
  EXPECT_TRUE(host->current()->persist);
  QTest::qWait(300);
  EXPECT_FALSE(host->isShowing());
  // Running out of time must not trigger the action's callback.
  EXPECT_EQ(undone, 0);

  // Long enough that the timer cannot close the bar before the click does.
  message.duration = 4000ms;
  host->showMessage(message);
  host->findChild<QPushButton*>(QStringLiteral("snackBarAction"))->click();
  EXPECT_EQ(undone, 1);
  EXPECT_FALSE(host->isShowing());
  EXPECT_EQ(closed.back().second, SnackBarClosedReason::Action);
}

TEST_F(SnackBarHostTest, QueuedMessagesWaitTheirTurnButAShownOneCutsIn) {
  SnackBarMessage first;
  first.text = QStringLiteral("Signed in");
  first.duration = 30ms;
  SnackBarMessage second = first;
  second.text = QStringLiteral("Synced");
  second.duration = 4000ms;
  host->enqueueMessage(first);
  host->enqueueMessage(second);
  EXPECT_EQ(host->currentText(), QStringLiteral("Signed in"));
  EXPECT_EQ(host->current()->margin, std::nullopt) << "shown as given, across the bottom edge";
  // An enqueued message gets no 16 margin: the bar ends at 320, the window's bottom edge, not at
  // 304.
  EXPECT_EQ(host->geometry().bottom() + 1 - 8, window.height());
  // The first message times out after 30ms and the second comes up without another call.
  QTest::qWait(200);
  EXPECT_EQ(host->currentText(), QStringLiteral("Synced"));

  host->showMessage(QStringLiteral("Saved"));
  EXPECT_EQ(host->currentText(), QStringLiteral("Saved")) << "the queued message is hidden by the next show";
  EXPECT_EQ(closed.back(), std::make_pair(QStringLiteral("Synced"), SnackBarClosedReason::Dismiss));
}

TEST_F(SnackBarHostTest, CloseWithoutAMessageDoesNothing) {
  host->closeMessage();
  EXPECT_TRUE(closed.empty());
  host->showMessage(QStringLiteral("x"));
  host->closeMessage();
  EXPECT_FALSE(host->isShowing());
  // Closing a message leaves the host attached to its window, ready for the next one.
  EXPECT_EQ(SnackBarHost::of(&window), host);
  QWidget lone;
  EXPECT_EQ(SnackBarHost::of(&lone), nullptr);
}

TEST(SnackBarStyle, FloatingDefaultsApplyUnlessFloatingWithMarginAndShape) {
  SnackBarMessage plain;
  plain.text = QStringLiteral("a");
  SnackBarMessage styled = floatingStyle(plain);
  EXPECT_TRUE(styled.floating);
  EXPECT_EQ(styled.elevation, 6.0);
  EXPECT_EQ(styled.margin, QMargins(16, 0, 16, 16));
  EXPECT_EQ(styled.cornerRadius, 12.0);
  EXPECT_FALSE(styled.persist);

  // With floating, margin and corner radius all set, the message passes through untouched.
  SnackBarMessage complete = plain;
  complete.floating = true;
  complete.margin = QMargins(0, 0, 0, 88);
  complete.cornerRadius = 4;
  SnackBarMessage kept = floatingStyle(complete);
  EXPECT_FALSE(kept.elevation.has_value()) << "kept unchanged: no elevation default";
  EXPECT_EQ(kept.margin, QMargins(0, 0, 0, 88));

  // A margin alone is not enough to skip the defaults: it is kept, while the unset values are
  // filled in around it.
  SnackBarMessage marginOnly = plain;
  marginOnly.margin = QMargins(0, 0, 0, 88);
  SnackBarMessage restyled = floatingStyle(marginOnly);
  EXPECT_EQ(restyled.margin, QMargins(0, 0, 0, 88));
  EXPECT_EQ(restyled.cornerRadius, 12.0);
  EXPECT_TRUE(restyled.floating);
}

}  // namespace
