/*
 * Supplies the fixed list of timeout choices and checks a new secret's typed texts, stopping at
 * the first problem.
 */
#include "ui/settings/app_lock_rules.h"

#include "ui/settings/app_lock_texts.h"

namespace AppLockRules {

const QList<QPair<AppLockTimeoutOption, QString>>& timeoutChoices() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const QList<QPair<AppLockTimeoutOption, QString>> choices = {
      {AppLockTimeoutOption::immediate, QStringLiteral("Immediately")},
      {AppLockTimeoutOption::oneMinute, QStringLiteral("1 minute")},
      {AppLockTimeoutOption::fiveMinutes, QStringLiteral("5 minutes")},
      {AppLockTimeoutOption::launchOnly, QStringLiteral("Only on launch")},
  };
  return choices;
}

std::optional<QString> setupError(const SetupEntry& entry) {
  if (entry.lockOn && entry.current.trimmed().isEmpty()) return AppLockTexts::kEnterCurrent;
  const QString next = entry.next.trimmed();
  // Length is in UTF-16 units: " 123 " trims to 3 and fails, "1234" passes.
  if (next.size() < kMinimumSecretLength) return AppLockTexts::kTooShort;
  if (next != entry.confirmation.trimmed()) return AppLockTexts::kNoMatch;
  return std::nullopt;
}

}  // namespace AppLockRules
