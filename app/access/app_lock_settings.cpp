/*
 * Translates the timeout options between their enum, stored text and seconds, builds the settings
 * of a switched-off lock and computes the cooldown after wrong attempts. One table serves all
 * three timeout functions, so an option's text and seconds cannot drift apart. `afterFailure`
 * changes nothing in place: it answers the next state, and its caller has to keep it.
 */
#include "access/app_lock_settings.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

struct TimeoutForm {
  AppLockTimeoutOption option;
  const char* stored;
  // 0 locks after any time away; no value means that time away never locks.
  std::optional<int> seconds;
};

const std::array<TimeoutForm, 4>& timeoutForms() {
  static const std::array<TimeoutForm, 4> forms{{{AppLockTimeoutOption::immediate, "immediate", 0},
                                                 {AppLockTimeoutOption::oneMinute, "1m", 60},
                                                 {AppLockTimeoutOption::fiveMinutes, "5m", 300},
                                                 {AppLockTimeoutOption::launchOnly, "launch_only", std::nullopt}}};
  return forms;
}

// The search result is used without a test for the end, so each enum value needs its row in the
// table, and a new option must be added there as well.
const TimeoutForm& formOf(AppLockTimeoutOption option) {
  const auto& forms = timeoutForms();
  return *std::find_if(forms.begin(), forms.end(), [option](const TimeoutForm& form) { return form.option == option; });
}

constexpr int kFailuresPerCooldown = 5;
constexpr int kFirstCooldownSeconds = 30;
constexpr int kLongestCooldownSeconds = 300;

}  // namespace

QString storageValue(AppLockTimeoutOption option) { return QString::fromLatin1(formOf(option).stored); }

// Matching ignores blanks at the ends but not letter case: " 5m " gives five minutes, while "5M",
// like no text or an unknown one, falls back to `immediate`, the shortest timeout.
AppLockTimeoutOption appLockTimeoutFromStorage(const std::optional<QString>& text) {
  if (!text) return AppLockTimeoutOption::immediate;
  const QString trimmed = text->trimmed();
  for (const TimeoutForm& form : timeoutForms())
    if (trimmed == QLatin1String(form.stored)) return form.option;
  return AppLockTimeoutOption::immediate;
}

std::optional<int> lockAfterSeconds(AppLockTimeoutOption option) { return formOf(option).seconds; }

// Everything except the timeout and the time of the change keeps its default, so no verifier is
// carried over from an earlier lock.
AppLockSettings AppLockSettings::disabled(AppLockTimeoutOption timeout, std::optional<DateTime> updatedAt) {
  AppLockSettings settings;
  settings.timeout = timeout;
  settings.updatedAt = std::move(updatedAt);
  return settings;
}

AppLockFailureState AppLockFailureState::afterFailure(const DateTime& now) const {
  AppLockFailureState next = *this;
  next.failedAttempts = failedAttempts + 1;
  // Counts between two fifths return here with `cooldownUntil` carried over as it was, so a 6th or
  // 7th failure neither extends nor removes an earlier end time.
  if (next.failedAttempts % kFailuresPerCooldown != 0) return next;
  // 30 s at the 5th, doubled at every further fifth; the shift stops once the cap is reached, so
  // a count in the thousands never overflows.
  const int doublings = std::min(next.failedAttempts / kFailuresPerCooldown - 1, 4);
  // The 10th failure gives 10 / 5 - 1 = 1 doubling and 60 s, the 20th gives 3 and 240 s. The 25th
  // gives 4 and 480 s, cut to 300 s, and later fifths stay there.
  const int seconds = std::min(kFirstCooldownSeconds << doublings, kLongestCooldownSeconds);
  next.cooldownUntil = now.toUtc().addSeconds(seconds);
  return next;
}
