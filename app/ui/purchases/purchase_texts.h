#pragma once

// The purchase module's own words, as the user sees them.

#include <QString>

namespace PurchaseTexts {

// The party list.
inline const QString kSelectParty = QStringLiteral("Select Party");
inline const QString kSearch = QStringLiteral("Search");
inline const QString kNoPartiesYet = QStringLiteral("No parties yet.");
inline const QString kTapToAddParty = QStringLiteral("Tap + button to add a party.");
inline const QString kNoPartiesFound = QStringLiteral("No parties found");
inline const QString kAddParty = QStringLiteral("Add Party");
inline const QString kEditPartyTip = QStringLiteral("Edit party");
inline const QString kDeletePartyTip = QStringLiteral("Delete party");
inline const QString kOpenPurchasesTip = QStringLiteral("Open purchases");
inline const QString kPhonePrefix = QStringLiteral("Phone: ");
inline const QString kNoPhone = QStringLiteral("No phone");
inline const QString kPendingBalancePrefix = QStringLiteral("Pending Balance: ");
inline const QString kNoPendingBalance = QStringLiteral("No pending balance");
inline const QString kNoPurchasesYetFor = QStringLiteral("No purchases yet for ");
// Opening a party while the purchase sheet is not part of the application yet.
inline const QString kSheetComing = QStringLiteral("The purchase sheet is on its way in an update.");

// The party dialogs.
inline const QString kPartyName = QStringLiteral("Party Name");
inline const QString kPhoneNumber = QStringLiteral("Phone Number");
inline const QString kPhone = QStringLiteral("Phone");
inline const QString kEditParty = QStringLiteral("Edit Party");
inline const QString kDeleteParty = QStringLiteral("Delete Party");
inline const QString kEnterPartyName = QStringLiteral("Please enter party name");
inline const QString kErrorAddingParty = QStringLiteral("Error adding party: ");

}  // namespace PurchaseTexts
