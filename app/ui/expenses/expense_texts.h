/*
 * Keeps the wording of the expense screen in one place as shared constants, so the sheet's logic
 * and its widgets can use the same text. Labels that end in a space are prefixes.
 */
#pragma once

// Every word of the expense sheet, as the user sees it.

#include <QString>

namespace ExpenseTexts {

inline const QString kTitle = QStringLiteral("Expenses");
inline const QString kNoRows = QStringLiteral("No rows yet. Tap \"Add Row\" to add an expense row.");
// The trailing space belongs to the text: without it, whatever is appended would stick to the
// colon. The same holds for the other prefixes below.
inline const QString kTotal = QStringLiteral("Total: ");
inline const QString kAddRow = QStringLiteral("Add Row");
inline const QString kRow = QStringLiteral("Row ");
inline const QString kValuePrefix = QStringLiteral("Value: ");
inline const QString kName = QStringLiteral("Name");
inline const QString kValue = QStringLiteral("Value");
inline const QString kSaveRow = QStringLiteral("Save Row");
inline const QString kEdit = QStringLiteral("Edit");
inline const QString kDateTimePrefix = QStringLiteral("Date/Time: ");
inline const QString kGenerateReceipt = QStringLiteral("Generate Receipt");
inline const QString kLinkToPurchase = QStringLiteral("Link to purchase");
inline const QString kLinkedTip = QStringLiteral("Linked: ");
inline const QString kLinkedTo = QStringLiteral("Linked to: ");
inline const QString kBrokenLink = QStringLiteral("Broken link: ");
inline const QString kBrokenLinkTip =
    QStringLiteral("The purchase row this expense is linked to is not among the saved purchase rows.");
inline const QString kDelete = QStringLiteral("Delete");
inline const QString kSelectParty = QStringLiteral("Select Party");
inline const QString kSelectPurchase = QStringLiteral("Select Purchase");
inline const QString kUnlink = QStringLiteral("Unlink");
inline const QString kNoSavedPurchaseRows = QStringLiteral("No saved purchase rows found.");
inline const QString kNoRowsForParty = QStringLiteral("No saved purchase rows for this party.");
// One message covers both refusals of saveRefusal(): a name that is blank after trimming, and a
// value that is not above 0.
inline const QString kEnterNameAndValue = QStringLiteral("Please enter name and value");
// Sent by mayLeave() when an unsaved row holds input, which includes a saved row reopened for
// editing.
inline const QString kSaveOrDelete = QStringLiteral("Please save or delete unsaved rows");
inline const QString kRowDeleted = QStringLiteral("Row deleted");
inline const QString kUndo = QStringLiteral("Undo");

}  // namespace ExpenseTexts
