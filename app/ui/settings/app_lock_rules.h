#pragma once

// The app lock card's decisions without widgets: the timeout choices as the drop-downs list them,
// and the check of a new PIN or password before any key is derived.

#include "access/app_lock_settings.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace AppLockRules {

// The four timeouts with their labels, in the order the drop-downs list them.
const QList<QPair<AppLockTimeoutOption, QString>>& timeoutChoices();

// The set-up dialog's typed texts, as typed.
struct SetupEntry {
  bool lockOn = false;
  QString current;
  QString next;
  QString confirmation;
};

// The first reason the entry cannot be used, in the order the user is told: a missing current
// secret (only while the lock is on), a new one under four characters, a confirmation that
// differs. Blanks around each text do not count.
std::optional<QString> setupError(const SetupEntry& entry);

// The smallest new PIN or password, counted after trimming.
inline constexpr int kMinimumSecretLength = 4;

}  // namespace AppLockRules
