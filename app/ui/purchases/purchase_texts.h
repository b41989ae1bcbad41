/*
 * Holds the wording of the purchase screens as shared constants, grouped by the place where they
 * appear. Some are whole messages and others are beginnings that get a value or a reason appended,
 * so their closing space or sign is part of the text. The inline constants are one object each for
 * the whole program, however many files include them. The refusals of Save Row and of the quantity
 * guard are not here: PurchaseSheetRules builds them around its figures.
 */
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
// The space at the end separates the label from the value joined to it; without it the two would
// run together.
inline const QString kPhonePrefix = QStringLiteral("Phone: ");
inline const QString kNoPhone = QStringLiteral("No phone");
inline const QString kPendingBalancePrefix = QStringLiteral("Pending Balance: ");
inline const QString kNoPendingBalance = QStringLiteral("No pending balance");
// Ends in a space because a name completes the sentence.
inline const QString kNoPurchasesYetFor = QStringLiteral("No purchases yet for ");

// The party dialogs.
inline const QString kPartyName = QStringLiteral("Party Name");
inline const QString kPhoneNumber = QStringLiteral("Phone Number");
inline const QString kPhone = QStringLiteral("Phone");
inline const QString kEditParty = QStringLiteral("Edit Party");
inline const QString kDeleteParty = QStringLiteral("Delete Party");
inline const QString kEnterPartyName = QStringLiteral("Please enter party name");
// Ends in a colon and a space, ready for the reason to follow.
inline const QString kErrorAddingParty = QStringLiteral("Error adding party: ");

// The purchase sheet.
inline const QString kAddPurchase = QStringLiteral("Add Purchase");
inline const QString kAddToInv = QStringLiteral("Add to inv");
inline const QString kReceiptPrefix = QStringLiteral("Receipt #: ");
inline const QString kPendingBalance = QStringLiteral("Pending Balance");
inline const QString kAddPayment = QStringLiteral("Add Payment");
inline const QString kAddRow = QStringLiteral("Add Row");
inline const QString kTotalAmount = QStringLiteral("Total Amount");
inline const QString kNewItem = QStringLiteral("New Item");
// With kRowDateJoin this makes a heading such as "Row 3 • " followed by the date.
inline const QString kRowPrefix = QStringLiteral("Row ");
// Between the row's number and its date on a wide open row.
inline const QString kRowDateJoin = QStringLiteral(" \u2022 ");
inline const QString kProduct = QStringLiteral("Product");
inline const QString kCategory = QStringLiteral("Category");
inline const QString kQty = QStringLiteral("Qty");
inline const QString kRate = QStringLiteral("Rate");
inline const QString kPay = QStringLiteral("Pay");
inline const QString kSalePrice = QStringLiteral("Sale Price");
inline const QString kDate = QStringLiteral("Date");
inline const QString kTime = QStringLiteral("Time");
inline const QString kTotal = QStringLiteral("Total");
// The labels with a colon stand before a value in running text, unlike the bare names above such
// as kQty.
inline const QString kQtyPrefix = QStringLiteral("Qty: ");
inline const QString kRatePrefix = QStringLiteral("Rate: ");
inline const QString kPayPrefix = QStringLiteral("Pay: ");
inline const QString kSalePrefix = QStringLiteral("Sale: ");
inline const QString kSalePriceHint = QStringLiteral("This price will be used as the store price in inventory");
inline const QString kSaveParty = QStringLiteral("Save Party");
// The same action toggles between this and kEdit: toggleRowSaved saves an open row and opens a
// saved one.
inline const QString kSaveRow = QStringLiteral("Save Row");
inline const QString kEdit = QStringLiteral("Edit");
inline const QString kExpandRow = QStringLiteral("Expand row");
inline const QString kCollapseRow = QStringLiteral("Collapse row");
inline const QString kDeleteRowTip = QStringLiteral("Delete row");
inline const QString kReceiptTip = QStringLiteral("Receipt or out pass");
inline const QString kFillPayTip = QStringLiteral("Fill pay with the total");
// Shown by toggleRowSaved when the purchase has no party. An autosave in that state stores nothing
// and says nothing.
inline const QString kSelectPartyFirst = QStringLiteral("Select a party first");
// Takes the place of the failure's own reason when a row bound for inventory could not be saved,
// so unlike kSaveFailedPrefix it is a complete message.
inline const QString kCouldNotAddToInventory = QStringLiteral("Could not add this row to inventory. Please try again.");
inline const QString kRowDeleted = QStringLiteral("Row deleted");
inline const QString kUndo = QStringLiteral("Undo");
inline const QString kRowRestoredNoStock = QStringLiteral("Row restored, but could not re-add it to inventory.");
// An autosave that could not store the sheet: the reason follows.
inline const QString kSaveFailedPrefix = QStringLiteral("Could not save the purchase: ");
// Leaving while the last save failed.
inline const QString kLeaveUnsaved = QStringLiteral("The purchase could not be saved. Leave anyway?");
// Answers true, which lets the page close without the unsaved changes.
inline const QString kLeaveAnyway = QStringLiteral("Leave");
// Answers false, which keeps the page open with its rows.
inline const QString kStay = QStringLiteral("Stay");
// A Save Row or Edit whose store found a newer version of the purchase, stored elsewhere.
inline const QString kChangedElsewhere =
    QStringLiteral("This purchase was changed elsewhere; the sheet now shows the stored rows.");

// The payment rows.
inline const QString kAmount = QStringLiteral("Amount");
inline const QString kSelectBank = QStringLiteral("Select Bank");
inline const QString kChequeNo = QStringLiteral("Cheque No. (optional)");
inline const QString kCash = QStringLiteral("Cash");
inline const QString kBank = QStringLiteral("Bank");
inline const QString kCheque = QStringLiteral("Cheque");
inline const QString kStorePaymentTip = QStringLiteral("Store payment");
inline const QString kUnlockPaymentTip = QStringLiteral("Edit payment");
inline const QString kDeletePaymentTip = QStringLiteral("Delete payment");
// Has no space at the end, so a number joins the sign directly, as in "Payment #2".
inline const QString kPaymentPrefix = QStringLiteral("Payment #");

}  // namespace PurchaseTexts
