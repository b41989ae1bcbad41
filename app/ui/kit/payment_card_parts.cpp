/*
 * Builds the widgets of one payment card inside a widget it is given, then switches them between
 * an editable layout and a one-line stored layout. The constructor makes everything once and ends
 * in the open state; later calls change texts, icons, visibility and enabling. The stored flag
 * written by showStored is read by showBank, so the bank line stays hidden on a stored card
 * whichever call comes last. Going back to the open state does not bring that line back: showBank
 * has to follow, because the line depends on the payment's method.
 */
#include "ui/kit/payment_card_parts.h"

#include "ui/kit/button_roles.h"
#include "ui/kit/field_roles.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/number_field.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using namespace theme_metrics;

// Used when the calendar icon is built and again when setOpen redraws it, so the line does not
// shift between the two.
constexpr int kPaymentLineIcon = 18;

// The label is fixed to the icon's size, so the row's layout can neither stretch nor squeeze it.
QLabel* paymentIconLabel(const QString& name, QRgb colour, int size, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(Icons::icon(name, QColor::fromRgba(colour), size).pixmap(size, size));
  label->setFixedSize(size, size);
  return label;
}

}  // namespace

// These two lists run in parallel and their positions are the drop-down's indexes: "cheque" is at
// 2 and shows as "Cheque". A new kind must go into both lists at the same place, or showMethod
// would select the wrong name.
const QStringList PaymentCardParts::kMethodKinds{QStringLiteral("cash"), QStringLiteral("bank"), QStringLiteral("cheque")};
const QStringList PaymentCardParts::kMethodNames{QStringLiteral("Cash"), QStringLiteral("Bank"), QStringLiteral("Cheque")};

// The widgets are children of the card or of a line inside it, so Qt deletes them with the card
// and this object frees nothing. The pointers it keeps are usable only as long as the card lives.
PaymentCardParts::PaymentCardParts(QWidget* card, QWidget* dateEditor, QAbstractButton* action)
    : card_(card), dateEditor_(dateEditor) {
  auto* root = new QVBoxLayout(card);
  root->setContentsMargins(kSpaceLarge, kSpaceMedium, kSpaceLarge, kSpaceMedium);
  root->setSpacing(kSpaceMedium);

  dateLine_ = new QWidget(card);
  auto* dateRow = new QHBoxLayout(dateLine_);
  dateRow->setContentsMargins(0, 0, 0, 0);
  dateRow->setSpacing(kSpaceMedium);
  calendar_ = paymentIconLabel(QStringLiteral("calendar_today"), theme_colors::kPaymentTone, kPaymentLineIcon, dateLine_);
  date_ = new QLabel(dateLine_);
  setTextRole(date_, TextRole::caption);
  dateRow->addWidget(calendar_);
  if (dateEditor) {
    // The editor moves into the date line, so hiding that line on a stored card hides the editor
    // with it.
    dateEditor->setParent(dateLine_);
    dateRow->addWidget(dateEditor);
  }
  dateRow->addWidget(date_);
  // Both the editor and the text label are in the row, but the label shows only when there is no
  // editor.
  date_->setVisible(!dateEditor);
  dateRow->addStretch(1);
  root->addWidget(dateLine_);

  auto* main = new QHBoxLayout;
  main->setSpacing(kSpaceMedium);
  wallet_ = paymentIconLabel(QStringLiteral("account_balance_wallet"), theme_colors::kPaymentTone, kStoredIconSize, card);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  title_ = new QLabel(card);
  setTextRole(title_, TextRole::paymentTitle);
  subtitle_ = new QLabel(card);
  setTextRole(subtitle_, TextRole::paymentDetail);
  titles->addWidget(title_);
  titles->addWidget(subtitle_);
  amount_ = new NumberField(NumberField::Kind::amount, card);
  amount_->setObjectName(QStringLiteral("paymentAmount"));
  amount_->setPlaceholderText(PaymentCardTexts::kAmount);
  amount_->setAccessibleName(PaymentCardTexts::kAmount);
  amount_->setMinimumWidth(120);
  amount_->setMaximumWidth(220);
  setFieldRole(amount_, FieldRole::dense);
  method_ = new QComboBox(card);
  method_->setObjectName(QStringLiteral("paymentMethod"));
  method_->setAccessibleName(PaymentCardTexts::kMethod);
  method_->addItems(kMethodNames);
  method_->setMinimumWidth(110);
  amountText_ = new QLabel(card);
  amountText_->setObjectName(QStringLiteral("paymentAmountText"));
  setTextRole(amountText_, TextRole::paymentAmount);
  remove_ = new QToolButton(card);
  remove_->setObjectName(QStringLiteral("deletePayment"));
  remove_->setIcon(Icons::icon(QStringLiteral("delete"), QColor::fromRgba(theme_colors::kDangerText), 20));
  remove_->setToolTip(PaymentCardTexts::kDeleteTip);
  remove_->setAccessibleName(PaymentCardTexts::kDeleteTip);
  setButtonRole(remove_, ButtonRole::cardIcon);
  pressOnEnter(remove_);
  // The action is used without a null check, unlike the date editor, so the caller has to pass
  // one.
  action->setParent(card);
  main->addWidget(wallet_);
  main->addLayout(titles);
  main->addWidget(amount_, 1);
  main->addWidget(method_);
  // On a stored card the amount field is hidden and this stretch alone pushes the amount text and
  // the buttons to the right end.
  main->addStretch(1);
  main->addWidget(amountText_);
  main->addWidget(action);
  main->addWidget(remove_);
  root->addLayout(main);

  bankLine_ = new QWidget(card);
  auto* bankRow = new QHBoxLayout(bankLine_);
  bankRow->setContentsMargins(0, 0, 0, 0);
  bankRow->setSpacing(kSpaceMedium);
  bank_ = new QPushButton(bankLine_);
  bank_->setObjectName(QStringLiteral("paymentBank"));
  pressOnEnter(bank_);
  cheque_ = new QLineEdit(bankLine_);
  cheque_->setObjectName(QStringLiteral("paymentCheque"));
  cheque_->setPlaceholderText(PaymentCardTexts::kChequeNo);
  cheque_->setAccessibleName(PaymentCardTexts::kChequeNo);
  cheque_->addAction(Icons::icon(QStringLiteral("confirmation_number"), QColor::fromRgba(theme_colors::kHintText), 18),
                     QLineEdit::LeadingPosition);
  // "|" separates the parts of a stored method text: a cheque number cannot hold it.
  cheque_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^|]*")), cheque_));
  setFieldRole(cheque_, FieldRole::dense);
  bankRow->addWidget(bank_);
  bankRow->addWidget(cheque_, 1);
  root->addWidget(bankLine_);
  // Comes last because it touches widgets made above. It leaves the bank line's visibility as it
  // is, for showBank to decide.
  showStored(false);
}

void PaymentCardParts::showStored(bool stored) {
  stored_ = stored;
  dateLine_->setVisible(!stored);
  wallet_->setVisible(stored);
  subtitle_->setVisible(stored);
  amount_->setVisible(!stored);
  method_->setVisible(!stored);
  amountText_->setVisible(stored);
  // Hides only: when the card opens again, the method and not this flag tells whether the line
  // belongs there.
  if (stored) bankLine_->setVisible(false);
}

void PaymentCardParts::showTitle(const QString& title) { title_->setText(title); }

// Fills the open card's label and the stored card's second line in one go, so switching with
// showStored needs no second call. A date "5 May" with the label "Cash" gives "5 May · Cash".
void PaymentCardParts::showDate(const QString& date, const QString& methodLabel) {
  date_->setText(date);
  date_->setVisible(!dateEditor_);
  subtitle_->setText(date + QStringLiteral(" · ") + methodLabel);
}

void PaymentCardParts::showAmount(const QString& amountText) { amountText_->setText(amountText); }

void PaymentCardParts::showMethod(const QString& kind) {
  // Without the blocker, setting the index would emit the same signal as a choice by the user, and
  // the holder could treat a refresh as an edit.
  const QSignalBlocker quiet(method_);
  // An unknown kind gives -1 from indexOf, which the maximum turns into 0, so the drop-down falls
  // back to Cash.
  method_->setCurrentIndex(std::max(0, int(kMethodKinds.indexOf(kind))));
}

void PaymentCardParts::showBank(bool shown, const std::optional<QString>& bank, bool cheque) {
  bankLine_->setVisible(shown && !stored_);
  cheque_->setVisible(cheque);
  // An absent name and an empty one both count as no bank chosen.
  const bool chosen = bank && !bank->isEmpty();
  bank_->setText(chosen ? *bank : PaymentCardTexts::kSelectBank);
  // A chosen bank in blue on light blue; none yet in orange on light orange.
  const QRgb ink = chosen ? theme_colors::kBlue800 : theme_colors::kCautionText;
  bank_->setIcon(Icons::icon(QStringLiteral("account_balance"), QColor::fromRgba(ink), 18));
  setButtonRole(bank_, chosen ? ButtonRole::bankChosen : ButtonRole::bankMissing);
}

// Enables or disables the inputs and greys the calendar icon, with no change to the layout. The
// card's action and the delete button are left alone, so the holder controls those itself.
void PaymentCardParts::setOpen(bool open) {
  calendar_->setPixmap(Icons::icon(QStringLiteral("calendar_today"),
                                   QColor::fromRgba(open ? theme_colors::kPaymentTone : theme_colors::kMutedText), kPaymentLineIcon)
                           .pixmap(kPaymentLineIcon, kPaymentLineIcon));
  // The date editor is the one entry that may be null, hence the check in the loop.
  for (QWidget* control : {dateEditor_, static_cast<QWidget*>(amount_), static_cast<QWidget*>(method_),
                           static_cast<QWidget*>(bank_), static_cast<QWidget*>(cheque_)})
    if (control) control->setEnabled(open);
}
