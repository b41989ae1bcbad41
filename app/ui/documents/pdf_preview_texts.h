/*
 * Holds the preview's fixed texts as inline constants, so each source file that includes them
 * shares one object. Where a text contains %1, the caller fills it through QString::arg.
 */
#pragma once

// Every word the PDF preview shows besides its document's own.

#include <QString>

namespace PdfPreviewTexts {
inline const QString kClose = QStringLiteral("Close");
inline const QString kPrint = QStringLiteral("Print");
inline const QString kShare = QStringLiteral("Save as PDF");
inline const QString kSaveTitle = QStringLiteral("Save the PDF");
// A QFileDialog name filter: the pattern in brackets selects the files listed.
inline const QString kPdfFiles = QStringLiteral("PDF files (*.pdf)");
inline const QString kUnreadable = QStringLiteral("The document could not be shown.");
inline const QString kNotSaved = QStringLiteral("The PDF could not be saved: %1");
inline const QString kSaved = QStringLiteral("Saved %1");
inline const QString kPrintFailed = QStringLiteral("The document could not be printed.");
}  // namespace PdfPreviewTexts
