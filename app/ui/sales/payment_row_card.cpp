/*
 * Edits one payment in place. What the user changes goes straight into the row holder shared with
 * the host, and saving, deleting and picking a bank are passed to the host with that holder. bind
 * fills the typed fields only when a different holder arrives, while refresh brings the method,
 * bank, buttons and title up to date without touching typed text. Handlers check row_ first, since
 * a card may have no row.
 */
#include "ui/sales/payment_row_card.h"

#include "ui/kit/button_roles.h"
#include "ui/kit/date_time_fields.h"
#include "ui/kit/field_keys.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/number_field.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/theme_metrics.h"
#include "ui/sales/sale_texts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using namespace theme_metrics;

}  // namespace

// parts_ takes dateBox_ and save_, so both must stay declared before it in the class: members are
// initialised in declaration order.
PaymentRowCard::PaymentRowCard(PaymentRowHost& host, QWidget* parent)
    : EditorCard(parent), host_(host), dateBox_(new QWidget(this)), dateField_(new DateField(dateBox_)),
      timeField_(new TimeField(dateBox_)),
      save_(new QPushButton(Icons::icon(QStringLiteral("save"), Qt::white, 18), SaleTexts::kSave, this)),
      parts_(this, dateBox_, save_) {
  setObjectName(QStringLiteral("paymentRowCard"));
  auto* dateRow = new QHBoxLayout(dateBox_);
  dateRow->setContentsMargins(0, 0, 0, 0);
  dateRow->setSpacing(kSpaceMedium);
  dateField_->setAccessibleName(SaleTexts::kPaymentDate);
  timeField_->setAccessibleName(SaleTexts::kPaymentTime);
  dateRow->addWidget(dateField_);
  dateRow->addWidget(timeField_);
  save_->setObjectName(QStringLiteral("savePayment"));
  setButtonRole(save_, ButtonRole::paymentSave);
  pressOnEnter(save_);

  NumberField* amount = parts_.amount();
  selectTextOnEntry(amount);
  // Going through click() means Enter does nothing while the Save button is disabled, as it is for
  // a busy row.
  enterMovesThrough({dateField_, timeField_, amount}, [this] { save_->click(); });
  connect(dateField_, &QDateEdit::dateChanged, this, [this] { dateEdited(); });
  connect(timeField_, &QTimeEdit::timeChanged, this, [this] { dateEdited(); });
  // textEdited fires for the user's typing but not for setText, so filling the field in bind is
  // not written back to the row.
  connect(amount, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (row_) row_->row.amountText = text;
  });
  connect(parts_.cheque(), &QLineEdit::textEdited, this, [this](const QString& text) {
    if (row_) row_->row.chequeText = text;
  });
  // activated fires only for a user's choice, so refresh can set the box without coming back here.
  // It also fires when the same entry is picked again.
  connect(parts_.method(), &QComboBox::activated, this, [this](int index) { chooseMethod(index); });
  connect(parts_.bank(), &QPushButton::clicked, this, [this] {
    if (row_) host_.pickPaymentBank(row_);
  });
  connect(save_, &QPushButton::clicked, this, [this] {
    if (row_) host_.savePaymentRow(row_);
  });
  connect(parts_.remove(), &QToolButton::clicked, this, [this] {
    if (row_) host_.deletePaymentRow(row_);
  });
}

void PaymentRowCard::bind(const QModelIndex& index) {
  entryId_ = index.data(RecordListModel::IdRole).toString();
  const CustomerPaymentRowPtr row = host_.paymentRowOf(entryId_);
  // Holders are compared by identity. Refilling the fields for the same holder would disturb the
  // text and cursor of someone typing.
  const bool fresh = row != row_;
  row_ = row;
  if (!row_) return;
  if (fresh) {
    // dateEdited reads both fields. Unblocked, setting the date first would store the new date
    // with the previous row's time.
    const QSignalBlocker quietDate(dateField_);
    const QSignalBlocker quietTime(timeField_);
    const QDate today = QDate::currentDate();
    // The bounds widen to hold an older payment's own date.
    dateField_->setBounds(QDate(today.year() - 1, 1, 1), QDate(today.year() + 1, 1, 1));
    // Shown in local time because dateEdited reads the fields back as local time.
    const QDateTime local = row_->row.date.toLocal().toQDateTime();
    dateField_->setValue(local.date());
    timeField_->setValue(local.time());
    parts_.amount()->setText(row_->row.amountText);
    parts_.cheque()->setText(row_->row.chequeText);
  }
  refresh();
}

// Once the host has dropped the row or holds another one under this id, the card no longer counts
// as input, though it still keeps its pointer.
bool PaymentRowCard::hasUnsavedInput() const { return row_ && host_.paymentRowOf(entryId_) == row_; }

void PaymentRowCard::refresh() {
  if (!row_) return;
  const PaymentRow& row = row_->row;
  parts_.showTitle(SaleTexts::paymentTitle(host_.paymentNumberOf(entryId_)));
  parts_.showMethod(row.method);
  parts_.showBank(PaymentRowRules::asksForBank(row.method), row.bankName, row.method == QStringLiteral("cheque"));
  // Missing rights hide the two buttons, while a running save or delete only disables them, so the
  // layout stays put meanwhile.
  parts_.setOpen(host_.paymentsChangeable() && !row_->busy);
  save_->setVisible(host_.paymentsChangeable());
  parts_.remove()->setVisible(host_.paymentsChangeable());
  save_->setEnabled(!row_->busy);
  parts_.remove()->setEnabled(!row_->busy);
  emit heightChanged();
}

void PaymentRowCard::chooseMethod(int index) {
  // The index can be -1 for no choice, and the rights are asked again at the moment of choosing.
  if (!row_ || index < 0 || index >= PaymentCardParts::kMethodKinds.size() || !host_.paymentsChangeable()) return;
  const QString method = PaymentCardParts::kMethodKinds[index];
  PaymentRowRules::chooseMethod(row_->row, method);
  if (method == QStringLiteral("cash")) parts_.cheque()->clear();
  refresh();
  // The bank list opens last, when the card already shows the new method.
  if (PaymentRowRules::asksForBank(method)) host_.pickPaymentBank(row_);
}

void PaymentRowCard::dateEdited() {
  // Either field rebuilds the whole moment from both, so changing only the date also drops the
  // seconds: 14:35:20 becomes 14:35:00.
  if (!row_) return;
  // The fields show minutes: a chosen time starts at second 0, local time.
  row_->row.date = DateTime::fromQDateTime(
      QDateTime(dateField_->value(), QTime(timeField_->value().hour(), timeField_->value().minute())));
}

void PaymentRowCard::paintEvent(QPaintEvent*) { paintSurface(); }
