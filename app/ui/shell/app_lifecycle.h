#pragma once

// The application's lifecycle as the shell acts on it, and what each change does:
//
//   state      app lock                    sync and access listener (not in guest offline mode)
//   resumed    didResume (not awaited)     start a sync of the owner and the listener
//   paused     didEnterBackground          stop the listener
//   hidden     didEnterBackground          -
//   inactive   -                           -
//   detached   -                           stop the listener
//
// LifecycleWatcher derives the state from the desktop: the application's state, whether the main
// window is minimised, and the application quitting (detached).

#include "ui/shell/shell_services.h"

#include <QObject>
#include <QPointer>

class QWindow;

enum class LifecycleState { resumed, inactive, hidden, paused, detached };

class LifecycleHandler {
public:
  explicit LifecycleHandler(ShellServices services) : s_(services) {}
  void onStateChanged(LifecycleState state);

private:
  ShellServices s_;
};

class LifecycleWatcher : public QObject {
  Q_OBJECT

public:
  // Follows `window` (the main window's native window) and the application; `handler` must
  // outlive the watcher.
  LifecycleWatcher(LifecycleHandler& handler, QObject* parent);
  void watchWindow(QWindow* window);

private:
  void update();

  LifecycleHandler& handler_;
  QPointer<QWindow> window_;
  LifecycleState last_ = LifecycleState::resumed;
};
