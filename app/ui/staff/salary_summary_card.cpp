/*
 * Shows the figures of one salary month and offers the single payment step that fits it. The
 * constructor builds all labels and one button; setSheet() then only changes texts, visibility and
 * roles, so the widgets persist from one update to the next. The button is reused for three
 * different actions, with shownAction_ recording which one it stands for: setSheet() writes it and
 * the click handler reads it to choose the signal. The amount captions are fetched back from the
 * grid by position, which ties the row numbers in the constructor together.
 */
#include "ui/staff/salary_summary_card.h"

#include "ui/kit/button_roles.h"
#include "ui/kit/bar_roles.h"
#include "ui/kit/chip_roles.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/surface_roles.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/staff/attendance_page_rules.h"
#include "ui/staff/attendance_texts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kBubbleSize = 40;

}  // namespace

SalarySummaryCard::SalarySummaryCard(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("salarySummaryCard"));
  setSurfaceRole(this, SurfaceRole::card);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(12);

  auto* head = new QHBoxLayout;
  period_ = new QLabel(this);
  setTextRole(period_, TextRole::periodHeading);
  badge_ = new QLabel(this);
  badge_->setObjectName(QStringLiteral("salaryStatusBadge"));
  head->addWidget(period_, 1);
  head->addWidget(badge_);
  layout->addLayout(head);
  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  setBarRole(rule, BarRole::divider);
  layout->addWidget(rule);

  auto* bubbles = new QHBoxLayout;
  present_ = addBubble(bubbles, AttendanceTexts::kPresent, ChipRole::presentDays);
  absent_ = addBubble(bubbles, AttendanceTexts::kAbsent, ChipRole::absentDays);
  halfDays_ = addBubble(bubbles, AttendanceTexts::kHalfDay, ChipRole::halfDays);
  layout->addLayout(bubbles);
  absenceNote_ = new QLabel(this);
  absenceNote_->setObjectName(QStringLiteral("absenceNote"));
  absenceNote_->setAlignment(Qt::AlignCenter);
  absenceNote_->setWordWrap(true);
  setTextRole(absenceNote_, TextRole::caption);
  layout->addWidget(absenceNote_);

  auto* amounts = new QFrame(this);
  amounts->setObjectName(QStringLiteral("salaryAmounts"));
  setSurfaceRole(amounts, SurfaceRole::inset);
  auto* grid = new QGridLayout(amounts);
  grid->setContentsMargins(12, 12, 12, 12);
  grid->setVerticalSpacing(8);
  // Rows are numbered by hand: 0 for the monthly salary, 1 for the dividing line, 2 to 4 for the
  // calculated, paid and remaining amounts.
  monthly_ = addAmountRow(grid, 0, AttendanceTexts::kMonthlySalary, false, TextRole::bodyEmphasis);
  auto* amountsRule = new QFrame(amounts);
  amountsRule->setFrameShape(QFrame::HLine);
  setBarRole(amountsRule, BarRole::divider);
  grid->addWidget(amountsRule, 1, 0, 1, 2);
  calculated_ = addAmountRow(grid, 2, AttendanceTexts::kCalculatedSalary, true, TextRole::salaryCalculated);
  paid_ = addAmountRow(grid, 3, AttendanceTexts::kPaidAmount, false, TextRole::salaryPaid);
  // addAmountRow() returns only the value label, so the caption is picked up from column 0 of the
  // same row. If the row number above changes, this one must change with it: an empty cell gives a
  // null item, which is dereferenced here. The caption is kept so that it can be hidden along with
  // its value.
  paidCaption_ = qobject_cast<QLabel*>(grid->itemAtPosition(3, 0)->widget());
  remaining_ = addAmountRow(grid, 4, AttendanceTexts::kRemaining, false, TextRole::salaryRemaining);
  remainingCaption_ = qobject_cast<QLabel*>(grid->itemAtPosition(4, 0)->widget());
  layout->addWidget(amounts);

  locked_ = new QLabel(ThemeStyle::glyphText(QStringLiteral("lock_clock"), theme_metrics::kTextBody,
                                             theme_colors::kMutedText) +
                           QStringLiteral("  ") + AttendanceTexts::kPaymentLocked,
                       this);
  locked_->setObjectName(QStringLiteral("paymentLocked"));
  // The label's text begins with a glyph, so the accessible name carries the words alone.
  locked_->setAccessibleName(AttendanceTexts::kPaymentLocked);
  locked_->setAlignment(Qt::AlignCenter);
  setChipRole(locked_, ChipRole::lockedNotice);
  layout->addWidget(locked_);
  action_ = new QPushButton(this);
  action_->setObjectName(QStringLiteral("salaryActionButton"));
  action_->setAutoDefault(false);
  pressOnEnter(action_);
  layout->addWidget(action_);

  // Connected once, and the action is looked up at the moment of the click, so setSheet() never
  // has to reconnect. With Action::none no signal is sent.
  connect(action_, &QPushButton::clicked, this, [this] {
    if (shownAction_ == Action::pay) emit paySalaryRequested();
    else if (shownAction_ == Action::payRemaining) emit payRemainingRequested();
    else if (shownAction_ == Action::reverse) emit reversePaymentRequested();
  });
}

// Adds a number with its caption beneath and returns the number, the part that setSheet() updates.
// The stretch of 1 gives each column an equal claim on the row's width.
QLabel* SalarySummaryCard::addBubble(QHBoxLayout* row, const QString& label, ChipRole role) {
  auto* column = new QVBoxLayout;
  column->setSpacing(4);
  auto* number = new QLabel(this);
  number->setObjectName(QStringLiteral("salaryBubble"));
  number->setAlignment(Qt::AlignCenter);
  number->setFixedSize(kBubbleSize, kBubbleSize);
  // A bare figure says little to a screen reader, so the number is given its caption's words as
  // its name.
  number->setAccessibleName(label);
  setChipRole(number, role);
  auto* caption = new QLabel(label, this);
  caption->setAlignment(Qt::AlignCenter);
  setTextRole(caption, TextRole::caption);
  column->addWidget(number, 0, Qt::AlignHCenter);
  column->addWidget(caption);
  row->addLayout(column, 1);
  return number;
}

// Both labels are children of the grid's own widget, the inset frame, not of the card. `strong`
// affects only the caption; the look of the value comes from `valueRole`.
QLabel* SalarySummaryCard::addAmountRow(QGridLayout* grid, int row, const QString& label, bool strong,
                                        TextRole valueRole) {
  auto* caption = new QLabel(label, grid->parentWidget());
  setTextRole(caption, strong ? TextRole::bodySecondaryStrong : TextRole::bodySecondary);
  auto* value = new QLabel(grid->parentWidget());
  value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  value->setAccessibleName(label);
  setTextRole(value, valueRole);
  grid->addWidget(caption, row, 0);
  grid->addWidget(value, row, 1);
  return value;
}

// Writes only a changed text, so refreshing with equal figures leaves the label alone.
void SalarySummaryCard::setText(QLabel* label, const QString& text) {
  if (label->text() != text) label->setText(text);
}

// Can be called as often as the page likes. It fills the figures first, then derives the action
// from the month's end and the status, and last adapts the button to it.
void SalarySummaryCard::setSheet(const EmployeeSalaryMonth& sheet, bool isMonthEnded, bool mayPay,
                                 const QString& absenceNote) {
  namespace Rules = AttendancePageRules;
  setText(period_, sheet.periodDisplay());
  setText(badge_, Rules::salaryStatusLabel(sheet.status));
  setChipRole(badge_, Rules::salaryStatusChip(sheet.status));
  setText(present_, QString::number(sheet.totalPresentDays));
  setText(absent_, QString::number(sheet.totalAbsentDays));
  setText(halfDays_, QString::number(sheet.totalHalfDays));
  setText(absenceNote_, absenceNote);
  absenceNote_->setVisible(!absenceNote.isEmpty());
  setText(monthly_, Rules::money(sheet.monthlySalary));
  setText(calculated_, Rules::money(sheet.calculatedSalary));
  // Decided by the amount, not by the status. With 0 paid, both the paid and the remaining row
  // disappear, captions included; with 400 paid, both appear.
  const bool somethingPaid = sheet.paidAmount > 0;
  setText(paid_, Rules::money(sheet.paidAmount));
  setText(remaining_, Rules::money(sheet.remainingAmount()));
  for (QLabel* label : {paid_, paidCaption_, remaining_, remainingCaption_}) label->setVisible(somethingPaid);

  // Reverse is the fallback, so a status other than "pending" or "partial" leads to it. The
  // month's end is tested first: a "pending" month that is still running gives none and shows the
  // locked notice, and the same month once ended gives pay.
  Action action = Action::reverse;
  if (!isMonthEnded) action = Action::none;
  else if (sheet.status == QLatin1String("pending")) action = Action::pay;
  else if (sheet.status == QLatin1String("partial")) action = Action::payRemaining;
  locked_->setVisible(action == Action::none);
  action_->setVisible(action != Action::none);
  // Without the permission the button stays visible but disabled, so the user still sees which
  // step is due.
  action_->setEnabled(mayPay);
  if (action == Action::none) {
    // Must be stored before leaving. The next real action then counts as a change and gets its
    // icon and role, and the click handler has nothing to emit meanwhile.
    shownAction_ = action;
    return;
  }
  const QString text = action == Action::pay            ? AttendanceTexts::kPaySalary
                       : action == Action::payRemaining ? Rules::payRemainingLabel(sheet)
                                                        : AttendanceTexts::kReversePayment;
  // Compared apart from the action, because the pay-remaining label is made from the sheet and may
  // change while the action stays the same.
  if (action_->text() != text) action_->setText(text);
  // Icon and role depend on the action alone, so they are renewed only when it changes. The first
  // real action always passes, since shownAction_ starts as none.
  if (action != shownAction_) {
    const QString icon = action == Action::pay ? QStringLiteral("payment")
                         : action == Action::payRemaining ? QStringLiteral("add")
                                                          : QStringLiteral("undo");
    action_->setIcon(Icons::icon(icon, QColor::fromRgb(theme_colors::kOnHeader), 20));
    setButtonRole(action_, action == Action::pay            ? ButtonRole::salaryPay
                           : action == Action::payRemaining ? ButtonRole::salaryPayRemaining
                                                            : ButtonRole::salaryReverse);
  }
  shownAction_ = action;
}

// Joins the visible figures into one line, parted by " | ": seven parts, or nine once something is
// paid.
QString SalarySummaryCard::figuresText() const {
  QStringList parts{period_->text(), badge_->text(), present_->text(), absent_->text(), halfDays_->text(),
                    monthly_->text(), calculated_->text()};
  // isVisibleTo() asks whether the label would show if the card did, so the answer is right even
  // while the card itself is not on screen. Testing paid_ is enough, as setSheet() shows and hides
  // both amounts together.
  if (paid_->isVisibleTo(this)) parts << paid_->text() << remaining_->text();
  return parts.join(QStringLiteral(" | "));
}
