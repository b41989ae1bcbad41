#pragma once

// What the active credentials page says about a credential, decided without widgets.

#include "base/date_time.h"
#include "records/qr_login_token.h"
#include "records/role.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace CredentialPageRules {

bool isOtp(const QRLoginToken& token);
// Used by a device: a use counted or a user recorded.
bool isClaimed(const QRLoginToken& token);
// "Never", "Expired", or the time left in whole minutes ("30m") below an hour, whole hours
// ("23h") below a day, else whole days ("1d").
QString formatExpiry(const std::optional<DateTime>& expiresAt, const DateTime& now);
// The name when not blank, else its role's name, else "Employee access".
QString title(const QRLoginToken& token, const QHash<QString, Role>& rolesById);
// "Role: …\nStatus: Claimed - Expires: 2h".
QString subtitle(const QRLoginToken& token, const QHash<QString, Role>& rolesById, const DateTime& now);
// The credentials by expiry, earliest first; those without one last.
QList<QRLoginToken> sortedByExpiry(QList<QRLoginToken> tokens);
// "one-time code" or "QR credential", and the revocation's question.
QString revokeQuestion(const QRLoginToken& token);
// "Revoked OTP access" or "Revoked QR access", and the warning when the cloud did not confirm it.
QString revokedMessage(const QRLoginToken& token, bool cloudConfirmed);

}  // namespace CredentialPageRules
