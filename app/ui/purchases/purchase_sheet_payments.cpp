// The payment rows of the purchase sheet. A tick stores the row under its own payment id (an edit
// replaces the stored payment, never adds a second one); unticking only unlocks the row for
// editing; the mark changes once the store went through; one store or delete per row at a time;
// a refusal is shown and leaves the row as it was.

#include "access/permission_keys.h"
#include "access/permission_service.h"
#include "async/spawn.h"
#include "base/ids.h"
#include "records/customer_payment.h"
#include "state/app_state.h"
#include "ui/kit/bank_picker_dialog.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/editor_card_list.h"
#include "flows/error_texts.h"
#include "ui/purchases/purchase_sheet_page.h"
#include "ui/purchases/purchase_texts.h"

#include <QPointer>
#include <algorithm>

void PurchaseSheetPage::loadPayments() {
  QList<Payment> found;
  for (const Payment* payment : s_.state.purchasesView.paymentsOfParty(purchase().partyId))
    if (!payment->deleted) found.append(*payment);
  std::stable_sort(found.begin(), found.end(), [](const Payment& a, const Payment& b) { return a.date > b.date; });
  for (const Payment& payment : found)
    payments_.append(std::make_shared<SheetPayment>(
        SheetPayment{.row = PartyPaymentRules::rowOf(payment), .localIndex = nextPaymentIndex_++}));
}

bool PurchaseSheetPage::paymentsChangeable() const { return s_.permissions.hasPermission(PermissionKeys::kPaymentsCreate); }

bool PurchaseSheetPage::paymentsDeletable() const { return s_.permissions.hasPermission(PermissionKeys::kPaymentsDelete); }

SheetPaymentPtr PurchaseSheetPage::paymentRowOf(const QString& entryId) const { return paymentsById_.value(entryId); }

void PurchaseSheetPage::paymentEdited(const SheetPaymentPtr& row) { Q_UNUSED(row); }

void PurchaseSheetPage::tryAddPaymentRow() {
  if (!paymentsChangeable() || purchase().partyId.trimmed().isEmpty()) return;
  if (const std::optional<QString> refusal =
          PartyPaymentRules::addRefusal(s_.state.partyBalanceBook.partyBalance(purchase().partyId))) {
    showMessage(*refusal);
    return;
  }
  PaymentRow row{.date = DateTime::now(), .receiptNo = s_.state.partyPayments.nextPaymentNumber()};
  payments_.prepend(std::make_shared<SheetPayment>(SheetPayment{.row = row, .localIndex = nextPaymentIndex_++}));
  rebuild();
  list_->scrollToRecord(paymentEntryId(*payments_.first()));
}

void PurchaseSheetPage::togglePaymentSaved(const SheetPaymentPtr& row) { spawn(togglePaymentSaved(paymentEntryId(*row))); }

void PurchaseSheetPage::deletePaymentRow(const SheetPaymentPtr& row) { spawn(deletePaymentRow(paymentEntryId(*row))); }

void PurchaseSheetPage::pickPaymentBank(const SheetPaymentPtr& row) { spawn(pickBankFlow(row)); }

Task<> PurchaseSheetPage::togglePaymentSaved(QString entryId) {
  const SheetPaymentPtr row = paymentRowOf(entryId);
  if (!paymentsChangeable() || !row || row->busy) co_return;
  if (row->row.isSaved) {
    // Unticking unlocks the row; the stored payment stays until the row is ticked or deleted.
    row->row.isSaved = false;
    rebuild();
    co_return;
  }
  co_await storePayment(row);
}

Task<> PurchaseSheetPage::storePayment(SheetPaymentPtr row) {
  QPointer<PurchaseSheetPage> self(this);
  // An edit of a stored payment replaces it, so only a new payment is capped by the balance.
  const double cap = row->row.paymentId ? 0 : s_.state.partyBalanceBook.partyBalance(purchase().partyId);
  if (const std::optional<QString> refusal = PaymentRowRules::amountRefusal(row->row.amountText, cap)) {
    showMessage(*refusal);
    co_return;
  }
  const QString partyId = purchase().partyId.trimmed();
  Party party;
  if (const Party* held = s_.state.purchasesView.liveParty(partyId)) party = *held;
  party.partyId = partyId;
  const Payment payment = PartyPaymentRules::paymentOf(row->row, party, newId());
  row->busy = true;
  row->storing = true;
  rebuild();
  std::optional<QString> failure;
  try {
    co_await s_.state.partyPayments.addPayment(payment);
  } catch (const std::exception& error) {
    failure = userErrorText(error, ErrorForm::messageOnly);
  }
  if (!self) co_return;
  row->busy = false;
  row->storing = false;
  if (!failure) {
    row->row.isSaved = true;
    row->row.paymentId = payment.paymentId;
  }
  rebuild();
  if (failure) showMessage(*failure);
}

Task<> PurchaseSheetPage::deletePaymentRow(QString entryId) {
  const SheetPaymentPtr row = paymentRowOf(entryId);
  if (!paymentsChangeable() || !row || row->busy) co_return;
  co_await removePayment(row);
}

Task<> PurchaseSheetPage::removePayment(SheetPaymentPtr row) {
  QPointer<PurchaseSheetPage> self(this);
  if (const QString id = row->row.paymentId.value_or(QString()).trimmed(); !id.isEmpty()) {
    row->busy = true;
    rebuild();
    std::optional<QString> failure;
    try {
      co_await s_.state.partyPayments.deletePaymentById(id);
    } catch (const std::exception& error) {
      failure = userErrorText(error, ErrorForm::messageOnly);
    }
    if (!self) co_return;
    row->busy = false;
    if (failure) {
      rebuild();
      showMessage(*failure);
      co_return;
    }
  }
  payments_.removeAll(row);
  rebuild();
  co_await autosave();
}

Task<> PurchaseSheetPage::pickBankFlow(SheetPaymentPtr row) {
  QPointer<PurchaseSheetPage> self(this);
  if (!paymentsChangeable() || row->row.isSaved) co_return;
  QPointer<BankPickerDialog> picker =
      new BankPickerDialog(PurchaseTexts::kSelectBank, bankNames(), row->row.bankName.value_or(QString()), this);
  const int code = co_await s_.dialogs.show(picker.data());
  if (!self || !picker) co_return;
  const QString chosen = picker->chosen();
  picker->deleteLater();
  // Closed without a pick: the row keeps its bank.
  if (code != QDialog::Accepted || chosen.isEmpty()) co_return;
  row->row.bankName = chosen;
  if (PurchasePaymentCard* card = paymentCardOf(row)) card->bind(model_->index(model_->rowOf(paymentEntryId(*row)), 0));
}
