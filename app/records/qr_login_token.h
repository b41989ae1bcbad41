#pragma once

#include "base/date_time.h"
#include "records/record_schema.h"

#include <QString>
#include <cstdint>
#include <optional>

// A staff credential issued by the owner: a QR credential ("qr") or a one-time code ("otp").
// `token` is a secret: it is kept at rest only in protected form and is never printed.
struct QRLoginToken {
  std::int64_t id = kAutoIncrementId;
  QString tokenId;
  // The credential text, or the redacted form when this device does not hold it.
  QString token;
  QString ownerUid;
  std::optional<QString> roleId;
  std::optional<DateTime> expiresAt;
  std::optional<std::int64_t> maxUses;
  std::int64_t useCount = 0;
  std::optional<QString> email;
  std::optional<QString> name;
  std::optional<QString> retailCustomerId;
  QString credentialType = QStringLiteral("qr");
  DateTime createdAt;
  std::optional<DateTime> usedAt;
  std::optional<QString> usedBy;
  DateTime updatedAt;

  // A new unused credential with a new key (unless given), created and updated now.
  static QRLoginToken create(const std::optional<QString>& email, const std::optional<DateTime>& expiresAt,
                             const std::optional<std::int64_t>& maxUses, const std::optional<QString>& name,
                             const QString& ownerUid, const std::optional<QString>& retailCustomerId,
                             const std::optional<QString>& roleId, const QString& token,
                             const QString& credentialType = QStringLiteral("qr"),
                             const std::optional<QString>& tokenIdValue = std::nullopt);

  // Not expired and not used up. A credential stored without an expiry or a use limit (an older
  // or damaged record) is taken as single-use and good for 60 minutes after its creation, so a
  // lost field never leaves a credential open forever.
  bool isValid() const;
  DateTime effectiveExpiresAt() const;
  std::int64_t effectiveMaxUses() const { return maxUses.value_or(1); }
  static constexpr std::int64_t kUnboundedLifetimeSeconds = 60 * 60;
  bool hasRedactedToken() const { return token.startsWith(kRedactedTokenPrefix); }
  // The text that stands for a credential this device does not hold.
  static QString redactedTokenFor(const QString& tokenId) { return kRedactedTokenPrefix + tokenId; }

  static inline const QString kRedactedTokenPrefix = QStringLiteral("__redacted_qr_token__");

  static const RecordSchema<QRLoginToken>& schema();
};
