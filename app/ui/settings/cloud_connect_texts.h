#pragma once

// Every word of the settings page's card that connects guest offline data to a cloud account.

#include <QString>

namespace CloudConnectTexts {
inline const QString kTitle = QStringLiteral("Connect to Cloud");
inline const QString kLine = QStringLiteral(
    "You're using the local offline app. Log in only when you want cloud sync; your local data will sync after a "
    "successful login.");
inline const QString kEmail = QStringLiteral("Email");
inline const QString kPassword = QStringLiteral("Password");
inline const QString kButton = QStringLiteral("Connect to Cloud");
inline const QString kConnecting = QStringLiteral("Connecting\u2026");
inline const QString kShowPassword = QStringLiteral("Show or hide the password");
inline const QString kEnterBoth = QStringLiteral("Please enter email and password.");
inline const QString kUnableToConnect = QStringLiteral("Unable to connect. Please try again.");
}  // namespace CloudConnectTexts
