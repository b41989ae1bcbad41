/*
 * Holds the wording of the reset cards, of the question before a reset, and of its progress and
 * outcomes. Lines about cloud data stand apart from the shared lists, so the same lists can serve
 * guest offline mode, where no cloud data is wiped. As inline constants they are one object each
 * across the program, however many sources include them.
 */
#pragma once

// Every word of the settings page's reset cards and the reset's questions and answers.

#include <QString>
#include <QStringList>

namespace ResetTexts {
inline const QString kDangerTitle = QStringLiteral("Danger Zone");
inline const QString kDangerLine = QStringLiteral("These actions are permanent and cannot be undone.");
inline const QString kResetButton = QStringLiteral("Reset All Data");

inline const QString kAboutTitle = QStringLiteral("About Reset");
inline const QString kAboutLead = QStringLiteral("Reset All Data will:");
inline const QStringList kAboutLines = {
    QStringLiteral("\u2022 Clear all in-memory data"),
    QStringLiteral("\u2022 Clear all local app data and settings"),
    QStringLiteral("\u2022 Clear app lock, recovery code, and cooldown state"),
    QStringLiteral("\u2022 Reset all sync metadata"),
};
// Kept out of kAboutLines because the card must not promise a cloud wipe in guest offline mode;
// inside the list it would show there too.
inline const QString kAboutCloudLine = QStringLiteral("\u2022 Wipe all Supabase cloud data");

inline const QString kQuestionTitle = QStringLiteral("Reset All Data");
inline const QString kQuestionLocal = QStringLiteral("This will permanently delete ALL your local data:");
inline const QString kQuestionCloud = QStringLiteral("This will permanently delete ALL your data (local + cloud):");
inline const QStringList kQuestionLines = {
    QStringLiteral("\u2022 All parties, purchases, payments"),
    QStringLiteral("\u2022 All sales and customer data"),
    QStringLiteral("\u2022 All items and inventory"),
    QStringLiteral("\u2022 All expenses"),
    QStringLiteral("\u2022 All local app data and settings"),
    QStringLiteral("\u2022 App lock, recovery code, and cooldown settings"),
};
inline const QString kQuestionCloudLine = QStringLiteral("\u2022 All cloud-synced data on Supabase");
inline const QString kCannotUndo = QStringLiteral("This action cannot be undone!");
inline const QString kCancel = QStringLiteral("Cancel");

inline const QString kResetting = QStringLiteral("Resetting all data...");
inline const QString kDoneCloud = QStringLiteral("All data reset successfully (local + cloud)");
// Here the local wipe is done but the cloud's still waits for the next synchronisation, so this
// must not be merged with kDoneCloud.
inline const QString kDonePending =
    QStringLiteral("Local data reset successfully. Cloud reset is queued and will run before the next sync.");
inline const QString kDoneLocal = QStringLiteral("Local data reset successfully.");
// Ends in a colon and a space so that the reason can follow directly.
inline const QString kFailed = QStringLiteral("Error resetting data: ");
}  // namespace ResetTexts
