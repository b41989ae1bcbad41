#pragma once

// Keeps the lock screen over the whole application while the lock controller says it is locked,
// and takes it away when the controller unlocks:
//
//   AppLockGate gate(services.appLock, services.auth, services.state, navigatorWidget);
//   connect(qApp, &QGuiApplication::applicationStateChanged, &gate, &AppLockGate::followApplicationState);
//
// The lock screen covers `covered` (the navigator with every page), stays on top of pages opened
// later and follows its size. Whatever the controller does within one turn of the event loop
// leads to at most one change of the screen, after that turn: locking and unlocking at once shows
// nothing. If the lock screen is taken away by anything else while still locked, a new one is put
// up after the next turn. Removing it leaves the pages under it as they were.
//
// While locked, Back is consumed (consumesBack()): no key or back action leaves the lock screen.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class AppLockController;
class AuthService;
struct SessionScope;

class AppLockGate : public QObject {
  Q_OBJECT
public:
  using LockScreenFactory = std::function<QWidget*(QWidget* parent)>;

  // The lock screen is an AppLockOverlay over the given services. Every service must outlive the
  // gate; `covered` may be null until the navigator exists (setCovered).
  AppLockGate(AppLockController& controller, const AuthService& auth, const SessionScope& scope, QWidget* covered,
              QObject* parent = nullptr);
  AppLockGate(AppLockController& controller, LockScreenFactory makeLockScreen, QWidget* covered,
              QObject* parent = nullptr);
  ~AppLockGate() override;

  // A new widget to cover (the navigator was rebuilt).
  void setCovered(QWidget* covered);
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
  void showLockScreen();
  void removeLockScreen();
  void fitToCovered();
  void lockScreenGone(QObject* screen);

  AppLockController& controller_;
  LockScreenFactory makeLockScreen_;
  QPointer<QWidget> covered_;
  QPointer<QWidget> lockScreen_;
  bool syncScheduled_ = false;
  bool away_ = false;
};
