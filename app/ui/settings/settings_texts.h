/*
 * Holds the wording of the settings page and its cards, apart from the texts that the reset and
 * app lock cards keep in headers of their own.
 */
#pragma once

// Every word of the settings page.

#include <QString>

namespace SettingsTexts {
inline const QString kTitle = QStringLiteral("Settings");

inline const QString kAppNameTitle = QStringLiteral("App Name");
inline const QString kAppNameField = QStringLiteral("Business / App Name");
inline const QString kEditName = QStringLiteral("Edit name");
// ResetTexts has its own kCancel; the namespaces keep them apart, and changing one leaves the
// other as it is.
inline const QString kCancel = QStringLiteral("Cancel");
inline const QString kSave = QStringLiteral("Save");

inline const QString kTaxTitle = QStringLiteral("Tax System");
inline const QString kTaxSwitch = QStringLiteral("Enable Tax in Sale");
// On top means that 18 percent on a total of 100 makes 118, not that 100 already contains the tax.
inline const QString kTaxSwitchLine = QStringLiteral("Tax will be added on top of sale total");
inline const QString kTaxPercentage = QStringLiteral("Tax Percentage (%)");
// Only a placeholder in the empty field, never a default value. The percent sign is in the label,
// so the example is a bare number.
inline const QString kTaxPercentageHint = QStringLiteral("e.g. 18");
inline const QString kTaxRegistration = QStringLiteral("Tax Registration Number (Optional)");
inline const QString kTaxRegistrationHint = QStringLiteral("e.g. GSTIN");

inline const QString kSalesTitle = QStringLiteral("Sales Independence");
inline const QString kIndependentSales = QStringLiteral("Independent Sales \u2014 Sell without purchase");
// By this rule an item outside the inventory sold for 100 counts 100 as profit, while one in the
// inventory that cost 60 counts 40. Keep the text in step with the profit calculation.
inline const QString kIndependentSalesLine =
    QStringLiteral("Allow selling any item even if it isn't in inventory; profit counts the full sale for those "
                   "items. Items that are in inventory still deduct stock and use their cost.");
inline const QString kSalesAgents = QStringLiteral("Sales Agents \u2014 Track who brought each customer");
inline const QString kSalesAgentsLine =
    QStringLiteral("Add an \"Agent\" field when creating a wholesale customer. Customers an agent brings are grouped "
                   "under that agent in the retail multi-row list, and the agent shows in the customer khata (never "
                   "on receipts).");
// Ends in a colon and a space because the sales options card appends the refusal's message
// directly.
inline const QString kFailedToSave = QStringLiteral("Failed to save: ");

inline const QString kAccessTitle = QStringLiteral("Access Control");
inline const QString kAccessLine = QStringLiteral("Manage user roles and permissions for your team.");
inline const QString kAccessButton = QStringLiteral("Manage Access Control");

inline const QString kCredit = QStringLiteral("Merovane \u00b7 bookkeeping for your shop");
}  // namespace SettingsTexts
