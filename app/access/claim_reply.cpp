/*
 * Turns the backend's answer to a claim into a ClaimedCredential, and a refusal's reason into the
 * text to show. Small readers fetch one member each: missing and null both give none, and a value
 * of another kind throws. fromReply then fills in a default where a member has one.
 */
#include "access/claim_reply.h"

#include "access/auth_service.h"
#include "base/errors.h"

#include <QJsonValue>
#include <cmath>

namespace {

AppError wrongKind(const char* key) {
  return AppError(QStringLiteral("The claim's answer holds a value of the wrong kind in \"") +
                  QString::fromLatin1(key) + '"');
}

std::optional<QString> optionalText(const QJsonObject& reply, const char* key) {
  const QJsonValue value = reply.value(QLatin1String(key));
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (!value.isString()) throw wrongKind(key);
  return value.toString();
}

std::optional<std::int64_t> optionalCount(const QJsonObject& reply, const char* key) {
  const QJsonValue value = reply.value(QLatin1String(key));
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (!value.isDouble()) throw wrongKind(key);
  // JSON numbers arrive as doubles; a fraction is cut toward zero, so 2.9 counts as 2.
  return static_cast<std::int64_t>(std::trunc(value.toDouble()));
}

// A value that is not text throws inside optionalText; a text goes to tryParse, whose answer is
// passed on unchanged.
std::optional<DateTime> optionalInstant(const QJsonObject& reply, const char* key) {
  const std::optional<QString> text = optionalText(reply, key);
  if (!text) return std::nullopt;
  return DateTime::tryParse(*text);
}

// None and white space both become the empty text, so fromReply needs a single isEmpty test for
// either case.
QString nonBlank(const std::optional<QString>& text) { return text ? text->trimmed() : QString(); }

}  // namespace

ClaimedCredential ClaimedCredential::fromReply(const QJsonObject& reply, const QString& proposedUserId) {
  ClaimedCredential c;
  c.userId = nonBlank(optionalText(reply, "user_id"));
  if (c.userId.isEmpty()) c.userId = proposedUserId;
  c.email = nonBlank(optionalText(reply, "email"));
  if (c.email.isEmpty()) c.email = AuthService::syntheticStaffEmail(c.userId);
  c.tokenId = optionalText(reply, "token_id").value_or(QString());
  c.ownerUid = optionalText(reply, "owner_uid").value_or(QString());
  // The default covers a missing or null name only; an empty text in the answer is kept as it is.
  c.name = optionalText(reply, "name").value_or(QStringLiteral("Staff Member"));
  c.roleId = optionalText(reply, "role_id").value_or(QString());
  c.expiresAt = optionalInstant(reply, "expires_at");
  c.maxUses = optionalCount(reply, "max_uses");
  c.useCount = optionalCount(reply, "use_count").value_or(1);
  c.retailCustomerId = optionalText(reply, "retail_customer_id");
  c.credentialType = optionalText(reply, "credential_type").value_or(QStringLiteral("qr"));
  c.createdAt = optionalInstant(reply, "created_at");
  c.sessionToken = nonBlank(optionalText(reply, "session_token"));
  return c;
}

QString claimFailureMessage(const QString& reason) {
  static const std::pair<const char*, const char*> messages[] = {
      {"already_used", "This access code was already used. Generate a new one for this employee."},
      {"expired", "This access code has expired. Generate a new one."},
      {"not_found",
       "This QR code was not found in cloud. Generate a new QR code and make sure both devices use the same app "
       "environment."},
      {"bad_args", "The QR code could not be read correctly. Scan again or enter the code manually."},
      {"bad_response", "The server returned an invalid QR validation response. Update the app and try again."},
      {"server_error", "Could not validate the QR code with the server. Check internet and try again."},
      {"invalid_code", "That code is invalid. Ask your admin for a new one."},
      {"rate_limited", "Too many attempts. Wait a few minutes and try again."},
      {"role_not_found", "The assigned role is no longer available. Ask your admin for a new code."},
      {"user_id_conflict", "Could not create a secure login session. Ask your admin for a new code."},
  };
  // The reason must match a code exactly, letter case included. One outside the table is quoted in
  // the general text below: "rejected", which CredentialClaim::call uses for a refusal without a
  // reason, reads "Invalid access code (rejected). Generate a new one and try again."
  for (const auto& [code, message] : messages)
    if (reason == QLatin1String(code)) return QString::fromUtf8(message);
  return QStringLiteral("Invalid access code (") + reason + QStringLiteral("). Generate a new one and try again.");
}
