#pragma once

// The updater's user-visible texts.

#include <QString>

namespace update_texts {

inline QString title() { return QStringLiteral("Update Available"); }
inline QString whatsNew() { return QStringLiteral("What's new"); }
inline QString defaultNotes() { return QStringLiteral("A new version is available with improvements and fixes."); }
inline QString later() { return QStringLiteral("Later"); }
inline QString updateNow() { return QStringLiteral("Update Now"); }
inline QString updating() { return QStringLiteral("Updating..."); }
inline QString failedPrefix() { return QStringLiteral("Update failed: "); }

inline QString preparing() { return QStringLiteral("Preparing download..."); }
inline QString downloading() { return QStringLiteral("Downloading..."); }
inline QString installing() { return QStringLiteral("Installing update..."); }
// Shown once the installer has been started: whether it succeeded is only known at the next start.
inline QString handedOver() { return QStringLiteral("Starting the installer. Merovane will close now."); }

// The notice at start when the last update did not arrive: Windows names its MSIX package, other
// platforms their own package.
inline QString previousUpdateFailed(bool windows) {
  return windows ? QStringLiteral("Previous update failed to install. Please install the latest MSIX manually.")
                 : QStringLiteral("Previous update failed to install. Please install the latest package manually.");
}

}  // namespace update_texts
