// The sale form's payment rows: adding, editing, saving and deleting a customer's separate
// payments, and picking a payment's bank.

#include "access/auth_service.h"
#include "access/permission_keys.h"
#include "access/permission_service.h"
#include "async/spawn.h"
#include "state/app_state.h"
#include "ui/kit/bank_picker_dialog.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/editor_card_list.h"
#include "ui/kit/number_field.h"
#include "ui/kit/run_busy.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/sales/sale_form_page.h"
#include "ui/sales/sale_row_painter.h"
#include "ui/sales/sale_texts.h"

#include <QApplication>
#include <QPointer>
#include <algorithm>

bool SaleFormPage::paymentsChangeable() const {
  const PermissionService& rights = s_.permissions;
  return (rights.hasPermission(PermissionKeys::kSalesCreate) || rights.hasPermission(PermissionKeys::kSalesUpdate)) &&
         rights.hasPermission(PermissionKeys::kCustomerPaymentsCreate);
}

CustomerPaymentRowPtr SaleFormPage::paymentRowOf(const QString& entryId) const {
  const int row = entryRowOf(entryId);
  return row >= 0 ? entries_[row].paymentRow : nullptr;
}

int SaleFormPage::paymentNumberOf(const QString& entryId) const {
  const int row = entryRowOf(entryId);
  return row >= 0 ? entries_[row].paymentNumber : 0;
}

PaymentRowCard* SaleFormPage::paymentCardOf(const QString& paymentId) const {
  return qobject_cast<PaymentRowCard*>(list_->cardOf(QStringLiteral("payment:") + paymentId));
}

void SaleFormPage::refreshPaymentCard(const CustomerPaymentRowPtr& row) {
  if (PaymentRowCard* card = paymentCardOf(row->base.paymentId))
    card->bind(model_->index(entryRowOf(QStringLiteral("payment:") + row->base.paymentId), 0));
}

void SaleFormPage::addPaymentRow() {
  if (!paymentsChangeable()) return;
  if (s_.state.customerPaymentOperations.computeCustomerBalance(scope_) <= 0) {
    s_.snackBars.showMessage(SaleTexts::kNoPendingPayment);
    return;
  }
  const CustomerPaymentRowPtr row = CustomerPaymentRules::newRow(DateTime::now());
  paymentRows_.prepend(row);
  rebuild();
  list_->scrollToRecord(QStringLiteral("payment:") + row->base.paymentId);
  if (PaymentRowCard* card = paymentCardOf(row->base.paymentId)) card->amountField()->setFocus(Qt::OtherFocusReason);
}

void SaleFormPage::actOnPayment(const QString& paymentId, const QString& action) {
  if (!paymentsChangeable()) return;
  const auto stored = std::find_if(payments_.cbegin(), payments_.cend(),
                                   [&](const CustomerPayment& payment) { return payment.paymentId == paymentId; });
  if (stored == payments_.cend()) return;
  if (action == SaleRowActions::kEditPayment) {
    paymentRows_.prepend(CustomerPaymentRules::editRow(*stored));
    rebuild();
    if (PaymentRowCard* card = paymentCardOf(paymentId)) card->amountField()->setFocus(Qt::OtherFocusReason);
  } else if (action == SaleRowActions::kDeletePayment) {
    spawn(deletePaymentFlow(nullptr, paymentId));
  }
}

void SaleFormPage::savePaymentRow(const CustomerPaymentRowPtr& row) { spawn(savePaymentFlow(row)); }

Task<> SaleFormPage::savePaymentFlow(CustomerPaymentRowPtr row) {
  if (!paymentsChangeable() || row->busy || !paymentRows_.contains(row)) co_return;
  const double balance = s_.state.customerPaymentOperations.computeCustomerBalance(scope_);
  if (const std::optional<QString> refusal = CustomerPaymentRules::saveRefusal(row->row, balance)) {
    s_.snackBars.showMessage(*refusal);
    co_return;
  }
  const CustomerPayment payment = CustomerPaymentRules::paymentOf(*row, customerName_, scope_);
  const PaymentRowCard* card = paymentCardOf(row->base.paymentId);
  const QWidget* focus = QApplication::focusWidget();
  const bool keyboardOnRow = card && focus && card->isAncestorOf(focus);
  QPointer<SaleFormPage> self(this);
  row->busy = true;
  refreshPaymentCard(row);
  Task<> store = s_.state.customerPaymentOperations.addCustomerPayment(payment);
  const bool saved = co_await runBusy(this, &s_.snackBars, std::move(store), RefusalForm::argumentMessage);
  if (!self) co_return;
  row->busy = false;
  if (!saved) {
    // A refusal leaves the row open with what was typed.
    refreshPaymentCard(row);
    co_return;
  }
  paymentRows_.removeAll(row);
  payments_ = scopePaymentsNow();
  rebuild();
  // The row's editors are gone: the keyboard stays on the payment just saved, not on whatever
  // the window falls back to (the title bar's Back, where the next Space would leave the page).
  if (keyboardOnRow) list_->focusRecord(QStringLiteral("payment:") + payment.paymentId);
}

void SaleFormPage::deletePaymentRow(const CustomerPaymentRowPtr& row) {
  // A row never stored deletes nothing; a stored payment opened with Edit is deleted.
  spawn(deletePaymentFlow(row, row->row.paymentId.value_or(QString())));
}

Task<> SaleFormPage::deletePaymentFlow(CustomerPaymentRowPtr row, QString paymentId) {
  if (!paymentsChangeable() || (row && row->busy)) co_return;
  // The row leaves before the store is asked, so it cannot be pressed twice; a refused delete
  // shows the payment again as it is stored.
  if (row) {
    paymentRows_.removeAll(row);
    rebuild();
  }
  if (paymentId.isEmpty()) co_return;
  QPointer<SaleFormPage> self(this);
  Task<> remove = s_.state.customerPaymentOperations.deleteCustomerPayment(paymentId);
  const bool deleted = co_await runBusy(this, &s_.snackBars, std::move(remove), RefusalForm::argumentMessage);
  if (!self) co_return;
  // A staff user's delete is a request: the payment stays until the owner confirms it.
  if (deleted && s_.auth.isQRUser()) s_.snackBars.showMessage(SaleTexts::kDeletionSentForApproval);
  payments_ = scopePaymentsNow();
  rebuild();
}

void SaleFormPage::pickPaymentBank(const CustomerPaymentRowPtr& row) { spawn(pickBankFlow(row)); }

Task<> SaleFormPage::pickBankFlow(CustomerPaymentRowPtr row) {
  if (!paymentsChangeable() || row->busy) co_return;
  QPointer<SaleFormPage> self(this);
  QPointer<BankPickerDialog> picker =
      new BankPickerDialog(SaleTexts::kSelectBank, bankNames(), row->row.bankName.value_or(QString()), this);
  const int result = co_await s_.dialogs.show(picker.data());
  if (!self || !picker) co_return;
  const QString chosen = picker->chosen();
  picker->deleteLater();
  // Closed without a pick: the row keeps its bank.
  if (result != QDialog::Accepted || chosen.isEmpty()) co_return;
  row->row.bankName = chosen;
  refreshPaymentCard(row);
}
