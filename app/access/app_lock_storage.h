#pragma once

// What the app lock asks of the business state, which keeps the lock's settings and its count of
// wrong attempts per owner in the local settings store (state/app_lock_store.h). The local store
// answers at once, so these calls are synchronous.

#include "access/app_lock_settings.h"
#include "base/value_notifier.h"

class AppLockStorage {
public:
  virtual ~AppLockStorage() = default;

  // The bound scope's settings as last loaded, saved or received from another device; the default
  // (disabled) settings without a scope.
  virtual ValueNotifier<AppLockSettings>& appLockSettingsNotifier() = 0;
  // Reads the bound scope's settings and publishes them; enabled settings without a usable
  // verifier read as disabled.
  virtual AppLockSettings loadAppLockSettings() = 0;
  virtual AppLockFailureState loadAppLockFailureState() = 0;
  // Counts one more wrong attempt (AppLockFailureState::afterFailure) and answers the new state.
  // Without a scope nothing is counted and the answer is no failures.
  virtual AppLockFailureState recordAppLockFailure() = 0;
  virtual void clearAppLockFailureState() = 0;
  // The user's change: refused with StateError "App lock can only be managed by the owner."
  // unless canManageAppLock(); stamped as a settings change and sent to the backend.
  virtual void saveAppLockSettingsFromUser(AppLockSettings settings) = 0;
  // Saves the disabled settings (timeout kept, verifiers gone) as the user's change, then clears
  // the wrong attempts; refused as above.
  virtual void disableAppLockFromUser() = 0;
  // The guest offline mode, or an owner with a bound scope; never a staff session.
  virtual bool canManageAppLock() const = 0;
  virtual bool offlineMode() const = 0;
};
