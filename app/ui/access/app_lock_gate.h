#pragma once

// Keeps the lock screen over the whole application while the lock controller says it is locked,
// and takes it away when the controller unlocks:
//
//   AppLockGate gate(services.appLock, services.auth, services.state, dialogs, navigator);
//   connect(qApp, &QGuiApplication::applicationStateChanged, &gate, &AppLockGate::followApplicationState);
//
// The lock screen is an overlay of the navigator, above every page. Whatever the controller does
// within one turn of the event loop leads to at most one change, after that turn: locking and
// unlocking at once shows nothing. If the lock screen is taken away by anything else while still
// locked, a new one is put up after the next turn. Removing it leaves the pages under it as they
// were. Back never removes it (the lock screen refuses to leave), and consumesBack() tells the
// host that a system back request is taken while locked.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class AppLockController;
class AuthService;
class DialogPresenter;
class Navigator;
struct SessionScope;

class AppLockGate : public QObject {
  Q_OBJECT
public:
  using LockScreenFactory = std::function<QWidget*()>;

  // The lock screen is an AppLockOverlay over the given services. Every service and the navigator
  // must outlive the gate.
  AppLockGate(AppLockController& controller, const AuthService& auth, const SessionScope& scope,
              DialogPresenter& dialogs, Navigator& navigator, QObject* parent = nullptr);
  AppLockGate(AppLockController& controller, LockScreenFactory makeLockScreen, Navigator& navigator,
              QObject* parent = nullptr);
  ~AppLockGate() override;

  // The lock screen now shown; null when none.
  QWidget* lockScreen() const { return lockScreen_; }
  bool consumesBack() const;

  // The application's life cycle: away (hidden, suspended, minimised) and back. Locks on return
  // once the time away reaches the lock's timeout.
  void applicationEnteredBackground();
  void applicationResumed();
  // Qt's application state: hidden or suspended is away, active is back.
  void followApplicationState(Qt::ApplicationState state);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void scheduleSync();
  void syncLockScreen();
  void removeLockScreen();
  void lockScreenGone(QObject* screen);

  AppLockController& controller_;
  LockScreenFactory makeLockScreen_;
  Navigator& navigator_;
  QPointer<QWidget> window_;
  QPointer<QWidget> lockScreen_;
  bool syncScheduled_ = false;
  bool away_ = false;
};
