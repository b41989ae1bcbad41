#pragma once

// What the lock screen shows, decided without widgets: the cooldown countdown and the way out it
// offers.

#include "access/app_lock_settings.h"
#include "base/date_time.h"

#include <QString>
#include <cstdint>
#include <optional>

// Microseconds left of the cooldown at `now`; none when no cooldown is set or it has ended.
std::optional<std::int64_t> remainingCooldown(const AppLockFailureState& failures, const DateTime& now);

// "Too many attempts. Try again in <n>s." with n the remaining whole seconds plus one: 29.4 s left
// shows 30, 0.2 s shows 1, so the count never reads 0 while input is still refused.
QString cooldownMessage(std::int64_t remainingMicroseconds);

enum class LockRecoveryLink { none, recoveryCode, cloudPassword };

// The guest offline mode offers the recovery code (whether or not one was set up: the dialog then
// says so); a signed-in user outside a staff session the cloud password; a staff session nothing.
LockRecoveryLink lockRecoveryLink(bool guestOfflineMode, bool userSignedIn, bool staffSession);
