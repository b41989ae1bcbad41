/*
 * Holds the wording of the stamp card and the stamp designer as constants in one namespace. Each
 * constant is an inline variable, so the many sources that may include this header share one
 * object instead of each defining its own. The strings are built with QStringLiteral, which lays
 * the character data out at compile time. They are plain values that do not pass through tr(), so
 * a change of language at run time does not alter them.
 */
#pragma once

// Every word of the receipt stamp page and the stamp designer.

#include <QString>
#include <QStringList>

namespace StampTexts {
inline const QString kCardTitle = QStringLiteral("Receipt Stamp");
inline const QString kOpenSettings = QStringLiteral("Stamp settings");
inline const QString kStampShown = QStringLiteral("This stamp will appear on all sale and purchase receipts.");
// Stands in the same place as the text above when there is no stamp, so the two are alternatives
// and are never meant to appear together.
inline const QString kNoStamp =
    QStringLiteral("No stamp selected. You can upload a logo or signature to show on receipts.");
inline const QString kCreateStamp = QStringLiteral("Create Stamp");
inline const QString kUploadStamp = QStringLiteral("Upload Stamp");
// A second caption for the upload action, used once a stamp is in place.
inline const QString kChangeStamp = QStringLiteral("Change Stamp");
inline const QString kRemove = QStringLiteral("Remove");
inline const QString kPickTitle = QStringLiteral("Choose a stamp picture");
// Qt's file dialog takes the patterns from inside the parentheses, separated by spaces. A format
// added here must also be one that the picture loading can decode.
inline const QString kPickFilter = QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)");
// Ends in a colon and a space because the reason is appended directly to it.
inline const QString kFailedToSave = QStringLiteral("Failed to save stamp: ");
inline const QString kUnreadableFile = QStringLiteral("The file could not be read.");
inline const QString kSavedOnDevice = QStringLiteral("Stamp saved on this device.");
inline const QString kSavedToCloud = QStringLiteral("Stamp saved successfully.");
// Unlike the failure prefix above, this reports a partial success: the local copy exists although
// the upload did not complete.
inline const QString kCloudBackupFailed = QStringLiteral("Saved on this device. Cloud backup could not be completed.");

// Same words as the card's button, but a separate constant, so either can be reworded alone.
inline const QString kDesignerTitle = QStringLiteral("Create Stamp");
// The dimmed window around the designer's panel, as assistive technology names it.
inline const QString kBuilderLabel = QStringLiteral("Stamp Builder");
inline const QString kClose = QStringLiteral("Close");
inline const QString kTransparent = QStringLiteral("Transparent background");
inline const QString kRenderFailed = QStringLiteral("Could not create the stamp image. Please try again.");
inline const QString kTextSection = QStringLiteral("Text");
inline const QString kCenterText = QStringLiteral("Center text");
inline const QString kTopText = QStringLiteral("Top text");
inline const QString kBottomText = QStringLiteral("Bottom text");
inline const QString kSubText = QStringLiteral("Supporting text (optional)");
// A list, so its order is the order in which a loop over it meets the words.
inline const QStringList kQuickWords = {QStringLiteral("PAID"),     QStringLiteral("RECEIVED"),
                                        QStringLiteral("APPROVED"), QStringLiteral("ORIGINAL"),
                                        QStringLiteral("COMPLETE"), QStringLiteral("THANK YOU")};
inline const QString kStyleSection = QStringLiteral("Style");
inline const QString kColorSection = QStringLiteral("Color");
inline const QString kStars = QStringLiteral("Stars");
inline const QString kStarsLine = QStringLiteral("Fill empty top/bottom with stars");
inline const QString kDistressed = QStringLiteral("Distressed");
inline const QString kDistressedLine = QStringLiteral("Worn rubber-stamp texture");
inline const QString kReset = QStringLiteral("Reset");
inline const QString kCancel = QStringLiteral("Cancel");
inline const QString kSave = QStringLiteral("Save");
inline const QString kSaving = QStringLiteral("Saving\u2026");
inline const QString kDiscardTitle = QStringLiteral("Discard stamp?");
inline const QString kDiscardText = QStringLiteral("Your stamp design will be lost.");
inline const QString kKeepEditing = QStringLiteral("Keep editing");
inline const QString kDiscard = QStringLiteral("Discard");
}  // namespace StampTexts
