#include "ui/sales/payment_row_card.h"

#include "ui/kit/choice_chips.h"
#include "ui/kit/date_time_fields.h"
#include "ui/kit/field_keys.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/number_field.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/sales/sale_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSizePolicy>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using namespace theme_metrics;

// The method kinds in the order the chips offer them.
const QStringList kPaymentKinds{QStringLiteral("cash"), QStringLiteral("bank"), QStringLiteral("cheque")};

}  // namespace

PaymentRowCard::PaymentRowCard(PaymentRowHost& host, QWidget* parent) : EditorCard(parent), host_(host) {
  setObjectName(QStringLiteral("paymentRowCard"));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(kSpaceLarge, kSpaceMedium, kSpaceLarge, kSpaceMedium);
  root->setSpacing(kSpaceMedium);

  auto* dateLine = new QHBoxLayout;
  dateLine->setSpacing(kSpaceMedium);
  auto* calendar = new QLabel(this);
  calendar->setPixmap(Icons::icon(QStringLiteral("calendar_today"), QColor(theme_colors::kTeal700), 18).pixmap(18, 18));
  dateField_ = new DateField(this);
  dateField_->setAccessibleName(SaleTexts::kPaymentDate);
  timeField_ = new TimeField(this);
  timeField_->setAccessibleName(SaleTexts::kPaymentTime);
  dateLine->addWidget(calendar);
  dateLine->addWidget(dateField_);
  dateLine->addWidget(timeField_);
  dateLine->addStretch(1);
  root->addLayout(dateLine);

  auto* mainLine = new QHBoxLayout;
  mainLine->setSpacing(kSpaceMedium);
  title_ = new QLabel(this);
  ThemeStyle::text(title_, kTextBodyLarge, kWeightBold, theme_colors::kHeadingText);
  amount_ = new NumberField(NumberField::Kind::amount, this);
  amount_->setObjectName(QStringLiteral("paymentAmount"));
  amount_->setPlaceholderText(SaleTexts::kAmount);
  amount_->setAccessibleName(SaleTexts::kAmount);
  amount_->setMaximumWidth(160);
  ThemeStyle::field(amount_, kSpaceSmall);
  method_ = new ChoiceChips({SaleTexts::kCash, SaleTexts::kBank, SaleTexts::kCheque}, this);
  method_->setObjectName(QStringLiteral("paymentMethod"));
  save_ = new QPushButton(Icons::icon(QStringLiteral("save"), Qt::white, 18), SaleTexts::kSave, this);
  save_->setObjectName(QStringLiteral("savePayment"));
  ThemeStyle::filledButton(save_, kRadiusMedium, theme_colors::kGreen700, theme_colors::kBlueGreyDisabled,
                           QStringLiteral("6px 14px"));
  pressOnEnter(save_);
  delete_ = new QToolButton(this);
  delete_->setObjectName(QStringLiteral("deletePayment"));
  delete_->setIcon(Icons::icon(QStringLiteral("delete"), QColor(theme_colors::kRed700), 20));
  delete_->setToolTip(SaleTexts::kDeletePaymentTip);
  delete_->setAccessibleName(SaleTexts::kDeletePaymentTip);
  ThemeStyle::bareToolButton(delete_, theme_colors::kHoverShade, kRadiusSmall, 4);
  pressOnEnter(delete_);
  title_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  mainLine->addWidget(title_);
  mainLine->addWidget(amount_, 1);
  mainLine->addStretch(1);
  mainLine->addWidget(save_);
  mainLine->addWidget(delete_);
  root->addLayout(mainLine);
  // The method on a line of its own: three chips beside the amount leave a narrow list no room.
  root->addWidget(method_);

  bankLine_ = new QWidget(this);
  auto* bankRow = new QHBoxLayout(bankLine_);
  bankRow->setContentsMargins(0, 0, 0, 0);
  bankRow->setSpacing(kSpaceMedium);
  bank_ = new QPushButton(bankLine_);
  bank_->setObjectName(QStringLiteral("paymentBank"));
  pressOnEnter(bank_);
  cheque_ = new QLineEdit(bankLine_);
  cheque_->setObjectName(QStringLiteral("paymentCheque"));
  cheque_->setPlaceholderText(SaleTexts::kChequeNoOptional);
  cheque_->setAccessibleName(SaleTexts::kChequeNoOptional);
  cheque_->addAction(Icons::icon(QStringLiteral("confirmation_number"), QColor(theme_colors::kHintText), 18),
                     QLineEdit::LeadingPosition);
  // "|" separates the parts of the stored method text: a cheque number cannot hold it.
  cheque_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^|]*")), cheque_));
  ThemeStyle::field(cheque_, kSpaceSmall);
  bankRow->addWidget(bank_);
  bankRow->addWidget(cheque_, 1);
  root->addWidget(bankLine_);

  selectTextOnEntry(amount_);
  enterMovesThrough({dateField_, timeField_, amount_}, [this] { save_->click(); });
  connect(dateField_, &QDateEdit::dateChanged, this, [this] { dateEdited(); });
  connect(timeField_, &QTimeEdit::timeChanged, this, [this] { dateEdited(); });
  connect(amount_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (row_) row_->row.amountText = text;
  });
  connect(cheque_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (row_) row_->row.chequeText = text;
  });
  connect(method_, &ChoiceChips::chosen, this, [this] { chooseMethod(method_->currentIndex()); });
  connect(bank_, &QPushButton::clicked, this, [this] {
    if (row_) host_.pickPaymentBank(row_);
  });
  connect(save_, &QPushButton::clicked, this, [this] {
    if (row_) host_.savePaymentRow(row_);
  });
  connect(delete_, &QToolButton::clicked, this, [this] {
    if (row_) host_.deletePaymentRow(row_);
  });
}

void PaymentRowCard::bind(const QModelIndex& index) {
  entryId_ = index.data(RecordListModel::IdRole).toString();
  const CustomerPaymentRowPtr row = host_.paymentRowOf(entryId_);
  const bool fresh = row != row_;
  row_ = row;
  if (!row_) return;
  if (fresh) {
    const QSignalBlocker quietDate(dateField_);
    const QSignalBlocker quietTime(timeField_);
    const QDate today = QDate::currentDate();
    // The bounds widen to hold an older payment's own date.
    dateField_->setBounds(QDate(today.year() - 1, 1, 1), QDate(today.year() + 1, 1, 1));
    const QDateTime local = row_->row.date.toLocal().toQDateTime();
    dateField_->setValue(local.date());
    timeField_->setValue(local.time());
    amount_->setText(row_->row.amountText);
    cheque_->setText(row_->row.chequeText);
  }
  refresh();
}

bool PaymentRowCard::hasUnsavedInput() const { return row_ && host_.paymentRowOf(entryId_) == row_; }

void PaymentRowCard::refresh() {
  if (!row_) return;
  const PaymentRow& row = row_->row;
  title_->setText(SaleTexts::paymentTitle(host_.paymentNumberOf(entryId_)));
  {
    const QSignalBlocker quiet(method_);
    method_->setCurrentIndex(std::max(0, int(kPaymentKinds.indexOf(row.method))));
  }
  const bool banked = PartyPaymentRules::asksForBank(row.method);
  bankLine_->setVisible(banked);
  cheque_->setVisible(row.method == QStringLiteral("cheque"));
  const bool chosen = row.bankName && !row.bankName->isEmpty();
  bank_->setText(chosen ? *row.bankName : SaleTexts::kSelectBank);
  bank_->setIcon(Icons::icon(QStringLiteral("account_balance"),
                             QColor(chosen ? theme_colors::kBlue800 : theme_colors::kOrange900), 18));
  ThemeStyle::tonalButton(bank_, kRadiusChip, chosen ? theme_colors::kBlue50 : theme_colors::kOrange50,
                          chosen ? theme_colors::kBlue800 : theme_colors::kOrange900, theme_colors::kHintText);
  const bool open = host_.paymentsChangeable() && !row_->busy;
  for (QWidget* control : {static_cast<QWidget*>(dateField_), static_cast<QWidget*>(timeField_),
                           static_cast<QWidget*>(amount_), static_cast<QWidget*>(method_),
                           static_cast<QWidget*>(bank_), static_cast<QWidget*>(cheque_)})
    control->setEnabled(open);
  save_->setVisible(host_.paymentsChangeable());
  delete_->setVisible(host_.paymentsChangeable());
  save_->setEnabled(!row_->busy);
  delete_->setEnabled(!row_->busy);
  emit heightChanged();
}

void PaymentRowCard::chooseMethod(int index) {
  if (!row_ || index < 0 || index >= kPaymentKinds.size() || !host_.paymentsChangeable()) return;
  const QString method = kPaymentKinds[index];
  PartyPaymentRules::chooseMethod(row_->row, method);
  if (method == QStringLiteral("cash")) cheque_->clear();
  refresh();
  if (PartyPaymentRules::asksForBank(method)) host_.pickPaymentBank(row_);
}

void PaymentRowCard::dateEdited() {
  if (!row_) return;
  // The fields show minutes: a chosen time starts at second 0, local time.
  row_->row.date = DateTime::fromQDateTime(
      QDateTime(dateField_->value(), QTime(timeField_->value().hour(), timeField_->value().minute())));
}

void PaymentRowCard::paintEvent(QPaintEvent*) { paintSurface(); }
