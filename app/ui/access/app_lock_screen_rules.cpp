/*
 * Reduces the stored failure state and the kind of session to what a lock screen can display: the
 * time left, its wording and a single recovery route.
 */
#include "ui/access/app_lock_screen_rules.h"

std::optional<std::int64_t> remainingCooldown(const AppLockFailureState& failures, const DateTime& now) {
  if (!failures.cooldownUntil) return std::nullopt;
  const std::int64_t left = failures.cooldownUntil->microsecondsSince(now);
  // Exactly zero left still counts as cooling down, and the message then reads 1s (0 / 1000000 +
  // 1).
  if (left < 0) return std::nullopt;
  return left;
}

QString cooldownMessage(std::int64_t remainingMicroseconds) {
  const std::int64_t seconds = remainingMicroseconds / 1000000 + 1;
  return QStringLiteral("Too many attempts. Try again in %1s.").arg(seconds);
}

LockRecoveryLink lockRecoveryLink(bool guestOfflineMode, bool userSignedIn, bool staffSession) {
  if (guestOfflineMode) return LockRecoveryLink::recoveryCode;
  if (userSignedIn && !staffSession) return LockRecoveryLink::cloudPassword;
  return LockRecoveryLink::none;
}
