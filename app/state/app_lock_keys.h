#pragma once

// The app lock's settings as the owner's local settings keep them: nine text values under the
// bound owner (the same names are columns of the synchronised settings row), and two for the
// wrong attempts, which stay on this computer.

#include "access/app_lock_settings.h"

#include "base/date_time.h"

#include <QString>
#include <optional>

class LocalStorageService;

namespace AppLockKeys {
inline const QString kEnabled = QStringLiteral("app_lock_enabled");
inline const QString kTimeout = QStringLiteral("app_lock_timeout");
inline const QString kHash = QStringLiteral("app_lock_hash");
inline const QString kSalt = QStringLiteral("app_lock_salt");
inline const QString kKdf = QStringLiteral("app_lock_kdf");
inline const QString kIterations = QStringLiteral("app_lock_iterations");
inline const QString kUpdatedAt = QStringLiteral("app_lock_updated_at");
inline const QString kRecoveryHash = QStringLiteral("app_lock_recovery_hash");
inline const QString kRecoverySalt = QStringLiteral("app_lock_recovery_salt");
inline const QString kFailedAttempts = QStringLiteral("app_lock_failed_attempts");
inline const QString kCooldownUntil = QStringLiteral("app_lock_cooldown_until");
}  // namespace AppLockKeys

// The settings stored under `scope`: enabled only for exactly "true" and only with a usable
// verifier; an unknown timeout as immediate; a missing derivation name as pbkdf2-hmac-sha256; a
// missing or unreadable iteration count as 20000 (the count verifiers had before it was stored);
// an unreadable update time as none.
AppLockSettings readAppLockSettings(LocalStorageService& store, const QString& scope);
// Stores the nine values under `scope` in one transaction; the update time as given ("" for none).
void writeAppLockSettings(LocalStorageService& store, const QString& scope, const AppLockSettings& settings);

// A stored instant read back as UTC; none for no text or an unreadable one.
std::optional<DateTime> storedUtcTime(const std::optional<QString>& text);

AppLockFailureState readAppLockFailureState(LocalStorageService& store, const QString& scope);
void writeAppLockFailureState(LocalStorageService& store, const QString& scope, const AppLockFailureState& state);
