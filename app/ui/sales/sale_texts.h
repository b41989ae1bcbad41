/*
 * Holds the wording for customers, sales and payments as namespace-level constants, plus three
 * functions that build a text around a number. The constants are inline, so the source files that
 * include this header share one object for each instead of making their own copies. Some texts are
 * whole sentences or labels, while others are fragments with a blank, a colon or a number sign at
 * the edge, meant to be joined to a value. Those blanks are part of the wording and must survive
 * an edit. A few constants are copied from CustomerDialogTexts, which ties their wording to it.
 */
#pragma once

// The sale page's own words, as the user sees them.

#include "ui/kit/customer_dialog_texts.h"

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
// The closing blank belongs to the text: a number appended directly reads "Phone: 555", with no
// separator to add at the point of use.
inline const QString kPhonePrefix = QStringLiteral("Phone: ");
inline const QString kNoPhone = QStringLiteral("No phone");
inline const QString kBalancePrefix = QStringLiteral("Balance: ");
inline const QString kNoPendingBalance = QStringLiteral("No pending balance");
// Ends in a blank so that a name can follow, as in "No sales yet for Ann".
inline const QString kNoSalesYetFor = QStringLiteral("No sales yet for ");

// Copied from the customer dialog's texts, so a change of wording there arrives here too. The copy
// is made during static initialisation, so code that runs in another static object's initialiser
// must not count on it being filled yet.
inline const QString kCustomerName = CustomerDialogTexts::kCustomerName;
inline const QString kPhoneNumber = CustomerDialogTexts::kPhoneNumber;
inline const QString kPhone = CustomerDialogTexts::kPhone;
inline const QString kAgentField = CustomerDialogTexts::kAgentField;
// The dash is not ASCII, so this file has to be saved and compiled as UTF-8 for it to come out
// right.
inline const QString kAgentOptional = QStringLiteral("Optional — links this customer to an agent");
inline const QString kAgentLeaveEmpty = QStringLiteral("Leave empty for none");
inline const QString kEnterCustomerName = QStringLiteral("Please enter customer name");
inline const QString kCustomerAlreadyExists = QStringLiteral("Customer already exists");
inline const QString kCustomerAdded = QStringLiteral("Customer added");
inline const QString kEditCustomer = QStringLiteral("Edit Customer");
inline const QString kDeleteCustomer = QStringLiteral("Delete Customer");
inline const QString kCancel = CustomerDialogTexts::kCancel;
inline const QString kSave = CustomerDialogTexts::kSave;
inline const QString kDelete = QStringLiteral("Delete");
inline const QString kDeletionSentForApproval = QStringLiteral("Deletion sent for approval");

// The sale form and its cards.
inline const QString kSaleForm = QStringLiteral("Sale Form");
inline const QString kCustomer = QStringLiteral("Customer");
inline const QString kAgentPrefix = QStringLiteral("Agent: ");
// The bare word, unlike kBalancePrefix, which carries a colon and a blank for an amount to follow.
inline const QString kBalance = QStringLiteral("Balance");
inline const QString kNoPending = QStringLiteral("No pending");
inline const QString kAddSale = QStringLiteral("Add Sale");
// The button's name is written out inside the sentence, not taken from kAddSale, so renaming the
// button means changing both.
inline const QString kNoSalesYet = QStringLiteral("No sales yet. Tap \"Add Sale\" to start.");
inline const QString kTotalAmount = QStringLiteral("Total Amount");
inline const QString kSaveOrDeleteUnsaved = QStringLiteral("Please save or delete unsaved sales");
inline const QString kPayment = QStringLiteral("Payment");
// The number is written in plain decimal digits directly after the sign: 2 gives "Payment #2".
inline QString paymentTitle(int number) { return QStringLiteral("Payment #") + QString::number(number); }
inline const QString kAddPayment = QStringLiteral("Add Payment");
inline const QString kNoPendingPayment = QStringLiteral("There is no pending payment.");
inline const QString kAmount = QStringLiteral("Amount");
inline const QString kBank = QStringLiteral("Bank");
inline const QString kCheque = QStringLiteral("Cheque");
inline const QString kSelectBank = QStringLiteral("Select Bank");
inline const QString kChequeNoOptional = QStringLiteral("Cheque No. (optional)");
inline const QString kPaymentDate = QStringLiteral("Payment date");
inline const QString kPaymentTime = QStringLiteral("Payment time");
inline const QString kEditPaymentTip = QStringLiteral("Edit payment");
inline const QString kDeletePaymentTip = QStringLiteral("Delete payment");
// No blank after the sign, so 12 appended gives "Sale #12". The two question functions at the end
// spell out the same "Sale #" themselves, so a new wording has to be made in all three places.
inline const QString kSalePrefix = QStringLiteral("Sale #");
inline const QString kItem = QStringLiteral("Item");
inline const QString kCategory = QStringLiteral("Category");
inline const QString kQty = QStringLiteral("Qty");
inline const QString kRate = QStringLiteral("Rate");
inline const QString kTaxPrefix = QStringLiteral("Tax ");
inline const QString kTotal = QStringLiteral("Total");
// Differs from kTotal by the closing blank alone: this one is for a value to follow, the other
// stands by itself.
inline const QString kTotalPrefix = QStringLiteral("Total ");
inline const QString kCash = QStringLiteral("Cash");
inline const QString kCredit = QStringLiteral("Credit");
inline const QString kSavedMark = QStringLiteral("(saved)");
// The blank comes first because the count goes in front: "3" joined to this reads "3 more".
inline const QString kMoreSuffix = QStringLiteral(" more");
inline const QString kAddProduct = QStringLiteral("Add product");
inline const QString kDeleteProduct = QStringLiteral("Delete product");
inline const QString kDeleteSaleTip = QStringLiteral("Delete sale");
inline const QString kSaveSale = QStringLiteral("Save Sale");
inline const QString kEdit = QStringLiteral("Edit");
inline const QString kAddValidProduct = QStringLiteral("Please add at least one valid product");
inline const QString kOnlyOwnSales =
    QStringLiteral("You can only delete sales you created. Ask an admin to remove this one.");
inline const QString kRequestDeletion = QStringLiteral("Request Deletion");
inline const QString kDeleteSale = QStringLiteral("Delete Sale");
inline const QString kRequest = QStringLiteral("Request");
inline const QString kConfirmEdit = QStringLiteral("Confirm edit");
inline const QString kConfirmDeletion = QStringLiteral("Confirm deletion");
inline const QString kRestoreSale = QStringLiteral("Restore sale");
inline const QString kRevertEdit = QStringLiteral("Revert edit");
inline const QString kPendingEdit = QStringLiteral("Pending edit");
inline const QString kPendingDelete = QStringLiteral("Pending delete");
inline const QString kExpand = QStringLiteral("Expand");
inline const QString kCollapse = QStringLiteral("Collapse");
inline const QString kSaleDate = QStringLiteral("Sale date");
inline const QString kSaleTime = QStringLiteral("Sale time");

// "Request deletion of Sale #12? …" and "Delete Sale #12?".
inline QString requestDeletionQuestion(qint64 receiptNo) {
  // The two literals are joined at compile time into one, and arg() then replaces %1. A plain %1
  // brings no digit grouping, so receipt 1234 reads "#1234". The wording tells the user that the
  // stock comes back with the request, not with the approval, so it must follow that step if it
  // moves.
  return QStringLiteral("Request deletion of Sale #%1? An admin must approve before it is removed. The stock returns "
                        "to inventory now.")
      .arg(receiptNo);
}
// Takes a 64-bit number like the question above, so a large receipt number is not cut short.
inline QString deleteSaleQuestion(qint64 receiptNo) { return QStringLiteral("Delete Sale #%1?").arg(receiptNo); }

}  // namespace SaleTexts
