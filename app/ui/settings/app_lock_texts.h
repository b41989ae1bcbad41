/*
 * Constant wording that widgets read directly, so a change here shows up wherever the constant is
 * used: kRecoveryTitle, for one, is both the window title and the heading of the recovery code
 * dialog. The strings are plain literals that do not pass through tr(), so a Qt translation
 * catalogue does not change them.
 */
#pragma once

// Every word of the settings page's app lock card and its dialogs.

#include <QString>

namespace AppLockTexts {
inline const QString kTitle = QStringLiteral("App Lock");
inline const QString kOn = QStringLiteral("On");
inline const QString kOff = QStringLiteral("Off");
inline const QString kLineOn =
    QStringLiteral("The app will ask for your PIN or password on launch and after the selected resume timeout.");
inline const QString kLineOff = QStringLiteral("Protect this app with a local PIN or password.");
// Also the accessible name of the timeout drop-down, so it has to make sense when read aloud
// without the card around it.
inline const QString kTimeout = QStringLiteral("Require unlock after");
inline const QString kOwnerOnly = QStringLiteral("Only the owner can change app lock settings.");
inline const QString kEnableLock = QStringLiteral("Enable Lock");
inline const QString kChangeLock = QStringLiteral("Change Lock");
inline const QString kDisable = QStringLiteral("Disable");
inline const QString kCancel = QStringLiteral("Cancel");

// On and Off in these two names are the state of the lock beforehand: a lock that is on gets
// changed, one that is off gets enabled.
inline const QString kSetupTitleOn = QStringLiteral("Change App Lock");
inline const QString kSetupTitleOff = QStringLiteral("Enable App Lock");
inline const QString kCurrentField = QStringLiteral("Current PIN or password");
inline const QString kNewField = QStringLiteral("New PIN or password");
inline const QString kConfirmField = QStringLiteral("Confirm PIN or password");
inline const QString kUpdate = QStringLiteral("Update");
inline const QString kEnable = QStringLiteral("Enable");
inline const QString kShowSecret = QStringLiteral("Show or hide");

inline const QString kEnterCurrent = QStringLiteral("Enter the current PIN or password.");
// The number is written into the sentence, so a different minimum length needs this text changed
// too.
inline const QString kTooShort = QStringLiteral("Use at least 4 characters.");
inline const QString kNoMatch = QStringLiteral("The confirmation does not match.");
inline const QString kWrongCurrent = QStringLiteral("Current PIN or password is wrong.");
// This and the next two are openings, not whole messages: they end in a colon and a space so that
// a reason can follow directly.
inline const QString kCouldNotSave = QStringLiteral("Could not save app lock: ");
inline const QString kCouldNotSaveTimeout = QStringLiteral("Could not save lock timeout: ");
inline const QString kCouldNotDisable = QStringLiteral("Could not disable app lock: ");

inline const QString kRecoveryTitle = QStringLiteral("Save Recovery Code");
inline const QString kRecoveryText = QStringLiteral(
    "Write this down now. This is the only way to recover if you forget your PIN while using the offline app.");
inline const QString kWrittenDown = QStringLiteral("I have written down this code.");

inline const QString kDisableTitle = QStringLiteral("Disable App Lock");
inline const QString kDisableText = QStringLiteral("Enter the current PIN or password to disable app lock.");

inline const QString kUpdated = QStringLiteral("App lock updated.");
inline const QString kEnabled = QStringLiteral("App lock enabled.");
inline const QString kDisabled = QStringLiteral("App lock disabled.");
}  // namespace AppLockTexts
