/*
 * Edits one payment row of the purchase sheet in a card that can be bound to different rows. The
 * host finds the row for an id and carries out storing, deleting and choosing a bank; the card
 * changes only the row's text and method, through edit(), and reports each change to the host.
 * bind() fills the fields and showRow() derives everything else from the row, with binding_ set so
 * that filling is not mistaken for editing.
 */
#include "ui/purchases/purchase_payment_card.h"

#include "base/formatting.h"
#include "base/number_text.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/field_keys.h"
#include "ui/kit/icons.h"
#include "ui/kit/number_field.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/purchases/purchase_texts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

namespace {

using namespace theme_metrics;

}  // namespace

PurchasePaymentCard::PurchasePaymentCard(PurchasePaymentHost& host, QWidget* parent)
    : EditorCard(parent), host_(host), check_(new QToolButton(this)), parts_(this, nullptr, check_) {
  setObjectName(QStringLiteral("purchasePaymentCard"));
  check_->setObjectName(QStringLiteral("paymentCheck"));
  setButtonRole(check_, ButtonRole::cardIcon);
  NumberField* amount = parts_.amount();
  selectTextOnEntry(amount);

  // textEdited comes only from the user's typing, not from setText(), so filling the field in
  // bind() does not write back to the row.
  connect(amount, &QLineEdit::textEdited, this, [this](const QString& text) {
    edit([text](PaymentRow& row) { row.amountText = text; });
  });
  connect(parts_.cheque(), &QLineEdit::textEdited, this, [this](const QString& text) {
    edit([text](PaymentRow& row) { row.chequeText = text; });
  });
  connect(parts_.method(), &QComboBox::activated, this, [this](int index) {
    if (binding_ || !row_) return;
    // An index outside the known methods falls back to cash.
    const QString method = PaymentCardParts::kMethodKinds.value(index, QStringLiteral("cash"));
    edit([method](PaymentRow& row) { PaymentRowRules::chooseMethod(row, method); });
    // clear() does not emit textEdited, so the field is emptied without passing through edit().
    if (method == QStringLiteral("cash")) parts_.cheque()->clear();
    showRow();
    if (PaymentRowRules::asksForBank(method)) host_.pickPaymentBank(row_);
  });
  connect(parts_.bank(), &QPushButton::clicked, this, [this] {
    if (row_) host_.pickPaymentBank(row_);
  });
  connect(check_, &QToolButton::clicked, this, [this] {
    if (row_) host_.togglePaymentSaved(row_);
  });
  // Enter in the amount stores the payment, as its check mark does.
  connect(amount, &QLineEdit::returnPressed, this, [this] {
    // The check mark toggles, so without the isSaved test Enter on a stored payment would unlock
    // it.
    if (row_ && !row_->row.isSaved && check_->isVisibleTo(this)) check_->click();
  });
  connect(parts_.remove(), &QToolButton::clicked, this, [this] {
    if (row_) host_.deletePaymentRow(row_);
  });
}

void PurchasePaymentCard::bind(const QModelIndex& index) {
  row_ = host_.paymentRowOf(index.data(RecordListModel::IdRole).toString());
  if (!row_) return;
  binding_ = true;
  // Text is set only when it differs, because setText() moves the cursor to the end and would
  // disturb someone typing.
  if (parts_.amount()->text() != row_->row.amountText) parts_.amount()->setText(row_->row.amountText);
  if (parts_.cheque()->text() != row_->row.chequeText) parts_.cheque()->setText(row_->row.chequeText);
  parts_.showMethod(row_->row.method);
  showRow();
  binding_ = false;
}

bool PurchasePaymentCard::hasUnsavedInput() const { return row_ && !row_->row.isSaved; }

// Needs a bound row: it reads row_ without a check, so callers test it first.
void PurchasePaymentCard::showRow() {
  const PaymentRow& row = row_->row;
  const bool changeable = host_.paymentsChangeable();
  const bool locked = !changeable || row.isSaved;
  parts_.showStored(locked);
  parts_.showTitle(PurchaseTexts::kPaymentPrefix + QString::number(row.receiptNo));
  parts_.showDate(formatDateTime(row.date), PaymentRowRules::methodLabel(row));
  // Text that cannot be read as a number is shown as 0.00.
  parts_.showAmount(numberTextFixed2(parseTypedNumber(row.amountText).value_or(0)));
  parts_.setOpen(changeable);
  // The mark stays pressable while a store runs (the sheet ignores a second press): it shows
  // the payment stored at once rather than greying out.
  const bool shownSaved = row.isSaved || row_->storing;
  check_->setVisible(changeable);
  check_->setIcon(shownSaved ? Icons::icon(QStringLiteral("check_circle"), theme_colors::kGreen700, 24)
                             : Icons::icon(QStringLiteral("check_circle"), theme_colors::kGrey, 24));
  check_->setToolTip(shownSaved ? PurchaseTexts::kUnlockPaymentTip : PurchaseTexts::kStorePaymentTip);
  check_->setAccessibleName(check_->toolTip());
  parts_.remove()->setVisible(changeable && host_.paymentsDeletable());
  parts_.remove()->setEnabled(!row_->busy);
  const bool asksBank = !locked && PaymentRowRules::asksForBank(row.method);
  parts_.showBank(asksBank, row.bankName, row.method == QStringLiteral("cheque"));
  // The list measures the card again when a line came or went.
  const int shape = int(locked) | int(asksBank) << 1;
  // An open row gives 0, a locked one 1 and an open one asking for a bank 2; 3 cannot occur
  // because asksBank needs an unlocked row. An unchanged shape returns here and spares the list a
  // new measurement.
  if (shape == shape_) return;
  shape_ = shape;
  updateGeometry();
  emit heightChanged();
}

void PurchasePaymentCard::edit(const std::function<void(PaymentRow&)>& change) {
  // A stored row must be unlocked before its text or method can change. The host is told after the
  // change, so it sees the new values.
  if (binding_ || !row_ || row_->row.isSaved || !host_.paymentsChangeable()) return;
  change(row_->row);
  host_.paymentEdited(row_);
}

void PurchasePaymentCard::paintEvent(QPaintEvent*) { paintSurface(); }
