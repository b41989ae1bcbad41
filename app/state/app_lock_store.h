#pragma once

// The business state's side of the app lock: the bound owner's lock settings and wrong attempts
// in the local settings (state/app_lock_keys.h), the settings published in
// AppState::appLockSettingsNotifier, and who may change them. A change by the user is stamped as
// a settings change and sent with the settings row; the newest lock settings win on every device
// of the owner (CloudSettings applies a received row's lock values only when they are newer).
//
// Without a bound scope nothing is read or written: the settings read as the disabled defaults
// and wrong attempts are not counted. A staff session reads the owner's lock and counts its own
// wrong attempts, but may not change the lock.

#include "access/app_lock_storage.h"
#include "async/task.h"
#include "state/state_session.h"

#include <QString>

class AppState;

class AppLockStore final : public AppLockStorage, public ScopeSettingsLoader {
public:
  // All three must outlive the store; the state is not used before the first call.
  AppLockStore(AppState& state, const StateSession& session, SettingsPush& push)
      : state_(state), session_(session), push_(push) {}

  ValueNotifier<AppLockSettings>& appLockSettingsNotifier() override;
  // The stored settings, without publishing them.
  AppLockSettings getAppLockSettings();
  AppLockSettings loadAppLockSettings() override;
  AppLockFailureState loadAppLockFailureState() override;
  AppLockFailureState recordAppLockFailure() override;
  void clearAppLockFailureState() override;
  void saveAppLockSettingsFromUser(AppLockSettings settings) override;
  void disableAppLockFromUser() override;
  // The user's choice of timeout, whether the lock is on or not; refused as any user change.
  void updateAppLockTimeout(AppLockTimeoutOption timeout);
  bool canManageAppLock() const override;
  bool offlineMode() const override;

  // A change of scope loads and publishes the new scope's lock settings.
  Task<> loadScopeSettings() override;

private:
  QString scope() const;

  AppState& state_;
  const StateSession& session_;
  SettingsPush& push_;
};
