/*
 * Holds the wording of the devices page as shared constants. Some are whole texts, others are
 * pieces joined to a value, so the spaces at their ends are part of the layout.
 */
#pragma once

// Every word the devices page shows.

#include <QString>

namespace DevicesTexts {
inline const QString kTitle = QStringLiteral("Devices");
inline const QString kRefresh = QStringLiteral("Refresh");
inline const QString kNotSignedIn = QStringLiteral("Not signed in.");
inline const QString kNone = QStringLiteral("No devices yet.");
inline const QString kLoadFailed = QStringLiteral("Failed to load devices: ");
inline const QString kAdmin = QStringLiteral("ADMIN");
inline const QString kActive = QStringLiteral("ACTIVE");
inline const QString kUser = QStringLiteral("User: ");
inline const QString kPlatform = QStringLiteral("Platform: ");
// Follows the platform on the same line, as in "Platform: web • Last seen: 5m ago", hence the
// leading space.
inline const QString kLastSeen = QStringLiteral(" • Last seen: ");
inline const QString kReleased = QStringLiteral("Released: ");
inline const QString kRelease = QStringLiteral("Release");
inline const QString kCancel = QStringLiteral("Cancel");
inline const QString kReleaseTitle = QStringLiteral("Force release device?");
// Continues a sentence: it begins with a space and has no subject, so the caller must put one in
// front.
inline const QString kReleaseTextEnd = QStringLiteral(
    " will lose write access immediately. Any unsynced changes on that device stay queued and will sync once the "
    "user reclaims.");
inline const QString kReleasedStart = QStringLiteral("Released ");
inline const QString kReleaseFailed = QStringLiteral("Could not release device — check connection or permissions");
}  // namespace DevicesTexts
