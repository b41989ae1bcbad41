/*
 * Turns Qt's application state and the window's visibility into one lifecycle state, and lets the
 * app lock, synchronisation and permission updates follow it. LifecycleWatcher works out the state
 * and reports only changes; LifecycleHandler acts on them.
 */
#include "ui/shell/app_lifecycle.h"

#include "access/app_lock_controller.h"
#include "access/auth_service.h"
#include "access/permission_realtime_service.h"
#include "async/spawn.h"
#include "state/app_state.h"
#include "sync/sync_service.h"

#include <QGuiApplication>
#include <QWindow>

void LifecycleHandler::onStateChanged(LifecycleState state) {
  // The app lock comes before the offline check, so it works for guests too. Mere loss of focus
  // gives inactive, which is not reported to it.
  if (state == LifecycleState::paused || state == LifecycleState::hidden) s_.appLock.didEnterBackground();
  if (state == LifecycleState::resumed) s_.appLock.didResume();
  if (s_.state.offlineMode) return;
  if (state == LifecycleState::resumed) {
    // Without an owner neither task starts. Hidden and inactive stop nothing, so start() can be
    // called again with no stop() in between.
    if (const std::optional<QString> owner = s_.auth.syncOwnerUid()) {
      spawn(s_.sync.sync(*owner));
      spawn(s_.permissionRealtime.start(*owner));
    }
  } else if (state == LifecycleState::paused || state == LifecycleState::detached) {
    spawn(s_.permissionRealtime.stop());
  }
}

LifecycleWatcher::LifecycleWatcher(LifecycleHandler& handler, QObject* parent) : QObject(parent), handler_(handler) {
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &LifecycleWatcher::update);
  connect(qGuiApp, &QCoreApplication::aboutToQuit, this, [this] {
    // Set before the call, so an update() arriving during it is already ignored.
    last_ = LifecycleState::detached;
    handler_.onStateChanged(LifecycleState::detached);
  });
}

void LifecycleWatcher::watchWindow(QWindow* window) {
  // Drops the old window's signals, so only one window counts; null just ends the watching.
  if (window_) disconnect(window_, nullptr, this, nullptr);
  window_ = window;
  if (window_) connect(window_, &QWindow::visibilityChanged, this, &LifecycleWatcher::update);
}

void LifecycleWatcher::update() {
  // Detached is final: a late signal while quitting must not start a synchronisation again.
  if (last_ == LifecycleState::detached) return;
  LifecycleState state = LifecycleState::inactive;
  // A minimised window counts as hidden even while Qt calls the application active or inactive.
  const bool minimised = window_ && window_->visibility() == QWindow::Minimized;
  switch (QGuiApplication::applicationState()) {
    case Qt::ApplicationSuspended:
      state = LifecycleState::paused;
      break;
    case Qt::ApplicationHidden:
      state = LifecycleState::hidden;
      break;
    case Qt::ApplicationInactive:
      state = minimised ? LifecycleState::hidden : LifecycleState::inactive;
      break;
    case Qt::ApplicationActive:
      state = minimised ? LifecycleState::hidden : LifecycleState::resumed;
      break;
  }
  // Minimising can raise both signals; the second gives the same state and is dropped.
  if (state == last_) return;
  last_ = state;
  handler_.onStateChanged(state);
}
