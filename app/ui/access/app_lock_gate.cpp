#include "ui/access/app_lock_gate.h"

#include "access/app_lock_controller.h"
#include "ui/access/app_lock_overlay.h"
#include "ui/kit/navigator.h"

#include <QEvent>
#include <QTimer>

AppLockGate::AppLockGate(AppLockController& controller, const AuthService& auth, const SessionScope& scope,
                         DialogPresenter& dialogs, Navigator& navigator, QObject* parent)
    : AppLockGate(
          controller,
          [&controller, &auth, &scope, &dialogs] { return new AppLockOverlay(controller, auth, scope, dialogs); },
          navigator, parent) {}

AppLockGate::AppLockGate(AppLockController& controller, LockScreenFactory makeLockScreen, Navigator& navigator,
                         QObject* parent)
    : QObject(parent), controller_(controller), makeLockScreen_(std::move(makeLockScreen)), navigator_(navigator) {
  controller_.addListener(this, [this] { scheduleSync(); });
  connect(&navigator_, &Navigator::overlaysChanged, this, [this] {
    if (lockScreen_ && !navigator_.contains(lockScreen_)) lockScreenGone(lockScreen_);
  });
  // Minimising the window counts as going away.
  window_ = navigator_.window();
  window_->installEventFilter(this);
  scheduleSync();
}

AppLockGate::~AppLockGate() {
  if (window_) window_->removeEventFilter(this);
}

bool AppLockGate::consumesBack() const { return controller_.locked(); }

void AppLockGate::applicationEnteredBackground() {
  if (away_) return;  // the first moment away counts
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
  if (!controller_.locked()) {
    removeLockScreen();
    return;
  }
  if (lockScreen_) return;
  QWidget* screen = makeLockScreen_();
  lockScreen_ = screen;
  connect(screen, &QObject::destroyed, this, &AppLockGate::lockScreenGone);
  // Shown at once; its result tells nothing the destroyed() connection does not (the navigator
  // deletes the lock screen whenever it leaves), so it is not awaited.
  const Task<QVariant> shown = navigator_.showOverlay(screen);
}

void AppLockGate::removeLockScreen() {
  if (!lockScreen_) return;
  QWidget* screen = lockScreen_;
  lockScreen_ = nullptr;
  disconnect(screen, &QObject::destroyed, this, &AppLockGate::lockScreenGone);
  if (!navigator_.closeOverlay(screen)) screen->deleteLater();
}

void AppLockGate::lockScreenGone(QObject* screen) {
  // Taken away by something else while held: put up a new one if still locked.
  disconnect(screen, &QObject::destroyed, this, &AppLockGate::lockScreenGone);
  lockScreen_ = nullptr;
  if (controller_.locked()) scheduleSync();
}

bool AppLockGate::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::WindowStateChange) {
    if (window_->isMinimized()) applicationEnteredBackground();
    else applicationResumed();
  }
  return QObject::eventFilter(watched, event);
}
