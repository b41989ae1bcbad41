#include "ui/access/app_lock_gate.h"

#include "access/app_lock_controller.h"
#include "ui/access/app_lock_overlay.h"

#include <QEvent>
#include <QTimer>
#include <QWindowStateChangeEvent>

AppLockGate::AppLockGate(AppLockController& controller, const AuthService& auth, const SessionScope& scope,
                         QWidget* covered, QObject* parent)
    : AppLockGate(
          controller,
          [&controller, &auth, &scope](QWidget* parentWidget) {
            return new AppLockOverlay(controller, auth, scope, parentWidget);
          },
          covered, parent) {}

AppLockGate::AppLockGate(AppLockController& controller, LockScreenFactory makeLockScreen, QWidget* covered,
                         QObject* parent)
    : QObject(parent), controller_(controller), makeLockScreen_(std::move(makeLockScreen)) {
  controller_.addListener(this, [this] { scheduleSync(); });
  setCovered(covered);
}

AppLockGate::~AppLockGate() {
  if (covered_) covered_->removeEventFilter(this);
  if (covered_ && covered_->window()) covered_->window()->removeEventFilter(this);
}

void AppLockGate::setCovered(QWidget* covered) {
  if (covered_ == covered) return;
  if (covered_) {
    covered_->removeEventFilter(this);
    covered_->window()->removeEventFilter(this);
  }
  removeLockScreen();
  covered_ = covered;
  if (covered_) {
    covered_->installEventFilter(this);
    // The window's minimising counts as going away.
    covered_->window()->installEventFilter(this);
  }
  scheduleSync();
}

bool AppLockGate::consumesBack() const { return controller_.locked(); }

void AppLockGate::applicationEnteredBackground() {
  if (away_) return;
  away_ = true;
  controller_.didEnterBackground();
}

void AppLockGate::applicationResumed() {
  if (!away_) return;
  away_ = false;
  controller_.didResume();
}

void AppLockGate::followApplicationState(Qt::ApplicationState state) {
  if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended) applicationEnteredBackground();
  if (state == Qt::ApplicationActive) applicationResumed();
}

void AppLockGate::scheduleSync() {
  if (syncScheduled_) return;
  syncScheduled_ = true;
  // After the current turn of the event loop, which draws what the turn changed.
  QTimer::singleShot(0, this, [this] {
    syncScheduled_ = false;
    syncLockScreen();
  });
}

void AppLockGate::syncLockScreen() {
  if (!covered_) return;  // nothing to cover yet: the next notification or setCovered tries again
  if (!controller_.locked()) {
    removeLockScreen();
    return;
  }
  if (!lockScreen_) showLockScreen();
}

void AppLockGate::showLockScreen() {
  QWidget* screen = makeLockScreen_(covered_);
  lockScreen_ = screen;
  connect(screen, &QObject::destroyed, this, &AppLockGate::lockScreenGone);
  fitToCovered();
  screen->show();
  screen->raise();
  screen->setFocus();
}

void AppLockGate::removeLockScreen() {
  if (!lockScreen_) return;
  QWidget* screen = lockScreen_;
  lockScreen_ = nullptr;
  disconnect(screen, &QObject::destroyed, this, &AppLockGate::lockScreenGone);
  screen->hide();
  screen->deleteLater();
}

void AppLockGate::lockScreenGone(QObject* screen) {
  // Taken away by something else while held: put up a new one if still locked.
  if (lockScreen_ == nullptr || lockScreen_ == screen) {
    lockScreen_ = nullptr;
    if (controller_.locked()) scheduleSync();
  }
}

void AppLockGate::fitToCovered() {
  if (lockScreen_ && covered_) lockScreen_->setGeometry(covered_->rect());
}

bool AppLockGate::eventFilter(QObject* watched, QEvent* event) {
  if (watched == covered_) {
    if (event->type() == QEvent::Resize) fitToCovered();
    // A page opened over the lock screen goes under it.
    if (event->type() == QEvent::ChildAdded && lockScreen_)
      QTimer::singleShot(0, lockScreen_, [screen = lockScreen_] {
        if (screen) screen->raise();
      });
  }
  if (covered_ && watched == covered_->window() && event->type() == QEvent::WindowStateChange) {
    if (covered_->window()->isMinimized()) applicationEnteredBackground();
    else applicationResumed();
  }
  return QObject::eventFilter(watched, event);
}
