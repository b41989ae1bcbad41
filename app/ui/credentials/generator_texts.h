/*
 * Holds the wording of the generator page and of the credential card as shared constants. Many
 * come in pairs, one for the QR code and one for the one-time code, and the code picks between
 * them by the chosen mode or the kind of token. Those that end in a colon and a space are joined
 * directly to a value.
 */
#pragma once

// Every word the credential generator page shows.

#include <QString>

namespace GeneratorTexts {
inline const QString kTitle = QStringLiteral("Generate Employee Access");
inline const QString kHowItWorks = QStringLiteral("How it works");
// One string with line breaks inside, so the step numbers are plain text and must be renumbered by
// hand when a step is added or removed.
inline const QString kQrSteps = QStringLiteral(
    "1. Select a role for the employee\n2. Generate a QR code\n3. Employee scans QR to login instantly\n"
    "4. No email/password needed!");
inline const QString kOtpSteps = QStringLiteral(
    "1. Select a role for the employee\n2. Generate a short one-time code\n"
    "3. Employee enters it to create a secure session\n4. No camera or email/password needed!");
inline const QString kAccessMethod = QStringLiteral("Access Method");
inline const QString kQrMode = QStringLiteral("QR Code");
inline const QString kOtpMode = QStringLiteral("One-Time Code");
inline const QString kEmployeeDetails = QStringLiteral("Employee Details (Optional)");
inline const QString kEmployeeName = QStringLiteral("Employee Name");
inline const QString kEmployeeNameHint = QStringLiteral("e.g. Ahmed Khan");
inline const QString kEmployeeEmail = QStringLiteral("Employee Email (Optional)");
inline const QString kEmployeeEmailHint = QStringLiteral("e.g. ahmed@example.com");
inline const QString kSelectRole = QStringLiteral("Select Role");
inline const QString kCustomRole = QStringLiteral("CUSTOM ROLE");
inline const QString kRetail = QStringLiteral("RETAIL");
// The number of modules is written out here, so it has to be changed by hand if the choice of
// modules changes.
inline const QString kCustomAccessNote = QStringLiteral(
    "Select from six Home-screen modules. Each access grants the full module, not partial internal permissions.");
inline const QString kRetailRow = QStringLiteral("Retail Row");
inline const QString kCreateNew = QStringLiteral("CREATE NEW");
inline const QString kRetailNote = QStringLiteral("Pick the retail row this QR user will be bound to.");
inline const QString kNoRetailRows = QStringLiteral("No retail rows yet. Tap CREATE NEW to add one.");
inline const QString kNoPhone = QStringLiteral("No phone");
inline const QString kQrValidity = QStringLiteral("QR Validity");
inline const QString kCodeValidity = QStringLiteral("Code Validity");
inline const QString kGenerating = QStringLiteral("Generating...");
inline const QString kGenerateQr = QStringLiteral("GENERATE QR CODE");
inline const QString kGenerateOtp = QStringLiteral("GENERATE ONE-TIME CODE");
inline const QString kScanToLogin = QStringLiteral("Scan this QR to Login");
// The heading of a shown code. It has the same words as kOtpMode but is a separate constant, so
// either can change alone.
inline const QString kOneTimeCode = QStringLiteral("One-Time Code");
inline const QString kCopyCode = QStringLiteral("COPY CODE");
inline const QString kCodeCopied = QStringLiteral("Code copied");
inline const QString kRole = QStringLiteral("Role: ");
// Used for a QR credential and followed by a date, as in "Expires: 2025-01-31".
inline const QString kExpires = QStringLiteral("Expires: ");
// Used for a one-time code and followed by the time left, as in "Expires in: 14:59".
inline const QString kExpiresIn = QStringLiteral("Expires in: ");
// Stands in for the date when a credential has no expiry, giving "Expires: Never"; kNoExpiry does
// the same for the time left.
inline const QString kNever = QStringLiteral("Never");
inline const QString kNoExpiry = QStringLiteral("No expiry");
inline const QString kExpired = QStringLiteral("Expired");
// Shown as the role's name when no role in the list has the credential's role id.
inline const QString kUnknown = QStringLiteral("Unknown");
// The card shows this note or the next one, depending on whether the token is a one-time code.
inline const QString kQrSingleUse = QStringLiteral("SINGLE USE - Can only be scanned once");
inline const QString kOtpSingleUse = QStringLiteral("SINGLE USE - Code is consumed after login");
inline const QString kNoPermission = QStringLiteral("You no longer have permission to manage users.");
// This text and the two after it are the reasons GeneratorRules::refusal() returns. A missing role
// choice has no text here because it is refused with an empty one.
inline const QString kSelectModule = QStringLiteral("Select at least one access module for the custom role.");
// Differs from the next text only in its last word, which names what the chosen mode would make.
inline const QString kSelectRetailQr = QStringLiteral("Create or select a retail row before generating the QR.");
inline const QString kSelectRetailOtp = QStringLiteral("Create or select a retail row before generating the code.");
inline const QString kRevokedQr = QStringLiteral("Permission revoked — QR was not generated.");
inline const QString kRevokedOtp = QStringLiteral("Permission revoked - code was not generated.");
// The trailing space leaves room for the error's details, as in kErrorOtp.
inline const QString kErrorQr = QStringLiteral("Error generating QR: ");
inline const QString kErrorOtp = QStringLiteral("Error generating code: ");
inline const QString kRoleNotOnServer = QStringLiteral(
    "The role is not yet on the server, so no credential was made. The role is saved on this computer and goes up "
    "with the next sync.");
inline const QString kTryAgain = QStringLiteral("TRY AGAIN");
inline const QString kNotAuthenticated = QStringLiteral("Not authenticated");
}  // namespace GeneratorTexts
