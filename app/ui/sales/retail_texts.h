/*
 * Keeps the wording in one place as constants, inline so that the sources including this header
 * share one object for each text. Most are whole phrases shown as they stand, while a few are
 * openings to be joined with a value.
 */
#pragma once

// The words of the Retail tab and of quick sell, as the user sees them.

#include <QString>

namespace RetailTexts {

// Quick sell.
inline const QString kSalesLines = QStringLiteral("Sales Lines");
inline const QString kQuickSell = QStringLiteral("Quick Sell");
inline const QString kSearchProducts = QStringLiteral("Search products");
// The trailing space belongs to the text, as in the two prefixes below: a name appended directly
// gives "Sold 1 × Tea".
inline const QString kSoldOnePrefix = QStringLiteral("Sold 1 × ");
inline const QString kUndidSalePrefix = QStringLiteral("Undid sale of ");
inline const QString kCouldNotUndoPrefix = QStringLiteral("Could not undo: ");
inline const QString kDeletionSentForApproval = QStringLiteral("Deletion sent for approval");
inline const QString kUnsavedTitle = QStringLiteral("Unsaved sales");
// The two literals join into one string, and the space before the closing quote of neither is
// needed because the first part holds the whole text.
inline const QString kUnsavedQuestion =
    QStringLiteral("Some sales have changes that are not saved. Switching to Quick Sell discards them.");
inline const QString kKeepEditing = QStringLiteral("Keep Editing");
inline const QString kDiscardAndSwitch = QStringLiteral("Discard and Switch");

// The Retail tab.
inline const QString kRetailCustomers = QStringLiteral("Retail Customers");
inline const QString kMultiRow = QStringLiteral("Multi-row");
inline const QString kAddRetailRow = QStringLiteral("Add Retail Row");
inline const QString kName = QStringLiteral("Name");
inline const QString kNumber = QStringLiteral("Number");
inline const QString kNoRetailCustomersFound = QStringLiteral("No retail customers found");
// retailPhoneLine returns this when it is given no customer, in the place where a phone would
// stand.
inline const QString kDefaultRetailRow = QStringLiteral("Default retail row");
// Stands in for the phone line in agentPhoneLine when the agent's phone is empty.
inline const QString kAgent = QStringLiteral("Agent");
inline const QString kEditRetailRow = QStringLiteral("Edit retail row");
inline const QString kDeleteRetailRow = QStringLiteral("Delete retail row");
inline const QString kEditAgentRow = QStringLiteral("Edit agent row");
inline const QString kDeleteAgentRow = QStringLiteral("Delete agent row");
inline const QString kShowCustomers = QStringLiteral("Show customers");
inline const QString kHideCustomers = QStringLiteral("Hide customers");
inline const QString kOpenSales = QStringLiteral("Open sales");

}  // namespace RetailTexts
