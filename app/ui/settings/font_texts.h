/*
 * Plain literals for the font card, some of them joined to other text at run time.
 */
#pragma once

// Every word of the settings page's font card.

#include <QString>

namespace FontTexts {
inline const QString kTitle = QStringLiteral("Font");
inline const QString kEnglish = QStringLiteral("English Font");
inline const QString kUrdu = QStringLiteral("Urdu Font");
inline const QString kNote = QStringLiteral("English text uses the English font; Urdu text uses the Urdu font.");
// Stands between the English and the Urdu font name in the summary of the folded card.
inline const QString kSeparator = QStringLiteral("  \u00b7  ");
inline const QString kExpand = QStringLiteral("Show font choices");
inline const QString kCollapse = QStringLiteral("Hide font choices");
inline const QString kDownloadNextTime =
    QStringLiteral("Jameel will download next time you open the app online \u2014 using Noto for now.");
// Ends in a space because the error's text is appended directly.
inline const QString kCouldNotChange = QStringLiteral("Could not change font: ");
}  // namespace FontTexts
