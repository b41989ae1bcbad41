#pragma once

// AppLockController: decides whether the application is locked, and unlocks it again with the PIN
// or password, the offline recovery code or the owner's cloud password. It is a change notifier:
// the lock gate and lock screen listen to it and read `locked`, `busy`, `error` and
// `failureState`. The settings page sets, changes and removes the lock through it.
//
// Locking: `requireUnlockIfNeeded` at launch, and on return from the background once the time
// away reaches the settings' timeout (`didEnterBackground`, `didResume`); only when the settings
// hold a usable verifier. Unlocking: a right secret, a successful recovery, settings without a
// usable verifier at the attempt, or published settings that say the lock is off (a removal on
// this computer or on another device of the owner).
//
// Wrong attempts: every wrong secret or recovery code is counted by the business state; every
// fifth starts a cooldown (AppLockFailureState::afterFailure) during which no secret is checked.
//
// Sessions: a staff device checks the owner's verifier and has no way around it: no recovery code
// (the backend does not hand it one, and none is looked at in a staff session) and no cloud
// reset. The recovery code is the guest offline mode's way out; the cloud password the signed-in
// owner's.
//
// Verifiers made here (a new lock, a recovery code, the renewal of an older verifier after a right
// secret) use `newVerifierIterations`; a stored verifier is always checked with its own count.
//
// UI thread only. Operations do not refuse to run while `busy`: the lock screen disables its input
// meanwhile. An error other than a wrong secret, code or password (a failed derivation or store
// write) clears `busy` and reaches the caller; `locked` stays as it was.

#include "access/app_lock_crypto.h"
#include "access/app_lock_settings.h"
#include "access/app_lock_storage.h"
#include "access/auth_service.h"
#include "async/signal_awaiter.h"
#include "async/task.h"
#include "base/change_notifier.h"

#include <QString>
#include <memory>
#include <optional>

// Signs the current owner in again with the cloud password. Completes when the backend accepts
// the pair; fails with an AuthException carrying the message the user is shown otherwise.
class OwnerReauthentication {
public:
  virtual ~OwnerReauthentication() = default;
  virtual Task<> signInAgain(QString email, QString password) = 0;
};

// A new lock between its preparation and its commit: the settings to store, and the recovery
// code to show once (none when none was asked for). Only its verifiers outlive the commit.
struct PreparedAppLockCredential {
  AppLockSettings settings;
  std::optional<QString> recoveryCode;
};

class AppLockController : public ChangeNotifier {
public:
  struct Services {
    AppLockStorage& storage;
    const AuthService& auth;
    OwnerReauthentication& reauthentication;
  };

  // The services must outlive the controller. `newVerifierIterations` must be positive.
  explicit AppLockController(Services services, int newVerifierIterations = AppLockCrypto::kNewVerifierIterations);
  ~AppLockController() override;

  bool initialized() const { return initialized_; }
  bool locked() const { return locked_; }
  bool busy() const { return busy_; }
  // The last message for the lock screen.
  const std::optional<QString>& error() const { return error_; }
  const AppLockFailureState& failureState() const { return failureState_; }
  int newVerifierIterations() const { return newVerifierIterations_; }

  // Which ways out the lock screen offers: the recovery code in the guest offline mode when one is
  // stored; the cloud password to a signed-in owner. Never either in a staff session.
  bool offlineRecoveryAvailable();
  bool ownerRecoveryAvailable() const;

  // ---- Locking ----
  // Starts following the published settings (a disabled lock releases a locked application); once.
  void initialize();
  void didEnterBackground();
  // Locks (without waiting for the unlock) when the time since the last background event reaches
  // the timeout; a resume without a background event before it does nothing.
  void didResume();
  // Completes with true once the application is unlocked: at once when the settings hold no
  // usable verifier, else after the lock screen was passed. Callers while locked share the wait.
  Task<bool> requireUnlockIfNeeded();

  // ---- Unlocking (the lock screen; the typed text is trimmed) ----
  Task<bool> verifyUnlock(QString typed);
  // The recovery code, in any letter case; a right one removes the lock. Wrong codes count as
  // wrong attempts, also during a cooldown.
  Task<bool> recoverOffline(QString typed);
  // The owner's cloud password; accepted by the backend, it removes the lock. Counts nothing.
  Task<bool> recoverCloudOwner(QString typed);

  // ---- Setting up (the settings page; secrets as given) ----
  // A new lock's settings with fresh verifiers; stores nothing.
  Task<PreparedAppLockCredential> prepareCredential(QString secret, bool createRecoveryCode,
                                                    AppLockTimeoutOption timeout);
  // Stores the prepared lock (refused unless the session may manage the lock) and clears the
  // wrong attempts and the error.
  void commitPreparedCredential(const PreparedAppLockCredential& prepared);
  // Whether `secret` is the current one; true when there is no usable verifier. Counts nothing.
  Task<bool> verifyCurrentCredentialForSettings(QString secret);

private:
  class BusyScope;

  void unlock();
  void completePendingUnlock();
  void followSettings();
  void showError(const QString& message);
  bool offlineRecoveryAvailable(const AppLockSettings& settings) const;
  // After a right secret: a verifier with fewer iterations than verifiers made now is made anew.
  Task<> renewOlderVerifier(AppLockSettings stored, QString secret);

  AppLockStorage& storage_;
  const AuthService& auth_;
  OwnerReauthentication& reauthentication_;
  const int newVerifierIterations_;

  bool initialized_ = false;
  bool locked_ = false;
  bool busy_ = false;
  std::optional<QString> error_;
  AppLockFailureState failureState_;
  std::optional<DateTime> lastBackgroundAt_;
  // Fired at the unlock; shared by every request waiting while locked.
  std::unique_ptr<OneShotEvent> pendingUnlock_;
  ChangeNotifier::ListenerId settingsListener_ = 0;
};
