/*
 * Translates the app lock's settings and its wrong-attempt state to and from text values kept per
 * scope. Reading never fails on a missing or malformed number or time: each value falls back on
 * its own, and the lock is then switched off if what was read cannot verify a password. Writing
 * puts each group of values in one transaction, so a reader does not meet half of a change.
 */
#include "state/app_lock_keys.h"

#include "store/local_storage_service.h"

#include <optional>

std::optional<DateTime> storedUtcTime(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const std::optional<DateTime> parsed = DateTime::tryParse(*text);
  if (!parsed) return std::nullopt;
  return parsed->toUtc();
}

namespace {

// The counterpart of storedUtcTime: no time is stored as empty text rather than by removing the
// key.
QString timeText(const std::optional<DateTime>& time) { return time ? time->toUtcIso8601String() : QString(); }

}  // namespace

AppLockSettings readAppLockSettings(LocalStorageService& store, const QString& scope) {
  const auto stored = [&](const QString& name) { return store.loadUserSetting(scope, name); };
  AppLockSettings settings;
  // The comparison is exact, so a missing value, "TRUE" or "1" all leave the lock off.
  settings.enabled = stored(AppLockKeys::kEnabled) == QStringLiteral("true");
  settings.timeout = appLockTimeoutFromStorage(stored(AppLockKeys::kTimeout));
  settings.hash = stored(AppLockKeys::kHash).value_or(QString());
  settings.salt = stored(AppLockKeys::kSalt).value_or(QString());
  settings.kdf = stored(AppLockKeys::kKdf).value_or(AppLockSettings::kKdf);
  // toInt returns 0 for unreadable text, so only the flag tells a stored "0" from a failure:
  // "12000" gives 12000, "0" stays 0, and "abc" or no value gives the default.
  bool parsed = false;
  const int iterations = stored(AppLockKeys::kIterations).value_or(QString()).toInt(&parsed);
  settings.iterations = parsed ? iterations : AppLockSettings::kDefaultIterations;
  settings.updatedAt = storedUtcTime(stored(AppLockKeys::kUpdatedAt));
  settings.recoveryHash = stored(AppLockKeys::kRecoveryHash).value_or(QString());
  settings.recoverySalt = stored(AppLockKeys::kRecoverySalt).value_or(QString());
  // Must follow the reads above, since the check needs the verifier's fields. Only the returned
  // copy is switched off; the stored "true" stays until the next write.
  if (settings.enabled && !settings.hasCredentialVerifier()) settings.enabled = false;
  return settings;
}

void writeAppLockSettings(LocalStorageService& store, const QString& scope, const AppLockSettings& settings) {
  const auto put = [&](const QString& name, const QString& value) { store.saveUserSetting(scope, name, value); };
  // Hash, salt, derivation name and iteration count describe one verifier; a mix of old and new
  // values would reject the right password.
  store.transaction([&] {
    put(AppLockKeys::kEnabled, settings.enabled ? QStringLiteral("true") : QStringLiteral("false"));
    put(AppLockKeys::kTimeout, storageValue(settings.timeout));
    put(AppLockKeys::kHash, settings.hash);
    put(AppLockKeys::kSalt, settings.salt);
    put(AppLockKeys::kKdf, settings.kdf);
    put(AppLockKeys::kIterations, QString::number(settings.iterations));
    put(AppLockKeys::kUpdatedAt, timeText(settings.updatedAt));
    put(AppLockKeys::kRecoveryHash, settings.recoveryHash);
    put(AppLockKeys::kRecoverySalt, settings.recoverySalt);
  });
}

// The two values fall back independently, so an unreadable count gives 0 attempts while a readable
// cooldown still holds.
AppLockFailureState readAppLockFailureState(LocalStorageService& store, const QString& scope) {
  AppLockFailureState state;
  bool parsed = false;
  const int attempts = store.loadUserSetting(scope, AppLockKeys::kFailedAttempts).value_or(QString()).toInt(&parsed);
  state.failedAttempts = parsed ? attempts : 0;
  state.cooldownUntil = storedUtcTime(store.loadUserSetting(scope, AppLockKeys::kCooldownUntil));
  return state;
}

void writeAppLockFailureState(LocalStorageService& store, const QString& scope, const AppLockFailureState& state) {
  store.transaction([&] {
    store.saveUserSetting(scope, AppLockKeys::kFailedAttempts, QString::number(state.failedAttempts));
    store.saveUserSetting(scope, AppLockKeys::kCooldownUntil, timeText(state.cooldownUntil));
  });
}
