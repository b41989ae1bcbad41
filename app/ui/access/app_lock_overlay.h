#pragma once

// The lock screen: a full-window backdrop with a card holding the PIN or password field, the
// "Unlock" button, the current message or the cooldown countdown, and, where a way out exists, the
// link to a recovery dialog. It reads the lock controller afresh whenever the controller changes
// and once a second (the countdown), so a new message or the end of a cooldown shows at once.
//
// Input is refused while a check runs or a cooldown lasts. Back never takes the lock screen away.

#include "ui/access/app_lock_screen_rules.h"
#include "ui/kit/page.h"

#include <QTimer>

class AppLockController;
class AuthService;
class BusySpinner;
class DialogPresenter;
class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
struct SessionScope;

class AppLockOverlay : public Page {
  Q_OBJECT
public:
  // Every service must outlive the screen. `scope` tells the guest offline mode; the recovery
  // dialogs open through `dialogs`.
  AppLockOverlay(AppLockController& controller, const AuthService& auth, const SessionScope& scope,
                 DialogPresenter& dialogs, QWidget* parent = nullptr);

  // The check of the typed secret (the button and Enter).
  void unlock();
  bool inputDisabled() const;
  // Refused: only the unlock takes the lock screen away.
  Task<bool> maybeLeave() override;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void refresh();
  void toggleHiding();
  void openRecovery();

  AppLockController& controller_;
  const AuthService& auth_;
  const SessionScope& scope_;
  DialogPresenter& dialogs_;
  bool hidingText_ = true;
  QTimer tick_;
  QLineEdit* secret_ = nullptr;
  QAction* eye_ = nullptr;
  QProgressBar* busyBar_ = nullptr;
  QLabel* message_ = nullptr;
  QPushButton* unlock_ = nullptr;
  BusySpinner* unlockSpinner_ = nullptr;
  QPushButton* recovery_ = nullptr;
  LockRecoveryLink link_ = LockRecoveryLink::none;
};
