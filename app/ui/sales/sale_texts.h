#pragma once

// The sale page's own words, as the user sees them.

#include <QString>

namespace SaleTexts {

inline const QString kSelectCustomer = QStringLiteral("Select Customer");
inline const QString kSearch = QStringLiteral("Search");
inline const QString kWholesale = QStringLiteral("Wholesale");
inline const QString kRetail = QStringLiteral("Retail");
inline const QString kRetailSale = QStringLiteral("Retail Sale");
inline const QString kAddCustomer = QStringLiteral("Add Customer");
inline const QString kNoCustomersYet = QStringLiteral("No customers yet.");
inline const QString kTapToAddCustomer = QStringLiteral("Tap + button to add a customer.");
inline const QString kNoCustomersFound = QStringLiteral("No customers found");
inline const QString kEditCustomerTip = QStringLiteral("Edit customer");
inline const QString kDeleteCustomerTip = QStringLiteral("Delete customer");
inline const QString kOpenSalesTip = QStringLiteral("Open sales");
inline const QString kPhonePrefix = QStringLiteral("Phone: ");
inline const QString kNoPhone = QStringLiteral("No phone");
inline const QString kBalancePrefix = QStringLiteral("Balance: ");
inline const QString kNoPendingBalance = QStringLiteral("No pending balance");
inline const QString kNoSalesYetFor = QStringLiteral("No sales yet for ");

inline const QString kCustomerName = QStringLiteral("Customer Name");
inline const QString kPhoneNumber = QStringLiteral("Phone Number");
inline const QString kPhone = QStringLiteral("Phone");
inline const QString kAgentField = QStringLiteral("Agent (who brought this customer)");
inline const QString kAgentOptional = QStringLiteral("Optional — links this customer to an agent");
inline const QString kAgentLeaveEmpty = QStringLiteral("Leave empty for none");
inline const QString kEnterCustomerName = QStringLiteral("Please enter customer name");
inline const QString kCustomerAlreadyExists = QStringLiteral("Customer already exists");
inline const QString kCustomerAdded = QStringLiteral("Customer added");
inline const QString kEditCustomer = QStringLiteral("Edit Customer");
inline const QString kDeleteCustomer = QStringLiteral("Delete Customer");
inline const QString kCancel = QStringLiteral("Cancel");
inline const QString kSave = QStringLiteral("Save");
inline const QString kDelete = QStringLiteral("Delete");
inline const QString kDeletionSentForApproval = QStringLiteral("Deletion sent for approval");
inline const QString kRetailBodyComing = QStringLiteral("Walk-in sales are written here.");

}  // namespace SaleTexts
