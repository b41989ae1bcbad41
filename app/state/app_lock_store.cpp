/*
 * Reads, changes and publishes the app lock of the currently bound scope. User changes all pass
 * through saveAppLockSettingsFromUser, which checks the right to change, stores, publishes to the
 * notifier and then sends the change on. Wrong attempts take a shorter path: they are read from
 * and written to the store directly, without a notification or a sync.
 */
#include "state/app_lock_store.h"

#include "async/spawn.h"
#include "base/errors.h"
#include "state/app_lock_keys.h"
#include "state/app_state.h"
#include "state/owner_settings.h"
#include "store/local_storage_service.h"

#include <utility>

ValueNotifier<AppLockSettings>& AppLockStore::appLockSettingsNotifier() { return state_.appLockSettingsNotifier; }

QString AppLockStore::scope() const { return state_.ownerUidOrEmpty(); }

AppLockSettings AppLockStore::getAppLockSettings() {
  const QString owner = scope();
  if (owner.isEmpty()) return AppLockSettings();
  return readAppLockSettings(state_.storage(), owner);
}

// Publishes the defaults too when no scope is bound, so the notifier does not keep the previous
// owner's lock.
AppLockSettings AppLockStore::loadAppLockSettings() {
  AppLockSettings settings = getAppLockSettings();
  state_.appLockSettingsNotifier.setValue(settings);
  return settings;
}

AppLockFailureState AppLockStore::loadAppLockFailureState() {
  const QString owner = scope();
  if (owner.isEmpty()) return AppLockFailureState();
  return readAppLockFailureState(state_.storage(), owner);
}

// Counts on from the stored state, not from one in memory, so earlier attempts still count after a
// restart.
AppLockFailureState AppLockStore::recordAppLockFailure() {
  const QString owner = scope();
  if (owner.isEmpty()) return AppLockFailureState();
  const AppLockFailureState next = readAppLockFailureState(state_.storage(), owner).afterFailure(Clock::now());
  writeAppLockFailureState(state_.storage(), owner, next);
  return next;
}

void AppLockStore::clearAppLockFailureState() {
  const QString owner = scope();
  if (owner.isEmpty()) return;
  writeAppLockFailureState(state_.storage(), owner, AppLockFailureState());
}

// A refused user gets an exception, but a permitted one without a bound scope, as can happen in
// guest mode, returns silently with nothing saved.
void AppLockStore::saveAppLockSettingsFromUser(AppLockSettings settings) {
  if (!canManageAppLock()) throw StateError(QStringLiteral("App lock can only be managed by the owner."));
  const QString owner = scope();
  if (owner.isEmpty()) return;
  const QString now = Clock::now().toUtcIso8601String();
  // A time set by the caller is kept; only a missing one is filled in.
  if (!settings.updatedAt) settings.updatedAt = Clock::now().toUtc();
  LocalStorageService& store = state_.storage();
  // writeAppLockSettings opens its own transaction inside this one, so the store has to accept
  // nesting. The lock values and the settings row's change time are stored together.
  store.transaction([&] {
    writeAppLockSettings(store, owner, settings);
    store.saveUserSetting(owner, OwnerSettings::kLocalUpdatedAt, now);
  });
  // Published only after the transaction, so a failed write leaves listeners with the old
  // settings. The move makes this the last use of the argument.
  state_.appLockSettingsNotifier.setValue(std::move(settings));
  state_.scheduleSyncAfterSave();
  spawn(push_.pushSettingsToCloud());
}

// Keeps the chosen timeout for a later re-enabling. If the save throws, the wrong attempts stay
// counted.
void AppLockStore::disableAppLockFromUser() {
  const AppLockSettings current = getAppLockSettings();
  saveAppLockSettingsFromUser(AppLockSettings::disabled(current.timeout, Clock::now().toUtc()));
  clearAppLockFailureState();
}

void AppLockStore::updateAppLockTimeout(AppLockTimeoutOption timeout) {
  AppLockSettings settings = getAppLockSettings();
  settings.timeout = timeout;
  // The loaded settings may carry their old time, which the save would keep, and the new timeout
  // would then not count as newer on other devices.
  settings.updatedAt = Clock::now().toUtc();
  saveAppLockSettingsFromUser(std::move(settings));
}

bool AppLockStore::canManageAppLock() const {
  // Comes first, so guest mode allows changes even without a bound scope.
  if (state_.offlineMode) return true;
  if (session_.isStaffSession()) return false;
  return !scope().isEmpty();
}

bool AppLockStore::offlineMode() const { return state_.offlineMode; }

Task<> AppLockStore::loadScopeSettings() {
  loadAppLockSettings();
  co_return;
}
