#include "ui/purchases/purchase_payment_card.h"

#include "base/formatting.h"
#include "base/number_text.h"
#include "ui/kit/field_keys.h"
#include "ui/kit/icons.h"
#include "ui/kit/number_field.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/purchases/purchase_texts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using namespace theme_metrics;

const QStringList kMethodValues{QStringLiteral("cash"), QStringLiteral("bank"), QStringLiteral("cheque")};

}  // namespace

PurchasePaymentCard::PurchasePaymentCard(PurchasePaymentHost& host, QWidget* parent)
    : EditorCard(parent), host_(host) {
  setObjectName(QStringLiteral("purchasePaymentCard"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kSpaceLarge, kSpaceMedium, kSpaceLarge, kSpaceMedium);
  layout->setSpacing(kSpaceSmall);
  auto* top = new QHBoxLayout;
  auto* calendar = new QLabel(this);
  calendar->setPixmap(Icons::icon(QStringLiteral("calendar_today"), theme_colors::kMutedText, 16).pixmap(16, 16));
  title_ = new QLabel(this);
  ThemeStyle::text(title_, kTextSmall, kWeightSemiBold, theme_colors::kTeal700);
  date_ = new QLabel(this);
  ThemeStyle::text(date_, kTextSmall, kWeightNormal, theme_colors::kMutedText);
  top->addWidget(calendar);
  top->addWidget(date_);
  top->addStretch(1);
  top->addWidget(title_);
  layout->addLayout(top);

  auto* line = new QHBoxLayout;
  line->setSpacing(kSpaceMedium);
  amountText_ = new QLabel(this);
  amountText_->setObjectName(QStringLiteral("paymentAmountText"));
  ThemeStyle::text(amountText_, kTextBodyLarge, kWeightBold, theme_colors::kGreen800);
  amount_ = new NumberField(NumberField::Kind::amount, this);
  amount_->setObjectName(QStringLiteral("paymentAmount"));
  amount_->setPlaceholderText(PurchaseTexts::kAmount);
  amount_->setAccessibleName(PurchaseTexts::kAmount);
  ThemeStyle::field(amount_, kSpaceMedium);
  selectTextOnEntry(amount_);
  methodText_ = new QLabel(this);
  methodText_->setObjectName(QStringLiteral("paymentMethodText"));
  ThemeStyle::chip(methodText_, {.text = theme_colors::kBodyText, .fill = theme_colors::kAlternateSurface});
  method_ = new QComboBox(this);
  method_->setObjectName(QStringLiteral("paymentMethod"));
  method_->setAccessibleName(QStringLiteral("Method"));
  method_->addItems({PurchaseTexts::kCash, PurchaseTexts::kBank, PurchaseTexts::kCheque});
  check_ = new QToolButton(this);
  check_->setObjectName(QStringLiteral("paymentCheck"));
  ThemeStyle::bareToolButton(check_, theme_colors::kHoverShade, kRadiusMedium, kSpaceSmall);
  delete_ = new QToolButton(this);
  delete_->setObjectName(QStringLiteral("deletePayment"));
  delete_->setIcon(Icons::icon(QStringLiteral("delete"), theme_colors::kRed700, 20));
  delete_->setToolTip(PurchaseTexts::kDeletePaymentTip);
  delete_->setAccessibleName(PurchaseTexts::kDeletePaymentTip);
  ThemeStyle::bareToolButton(delete_, theme_colors::kHoverShade, kRadiusMedium, kSpaceSmall);
  line->addWidget(amountText_);
  line->addWidget(amount_, 2);
  line->addWidget(methodText_);
  line->addWidget(method_, 1);
  line->addStretch(0);
  line->addWidget(check_);
  line->addWidget(delete_);
  layout->addLayout(line);

  auto* bankLine = new QHBoxLayout;
  bank_ = new QPushButton(this);
  bank_->setObjectName(QStringLiteral("paymentBank"));
  cheque_ = new QLineEdit(this);
  cheque_->setObjectName(QStringLiteral("paymentCheque"));
  cheque_->setPlaceholderText(PurchaseTexts::kChequeNo);
  cheque_->setAccessibleName(PurchaseTexts::kChequeNo);
  ThemeStyle::field(cheque_, kSpaceMedium);
  bankLine->addWidget(bank_);
  bankLine->addWidget(cheque_, 1);
  layout->addLayout(bankLine);

  connect(amount_, &QLineEdit::textEdited, this, [this](const QString& text) {
    edit([text](PaymentRow& row) { row.amountText = text; });
  });
  connect(cheque_, &QLineEdit::textEdited, this, [this](const QString& text) {
    edit([text](PaymentRow& row) { row.chequeText = text; });
  });
  connect(method_, &QComboBox::activated, this, [this](int index) {
    if (binding_ || !row_) return;
    const QString method = kMethodValues.value(index, QStringLiteral("cash"));
    edit([method](PaymentRow& row) { PartyPaymentRules::chooseMethod(row, method); });
    showRow();
    if (PartyPaymentRules::asksForBank(method)) host_.pickPaymentBank(row_);
  });
  connect(bank_, &QPushButton::clicked, this, [this] {
    if (row_) host_.pickPaymentBank(row_);
  });
  connect(check_, &QToolButton::clicked, this, [this] {
    if (row_) host_.togglePaymentSaved(row_);
  });
  // Enter in the amount stores the payment, as its check mark does.
  connect(amount_, &QLineEdit::returnPressed, this, [this] {
    if (row_ && !row_->row.isSaved && check_->isVisibleTo(this)) check_->click();
  });
  connect(delete_, &QToolButton::clicked, this, [this] {
    if (row_) host_.deletePaymentRow(row_);
  });
}

void PurchasePaymentCard::bind(const QModelIndex& index) {
  row_ = host_.paymentRowOf(index.data(RecordListModel::IdRole).toString());
  if (!row_) return;
  binding_ = true;
  if (amount_->text() != row_->row.amountText) amount_->setText(row_->row.amountText);
  if (cheque_->text() != row_->row.chequeText) cheque_->setText(row_->row.chequeText);
  method_->setCurrentIndex(std::max<int>(0, int(kMethodValues.indexOf(row_->row.method))));
  showRow();
  binding_ = false;
}

bool PurchasePaymentCard::hasUnsavedInput() const { return row_ && !row_->row.isSaved; }

void PurchasePaymentCard::showRow() {
  const PaymentRow& row = row_->row;
  const bool changeable = host_.paymentsChangeable();
  const bool locked = !changeable || row.isSaved;
  title_->setText(PurchaseTexts::kPaymentPrefix + QString::number(row.receiptNo));
  date_->setText(formatDateTime(row.date));
  amountText_->setVisible(locked);
  amountText_->setText(numberTextFixed2(parseTypedNumber(row.amountText).value_or(0)));
  amount_->setVisible(!locked);
  methodText_->setVisible(locked);
  methodText_->setText(PartyPaymentRules::methodLabel(row));
  method_->setVisible(!locked);
  // The mark stays pressable while a store runs (the sheet ignores a second press): it shows
  // the payment stored at once rather than greying out.
  const bool shownSaved = row.isSaved || row_->storing;
  check_->setVisible(changeable);
  check_->setIcon(shownSaved ? Icons::icon(QStringLiteral("check_circle"), theme_colors::kGreen700, 24)
                             : Icons::icon(QStringLiteral("check_circle"), theme_colors::kGrey, 24));
  check_->setToolTip(shownSaved ? PurchaseTexts::kUnlockPaymentTip : PurchaseTexts::kStorePaymentTip);
  check_->setAccessibleName(check_->toolTip());
  delete_->setVisible(changeable && host_.paymentsDeletable());
  delete_->setEnabled(!row_->busy);
  const bool asksBank = !locked && PartyPaymentRules::asksForBank(row.method);
  bank_->setVisible(asksBank);
  const QString bank = row.bankName.value_or(QString());
  bank_->setText(bank.isEmpty() ? PurchaseTexts::kSelectBank : bank);
  if (bank.isEmpty())
    ThemeStyle::outlinedButton(bank_, kRadiusChip, theme_colors::kOrange900, theme_colors::kOrange700,
                               theme_colors::kDisabledText);
  else
    ThemeStyle::outlinedButton(bank_, kRadiusChip, theme_colors::kBlue800, theme_colors::kBlue700,
                               theme_colors::kDisabledText);
  cheque_->setVisible(!locked && row.method == QStringLiteral("cheque"));
  // The list measures the card again when a line came or went.
  const int shape = int(locked) | int(asksBank) << 1;
  if (shape == shape_) return;
  shape_ = shape;
  updateGeometry();
  emit heightChanged();
}

void PurchasePaymentCard::edit(const std::function<void(PaymentRow&)>& change) {
  if (binding_ || !row_ || row_->row.isSaved || !host_.paymentsChangeable()) return;
  change(row_->row);
  host_.paymentEdited(row_);
}

void PurchasePaymentCard::paintEvent(QPaintEvent* event) {
  Q_UNUSED(event);
  paintSurface(row_ && !row_->row.isSaved ? QColor(theme_colors::kGreen50) : QColor());
}
