/*
 * Decides what the generator page may do and say, from plain values and without state. refusal()
 * is the single gate that canGenerate() relies on, request() turns the choices into what the
 * service needs, and the remaining functions word a finished credential. request() does not check
 * the choices again, so refusal() has to be asked first.
 */
#include "ui/credentials/generator_rules.h"

#include "access/staff_role_service.h"
#include "ui/credentials/generator_texts.h"

#include <chrono>

namespace GeneratorRules {

QList<Role> offeredRoles(const QList<Role>& stored) {
  QList<Role> roles;
  for (const Role& role : stored)
    if (!role.deleted && !role.name.startsWith(StaffRoleService::kCustomRolePrefix)) roles.append(role);
  return roles;
}

// An empty text and no value mean opposite things: the empty text refuses silently, while nullopt
// allows the credential.
std::optional<QString> refusal(const Choices& choices) {
  if (!choices.roleChoice) return QString();
  if (*choices.roleChoice == kCustomRoleChoice && choices.customModules.isEmpty()) return GeneratorTexts::kSelectModule;
  // A missing customer id and an empty one are refused alike.
  if (*choices.roleChoice == kRetailChoice && choices.retailCustomerId.value_or(QString()).isEmpty())
    return choices.mode == Mode::qr ? GeneratorTexts::kSelectRetailQr : GeneratorTexts::kSelectRetailOtp;
  return std::nullopt;
}

bool canGenerate(const Choices& choices) { return !refusal(choices).has_value(); }

CredentialRequest request(const Choices& choices, const QString& roleId) {
  CredentialRequest request;
  // Trimming serves only the test for blank input; the text itself is passed on as typed, outer
  // spaces included.
  if (!choices.employeeEmail.trimmed().isEmpty()) request.email = choices.employeeEmail;
  if (!choices.employeeName.trimmed().isEmpty()) request.name = choices.employeeName;
  // Only the validity of the chosen mode counts: 7 days become 168 hours, or 604800 seconds.
  request.validity = choices.mode == Mode::qr ? std::chrono::seconds(std::chrono::hours(24 * choices.qrValidityDays))
                                              : std::chrono::seconds(std::chrono::minutes(choices.otpValidityMinutes));
  if (choices.roleChoice == kRetailChoice) request.retailCustomerId = choices.retailCustomerId;
  request.roleId = roleId;
  return request;
}

QString formatRemaining(const std::optional<DateTime>& expiresAt, const DateTime& now) {
  if (!expiresAt) return GeneratorTexts::kNoExpiry;
  const std::int64_t micros = expiresAt->microsecondsSinceEpoch() - now.microsecondsSinceEpoch();
  // Tested before the division, which cuts towards zero: half a second past expiry would otherwise
  // become 0 and read "00:00".
  if (micros < 0) return GeneratorTexts::kExpired;
  const std::int64_t seconds = micros / 1'000'000;
  const std::int64_t hours = seconds / 3600;
  // For 3723 seconds, hours is 1, the minutes are 62 - 60 = 2 and the seconds 3, giving "1:02:03".
  const QString minutesAndSeconds = QStringLiteral("%1:%2")
                                        .arg(seconds / 60 - hours * 60, 2, 10, QLatin1Char('0'))
                                        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
  return hours == 0 ? minutesAndSeconds : QString::number(hours) + QLatin1Char(':') + minutesAndSeconds;
}

QString roleLabel(const std::optional<QString>& roleId, std::optional<int> customAccessCount, const QList<Role>& roles) {
  // A count takes precedence over the role id, even when it is 0.
  if (customAccessCount) return QStringLiteral("Custom (") + QString::number(*customAccessCount) + QStringLiteral(" access)");
  for (const Role& role : roles)
    if (role.roleId == roleId.value_or(QString())) return role.name;
  return GeneratorTexts::kUnknown;
}

QString expiryDate(const std::optional<DateTime>& expiresAt) {
  if (!expiresAt) return GeneratorTexts::kNever;
  // The calendar day depends on the time zone, so the conversion must come before year, month and
  // day are read.
  const DateTime local = expiresAt->toLocal();
  return QStringLiteral("%1-%2-%3")
      .arg(local.year(), 4, 10, QLatin1Char('0'))
      .arg(local.month(), 2, 10, QLatin1Char('0'))
      .arg(local.day(), 2, 10, QLatin1Char('0'));
}

}  // namespace GeneratorRules
