#pragma once

// The app lock's stored values: when the lock engages again after the application was in the
// background, the settings with the secret's verifier, and the count of wrong attempts with its
// cooldown. Plain values; the business state stores them per owner (state/app_lock_store.h).
// The verifier texts are never a PIN, password or recovery code, and are never printed.

#include "base/date_time.h"

#include <QString>
#include <optional>

enum class AppLockTimeoutOption { immediate, oneMinute, fiveMinutes, launchOnly };

// The stored text of each option: "immediate", "1m", "5m", "launch_only" (also the settings
// row's format, so it never changes).
QString storageValue(AppLockTimeoutOption option);
// The option whose stored text equals the trimmed text exactly; immediate, the strictest, for
// anything else (none and the empty text included).
AppLockTimeoutOption appLockTimeoutFromStorage(const std::optional<QString>& text);
// Seconds in the background after which a return locks; none for launchOnly (never on return).
std::optional<int> lockAfterSeconds(AppLockTimeoutOption option);

struct AppLockSettings {
  static inline const QString kKdf = QStringLiteral("pbkdf2-hmac-sha256");
  // The iteration count of verifiers whose settings name none.
  static constexpr int kDefaultIterations = 20000;

  bool enabled = false;
  AppLockTimeoutOption timeout = AppLockTimeoutOption::immediate;
  // Base64 verifier of the PIN or password and its salt; empty when there is none.
  QString hash;
  QString salt;
  QString kdf = kKdf;
  int iterations = kDefaultIterations;
  // When the settings last changed (UTC); the newer copy wins between devices.
  std::optional<DateTime> updatedAt;
  // Base64 verifier of the recovery code and its salt (same derivation and count); empty when none.
  QString recoveryHash;
  QString recoverySalt;

  // The lock switched off, verifiers gone, the given timeout and update time kept.
  static AppLockSettings disabled(AppLockTimeoutOption timeout = AppLockTimeoutOption::immediate,
                                  std::optional<DateTime> updatedAt = std::nullopt);

  // Enabled with a verifier that can be checked: only then does the lock apply.
  bool hasCredentialVerifier() const { return enabled && !hash.isEmpty() && !salt.isEmpty() && iterations > 0; }
  // A recovery verifier is stored (whether the lock is enabled or not).
  bool hasRecoveryVerifier() const { return !recoveryHash.isEmpty() && !recoverySalt.isEmpty() && iterations > 0; }

  friend bool operator==(const AppLockSettings&, const AppLockSettings&) = default;
};

// Wrong attempts since the last success, and the end of the cooldown they started. Kept on this
// computer only.
struct AppLockFailureState {
  int failedAttempts = 0;
  std::optional<DateTime> cooldownUntil;

  // While `now` is before the cooldown's end, no PIN or password is checked.
  bool isCoolingDown(const DateTime& now) const { return cooldownUntil && now.isBefore(*cooldownUntil); }

  // The state after one more wrong attempt at `now`: every fifth attempt starts a cooldown of
  // 30 s doubled at each further fifth (30, 60, 120, 240 s) and capped at 300 s; any other attempt
  // keeps the last cooldown's end, even a past one.
  AppLockFailureState afterFailure(const DateTime& now) const;

  friend bool operator==(const AppLockFailureState&, const AppLockFailureState&) = default;
};
