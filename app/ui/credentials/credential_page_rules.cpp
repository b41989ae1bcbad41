/*
 * Turns a credential and the owner's roles into the words and the order its list card needs, with
 * no state of its own. The current time is passed in instead of read here, so the same arguments
 * give the same text. The title and the subtitle share one role lookup but fall back to different
 * words when it finds nothing.
 */
#include "ui/credentials/credential_page_rules.h"

#include "ui/credentials/credentials_texts.h"

#include <algorithm>

namespace CredentialPageRules {

bool isOtp(const QRLoginToken& token) { return token.credentialType == QStringLiteral("otp"); }

// Either sign is enough: a use count of 0 with a recorded user still counts as claimed, while a
// null and an empty user both count as no user.
bool isClaimed(const QRLoginToken& token) { return token.useCount >= 1 || !token.usedBy.value_or(QString()).isEmpty(); }

QString formatExpiry(const std::optional<DateTime>& expiresAt, const DateTime& now) {
  if (!expiresAt) return CredentialsTexts::kNever;
  // Each division drops the remainder, so the time is rounded down: 90 minutes left shows "1h" and
  // 47 hours shows "1d". Less than a minute, down to exactly zero, shows "0m"; "Expired" needs a
  // negative difference.
  const std::int64_t micros = expiresAt->microsecondsSinceEpoch() - now.microsecondsSinceEpoch();
  if (micros < 0) return CredentialsTexts::kExpired;
  const std::int64_t minutes = micros / 60'000'000;
  if (minutes < 60) return QString::number(minutes) + QLatin1Char('m');
  const std::int64_t hours = minutes / 60;
  if (hours < 24) return QString::number(hours) + QLatin1Char('h');
  return QString::number(hours / 24) + QLatin1Char('d');
}

namespace {
std::optional<QString> roleNameOf(const QRLoginToken& token, const QHash<QString, Role>& rolesById) {
  const auto role = rolesById.constFind(token.roleId.value_or(QString()));
  if (role == rolesById.constEnd()) return std::nullopt;
  return role->name;
}
}  // namespace

QString title(const QRLoginToken& token, const QHash<QString, Role>& rolesById) {
  const QString name = token.name.value_or(QString()).trimmed();
  if (!name.isEmpty()) return name;
  return roleNameOf(token, rolesById).value_or(CredentialsTexts::kEmployeeAccess);
}

QString subtitle(const QRLoginToken& token, const QHash<QString, Role>& rolesById, const DateTime& now) {
  return CredentialsTexts::kRole + roleNameOf(token, rolesById).value_or(CredentialsTexts::kUnknown) +
         QLatin1Char('\n') + CredentialsTexts::kStatus +
         (isClaimed(token) ? CredentialsTexts::kClaimed : CredentialsTexts::kUnclaimed) + CredentialsTexts::kExpires +
         formatExpiry(token.expiresAt, now);
}

QList<QRLoginToken> sortedByExpiry(QList<QRLoginToken> tokens) {
  // Stands in for a missing expiry so that such credentials compare as latest; the stable sort
  // keeps equal expiries in the order they came.
  const DateTime last = DateTime::local(9999, 1, 1);
  std::stable_sort(tokens.begin(), tokens.end(), [&last](const QRLoginToken& a, const QRLoginToken& b) {
    return a.expiresAt.value_or(last) < b.expiresAt.value_or(last);
  });
  return tokens;
}

QString revokeQuestion(const QRLoginToken& token) {
  return CredentialsTexts::kRevokeTextStart + (isOtp(token) ? CredentialsTexts::kOtpWord : CredentialsTexts::kQrWord) +
         CredentialsTexts::kRevokeTextEnd;
}

QString revokedMessage(const QRLoginToken& token, bool cloudConfirmed) {
  const QString text = CredentialsTexts::kRevokedStart + (isOtp(token) ? QStringLiteral("OTP") : QStringLiteral("QR")) +
                       CredentialsTexts::kRevokedEnd;
  return cloudConfirmed ? text : text + CredentialsTexts::kCloudNotConfirmed;
}

}  // namespace CredentialPageRules
