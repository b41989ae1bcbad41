// The app-lock gate and lock screen over the real lock controller and a real store: the lock
// after a return from the background, wrong and right secrets, the cooldown countdown, Back while
// locked, the lock screen's life on the window, and the ways out each session gets.

#include "unit/access/app_lock_fixture.h"

#include "screenshots.h"
#include "ui/access/app_lock_gate.h"
#include "ui/access/app_lock_overlay.h"
#include "ui/access/app_lock_recovery_dialog.h"
#include "ui/access/app_lock_screen_rules.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/navigator.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// The time left is in microseconds; its fraction of a second is dropped and one is added.
// 29'400'000 gives 29 + 1 = 30, and 200'000 gives 0 + 1 = 1, so the countdown never reads 0s,
// while exactly 30 seconds reads 31.
TEST(AppLockScreenRules, TheCountdownShowsWholeSecondsPlusOne) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {29'400'000, "Too many attempts. Try again in 30s."}, {200'000, "Too many attempts. Try again in 1s."},
      {0, "Too many attempts. Try again in 1s."},           {30'000'000, "Too many attempts. Try again in 31s."},
      {999'999, "Too many attempts. Try again in 1s."},
  };
  for (const auto& [micros, text] : cases) EXPECT_EQ(cooldownMessage(micros), QString::fromUtf8(text)) << micros;

  const DateTime now = DateTime::utc(2026, 3, 5, 10);
  // Zero and no value are different answers: at the end instant the cooldown still holds with 0
  // left, and a second later there is none, although the five failed attempts are still counted.
  EXPECT_EQ(remainingCooldown({.failedAttempts = 5, .cooldownUntil = now.addSeconds(30)}, now), 30'000'000);
  EXPECT_EQ(remainingCooldown({.failedAttempts = 5, .cooldownUntil = now}, now), 0) << "the last instant still counts";
  EXPECT_FALSE(remainingCooldown({.failedAttempts = 5, .cooldownUntil = now.addSeconds(-1)}, now));
  EXPECT_FALSE(remainingCooldown({}, now));
}

// Puts a real window, navigator and gate over the lock controller of the base fixture. Time has
// two sources here: advance() moves the fixture's clock, which decides on timeouts and cooldowns,
// while qWait lets real time pass so that the screen's timers can fire.
class AppLockGateTest : public AppLockTest {
protected:
  void SetUp() override {
    AppLockTest::SetUp();
    navigator = new Navigator(UiMotion::off(), &window);
    // The window takes ownership of the navigator, which is why a plain pointer is enough.
    window.setCentralWidget(navigator);
    window.resize(1280, 720);
    (void)navigator->push(new QLabel(QStringLiteral("Home")));
    window.show();
    QApplication::setActiveWindow(&window);
    // A widget has keyboard focus only in an active window, so the focus checks would fail without
    // this wait.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    gate = std::make_unique<AppLockGate>(*controller, auth, *state, dialogs, *navigator);
  }
  void TearDown() override {
    // The gate is built over the base fixture's controller and state, so it goes before they are
    // torn down.
    gate.reset();
    AppLockTest::TearDown();
  }

  // A PIN set, the application away for a second and back: locked.
  // Answers the recovery code made with the lock, when one was asked for.
  std::optional<QString> lockAfterBackground(bool withRecoveryCode = false) {
    // Relies on setLock's default timeout being over after one second away; with a one-minute
    // timeout this would not lock.
    const PreparedAppLockCredential prepared = setLock(QStringLiteral("2468"), withRecoveryCode);
    gate->applicationEnteredBackground();
    advance(1);
    gate->applicationResumed();
    // Waits for both, since the controller can be locked before the gate has put its screen up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller->locked() && screen() != nullptr; }, 5000));
    return prepared.recoveryCode;
  }
  // Clicks the recovery link and catches the dialog from the presenter's signal. This works only
  // if the dialog opens during the click; otherwise the answer is null, as it is for another kind
  // of dialog.
  AppLockRecoveryDialog* openRecovery() {
    AppLockRecoveryDialog* opened = nullptr;
    // Ends the connection when the function returns; without it a later dialog would write to
    // `opened` after its life is over.
    QObject context;
    QObject::connect(&dialogs, &DialogPresenter::dialogOpened, &context,
                     [&](QDialog* dialog) { opened = qobject_cast<AppLockRecoveryDialog*>(dialog); });
    recoveryLink()->click();
    return opened;
  }
  // Replaces the field's text and submits without waiting for the result; a test waits on
  // submitting() before it reads the error.
  static void submit(AppLockRecoveryDialog* dialog, const QString& text) {
    dialog->findChild<QLineEdit*>(QStringLiteral("recoveryField"))->setText(text);
    dialog->submit();
  }

  // Null while no lock screen is up. The helpers below dereference it, so call them only while it
  // shows; they search afresh each time because the gate may replace its screen.
  AppLockOverlay* screen() const { return qobject_cast<AppLockOverlay*>(gate->lockScreen()); }
  QLineEdit* field() const { return screen()->findChild<QLineEdit*>(QStringLiteral("secretField")); }
  QPushButton* unlockButton() const { return screen()->findChild<QPushButton*>(QStringLiteral("unlockButton")); }
  QString message() const {
    const QLabel* label = screen()->findChild<QLabel*>(QStringLiteral("lockMessage"));
    // Text left in a hidden label counts as no message.
    return label->isVisible() ? label->text() : QString();
  }
  QPushButton* recoveryLink() const { return screen()->findChild<QPushButton*>(QStringLiteral("recoveryLink")); }

  // Types `secret` and presses Enter; waits for the check to end.
  void enter(const QString& secret) {
    field()->setFocus();
    // Adds to what the field already holds, so repeated attempts rely on the screen emptying the
    // field after a wrong secret.
    QTest::keyClicks(field(), secret);
    QTest::keyClick(field(), Qt::Key_Return);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->busy(); }, 5000));
    // Lets the screen handle what the finished check queued before a test looks at it.
    QApplication::processEvents();
  }

  // Declared before `dialogs`, whose initialiser takes the window's address; the gate comes last
  // and is therefore destroyed first.
  QMainWindow window;
  Navigator* navigator = nullptr;
  DialogPresenter dialogs{&window};
  std::unique_ptr<AppLockGate> gate;
};

// Follows one lock from start to end, with a second page open to show that neither locking, Back
// nor unlocking disturbs the pages beneath.
TEST_F(AppLockGateTest, AReturnAfterTheTimeoutLocksAndOnlyTheRightPinUnlocks) {
  QWidget* page = new QLabel(QStringLiteral("Sales"));
  (void)navigator->push(page);
  lockAfterBackground();
  EXPECT_EQ(navigator->topOverlay(), screen());
  EXPECT_EQ(screen()->geometry(), navigator->rect()) << "the lock screen covers every page";
  EXPECT_TRUE(screen()->isVisible());
  EXPECT_FALSE(page->isEnabled()) << "the page under it takes no input";
  EXPECT_TRUE(gate->consumesBack());
  EXPECT_TRUE(field()->hasFocus());
  saveAccessScreenshots(window, QStringLiteral("lock-screen"));

  enter(QStringLiteral("1111"));
  EXPECT_TRUE(controller->locked());
  EXPECT_EQ(message(), QStringLiteral("Wrong PIN or password."));
  EXPECT_TRUE(field()->text().isEmpty()) << "a wrong PIN empties the field";
  EXPECT_TRUE(field()->hasFocus()) << "and puts the focus back";
  saveAccessScreenshots(window, QStringLiteral("lock-screen-wrong-pin"));

  // Back is taken and refused by the lock screen; the page under it stays.
  EXPECT_TRUE(runTask(navigator->back()));
  EXPECT_TRUE(controller->locked());
  EXPECT_EQ(navigator->topOverlay(), screen());
  // Home and Sales are both still there; a Back that got through to the pages would leave a depth
  // of 1.
  EXPECT_EQ(navigator->depth(), 2);

  // The spaces around the PIN do not count: this must unlock just as 2468 does.
  enter(QStringLiteral(" 2468 "));
  EXPECT_FALSE(controller->locked());
  // The controller unlocks first and the screen goes afterwards, hence the wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return gate->lockScreen() == nullptr; }, 5000));
  EXPECT_FALSE(gate->consumesBack());
  EXPECT_EQ(navigator->overlayCount(), 0);
  EXPECT_EQ(navigator->top(), page) << "the page under the lock screen is as it was";
  EXPECT_TRUE(page->isEnabled());
}

// Pins the edge of a one-minute timeout: 59 seconds away does not lock, 60 seconds does.
TEST_F(AppLockGateTest, AReturnBeforeTheTimeoutDoesNotLock) {
  setLock(QStringLiteral("2468"), false, AppLockTimeoutOption::oneMinute);
  gate->applicationEnteredBackground();
  advance(59);
  gate->applicationResumed();
  // Gives a lock screen that is shown later, from the event loop, the chance to appear; without
  // these turns its absence would prove nothing.
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_FALSE(controller->locked());
  EXPECT_EQ(gate->lockScreen(), nullptr);

  // The same round trip through Qt's application states, to show that hidden and active lead to
  // the same locking as the direct calls above.
  gate->followApplicationState(Qt::ApplicationHidden);
  advance(60);
  gate->followApplicationState(Qt::ApplicationActive);
  EXPECT_TRUE(QTest::qWaitFor([&] { return gate->lockScreen() != nullptr; }, 5000));
}

// Covers the gate's deferred work from two sides: a lock that is gone before the event loop runs
// must leave no screen, and a screen closed during a lock must be replaced.
TEST_F(AppLockGateTest, LockingAndUnlockingInOneTurnShowsNothingAndARemovedScreenComesBack) {
  setLock(QStringLiteral("2468"));
  std::optional<bool> unlocked;
  // Locks the controller by a pending unlock request, without going through the background. No
  // events may be processed from here until the lock is disabled, or the screen would have its
  // turn to appear.
  requestUnlock(unlocked);
  ASSERT_TRUE(controller->locked());
  // Settings without the lock, published within the same turn, unlock at once.
  controller->initialize();
  lockStore->disableAppLockFromUser();
  ASSERT_FALSE(controller->locked());
  QApplication::processEvents();
  EXPECT_EQ(gate->lockScreen(), nullptr);
  EXPECT_EQ(navigator->overlayCount(), 0);

  lockAfterBackground();
  const QPointer<QWidget> first = gate->lockScreen();
  navigator->closeOverlay(first);  // taken away by something else while still locked
  EXPECT_EQ(gate->lockScreen(), nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return gate->lockScreen() != nullptr; }, 5000)) << "back after the turn";
  // The old screen is destroyed, so the one now showing is a new one, and the count of 1 below
  // shows that it was not added twice.
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(navigator->overlayCount(), 1);
  EXPECT_EQ(navigator->topOverlay(), gate->lockScreen());
}

// Walks a 30-second cooldown on the fixture's clock, which stands still between calls to
// advance(), so the numbers shown are exact.
TEST_F(AppLockGateTest, TheFifthWrongPinStartsACountedDownCooldown) {
  lockAfterBackground();
  // Four wrong attempts still leave the field open; the fifth closes it.
  for (int attempt = 1; attempt <= 4; ++attempt) enter(QStringLiteral("0000"));
  EXPECT_TRUE(field()->isEnabled());
  enter(QStringLiteral("0000"));
  EXPECT_EQ(message(), QStringLiteral("Too many attempts. Try again in 31s."))
      << "30 s left exactly reads 31 at the very first instant";
  EXPECT_TRUE(field()->text().isEmpty());
  EXPECT_FALSE(field()->isEnabled());
  EXPECT_FALSE(unlockButton()->isEnabled());
  saveAccessScreenshots(window, QStringLiteral("lock-screen-cooldown"));

  // Both kinds of time are needed: the clock moves to 29 seconds left, which reads 29 + 1 = 30,
  // and the real wait lets the timer redraw the message.
  advance(1);
  QTest::qWait(1100);  // one tick of the screen's second timer
  EXPECT_EQ(message(), QStringLiteral("Too many attempts. Try again in 30s."));
  // Now 30 - 1 - 29 = 0 seconds are left. The last instant still belongs to the cooldown, so the
  // message reads 1s.
  advance(29);
  QTest::qWait(1100);
  EXPECT_EQ(message(), QStringLiteral("Too many attempts. Try again in 1s."));
  // One second past the end there is no cooldown any more, and the next tick opens the field.
  advance(1);
  QTest::qWait(1100);
  EXPECT_TRUE(field()->isEnabled()) << "the cooldown is over";
  EXPECT_TRUE(unlockButton()->isEnabled());
  EXPECT_EQ(message(), controller->error().value_or(QString())) << "the controller's last message returns";
}

// A refused password must leave both the lock and the dialog in place, so the second attempt goes
// through the same dialog.
TEST_F(AppLockGateTest, TheSignedInOwnerResetsWithTheCloudPassword) {
  lockAfterBackground();
  EXPECT_TRUE(recoveryLink()->isVisible());
  EXPECT_EQ(recoveryLink()->text(), QStringLiteral("Forgot PIN? Reset with cloud password"));
  AppLockRecoveryDialog* dialog = openRecovery();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Reset App Lock"));
  submit(dialog, QStringLiteral("wrong"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->submitting(); }, 5000));
  EXPECT_EQ(dialog->errorText(), QStringLiteral("Invalid email or password."));
  EXPECT_TRUE(controller->locked());

  submit(dialog, reauthentication.acceptedPassword);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->locked(); }, 5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return gate->lockScreen() == nullptr; }, 5000));
}

// The session becomes a guest's before the lock is set, so that the recovery code is made for that
// session.
TEST_F(AppLockGateTest, TheGuestRecoversWithTheCodeAndCannotCloseTheDialogWhileItChecks) {
  becomeGuest();
  const std::optional<QString> code = lockAfterBackground(true);
  // The code is dereferenced further down, so the test stops here without one.
  ASSERT_TRUE(code);
  EXPECT_EQ(recoveryLink()->text(), QStringLiteral("Forgot PIN? Use recovery code"));
  AppLockRecoveryDialog* dialog = openRecovery();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Recover App Lock"));

  submit(dialog, QStringLiteral("ZZZZ2222"));
  // Checked before any events are processed: once the event loop runs, the worker's answer could
  // arrive and end the state that the next lines examine.
  ASSERT_TRUE(dialog->submitting()) << "the code is checked on a worker";
  dialog->reject();
  EXPECT_TRUE(dialog->isVisible()) << "no closing while the submission runs";
  EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->submitting(); }, 5000));
  EXPECT_EQ(dialog->errorText(), QStringLiteral("Invalid recovery code."));

  // The code is accepted in lower case too.
  submit(dialog, code->toLower());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->locked(); }, 5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return gate->lockScreen() == nullptr; }, 5000));
}

// Changes the session under a lock that is already up and expects the same lock screen to follow.
// The lock was made without a recovery code, which the guest part depends on.
TEST_F(AppLockGateTest, AStaffSessionHasNoWayOutAndTheGuestIsToldWhenNoCodeExists) {
  lockAfterBackground();
  becomeStaff();
  // A little over a second, enough for the screen's second timer to tick and take up the new
  // session.
  QTest::qWait(1100);
  EXPECT_FALSE(recoveryLink()->isVisible());

  becomeGuest();
  QTest::qWait(1100);
  EXPECT_TRUE(recoveryLink()->isVisible());
  EXPECT_EQ(recoveryLink()->text(), QStringLiteral("Forgot PIN? Use recovery code"));
  AppLockRecoveryDialog* dialog = openRecovery();
  ASSERT_NE(dialog, nullptr);
  // With no code stored, the answer says that recovery is not available, not that the typed code
  // is wrong.
  submit(dialog, QStringLiteral("ABCD2345"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->submitting(); }, 5000));
  EXPECT_EQ(dialog->errorText(), QStringLiteral("Recovery code is not available for this session."));
  // With no check running, the dialog closes at once, unlike during a submission.
  dialog->reject();
  EXPECT_FALSE(dialog->isVisible());
}

}  // namespace
