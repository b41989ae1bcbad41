#pragma once

// The messages of the home page's session (flows/home_session.h), shown exactly as written here.

#include <QString>

namespace SessionTexts {
inline const QString kEnterEmailAndPassword = QStringLiteral("Please enter email and password.");
inline const QString kUnableToStartOffline = QStringLiteral("Unable to start offline mode. Please try again.");
inline const QString kLogoutFailed = QStringLiteral("Logout failed: ");
inline const QString kSynced = QStringLiteral("Synced successfully");
inline const QString kSyncFailed = QStringLiteral("Sync failed, will retry");
}  // namespace SessionTexts
