/*
 * Holds the page's words as shared constants, several of them fragments that the page and its
 * rules join into full sentences. The spaces at the ends of the fragments are part of the text,
 * because the joining code adds none.
 */
#pragma once

// Every word the active credentials page shows.

#include <QString>

namespace CredentialsTexts {
inline const QString kTitle = QStringLiteral("Active Credentials");
inline const QString kRefresh = QStringLiteral("Refresh");
inline const QString kLoading = QStringLiteral("Loading…");
inline const QString kNotSignedIn = QStringLiteral("Not signed in.");
inline const QString kNone = QStringLiteral("No active credentials.");
// The error's own message is appended straight after the colon and space.
inline const QString kLoadFailed = QStringLiteral("Failed to load credentials: ");
inline const QString kEmployeeAccess = QStringLiteral("Employee access");
inline const QString kUnknown = QStringLiteral("Unknown");
inline const QString kRole = QStringLiteral("Role: ");
inline const QString kStatus = QStringLiteral("Status: ");
inline const QString kClaimed = QStringLiteral("Claimed");
inline const QString kUnclaimed = QStringLiteral("Unclaimed");
// Follows the claim state on the same line, so a subtitle's second line reads "Status: Claimed -
// Expires: 2h".
inline const QString kExpires = QStringLiteral(" - Expires: ");
inline const QString kNever = QStringLiteral("Never");
inline const QString kExpired = QStringLiteral("Expired");
inline const QString kRevoke = QStringLiteral("Revoke");
inline const QString kCancel = QStringLiteral("Cancel");
inline const QString kRevokeTitle = QStringLiteral("Revoke credential?");
// Opens the question, followed by the word for the credential's kind and then the end text: "This
// one-time code will stop working immediately."
inline const QString kRevokeTextStart = QStringLiteral("This ");
inline const QString kRevokeTextEnd =
    QStringLiteral(" will stop working immediately. Existing sessions using it will be rejected on their next sync.");
inline const QString kOtpWord = QStringLiteral("one-time code");
inline const QString kQrWord = QStringLiteral("QR credential");
// Joined with "OTP" or "QR" and the end text, as in "Revoked QR access". The end has no full stop
// because the cloud warning may continue the sentence.
inline const QString kRevokedStart = QStringLiteral("Revoked ");
inline const QString kRevokedEnd = QStringLiteral(" access");
// The backend did not confirm the revocation: the credential is gone here but may still be
// claimed until it expires.
inline const QString kCloudNotConfirmed =
    QStringLiteral(" on this computer only: the cloud did not confirm it, so it may still work until it expires. "
                   "Check the connection.");
}  // namespace CredentialsTexts
