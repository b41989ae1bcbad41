#pragma once

#include "base/date_time.h"

#include <QJsonObject>
#include <QString>
#include <cstdint>
#include <optional>

// The answer of a successful credential claim ("claim_qr_token", "claim_otp_code"), read with
// its defaults. Throws AppError when a member has the wrong kind of value.
struct ClaimedCredential {
  QString userId;
  QString email;
  QString tokenId;
  QString ownerUid;
  QString name;
  QString roleId;
  std::optional<DateTime> expiresAt;
  std::optional<std::int64_t> maxUses;
  std::int64_t useCount = 1;
  std::optional<QString> retailCustomerId;
  QString credentialType;
  std::optional<DateTime> createdAt;
  // The token of the new staff session; empty when the answer carries none.
  QString sessionToken;

  // `proposedUserId` stands in for a missing or blank "user_id".
  static ClaimedCredential fromReply(const QJsonObject& reply, const QString& proposedUserId);
};

// The message a staff device shows for a refused claim, by the refusal's reason.
QString claimFailureMessage(const QString& reason);
