#pragma once

#include <QString>

// The text forms of staff credentials.
//   QR credential: "QZ-" and eight groups of four upper-case hexadecimal digits joined by "-"
//                  (16 random bytes, 42 characters).
//   One-time code: eight symbols of "0123456789ABCDEFGHJKMNPQRSTVWXYZ" (no I, L, O or U), shown
//                  as "XXXX-XXXX"; typed in any case, with or without the hyphen or blanks.
namespace CredentialFormats {

inline const QString kOtpAlphabet = QStringLiteral("0123456789ABCDEFGHJKMNPQRSTVWXYZ");

// Drawn from the system's secure random source.
QString newQrTokenText();
QString newOtpCode();

bool isQrTokenInput(const QString& input);
// Trimmed, upper-cased, without hyphens or white space.
QString normalizeOtpCode(const QString& input);
bool isOtpCodeInput(const QString& input);

}  // namespace CredentialFormats
