#pragma once

// The card of one salary month: its period and payment status, the present, absent and half
// days, the monthly and calculated salary with what is paid and what remains, and the one
// payment action that fits the month: locked until the month ends, then "Pay Salary" for a
// pending month, "Pay Remaining ₹…" for a partly paid one and "Reverse Payment" otherwise.
//
// The card keeps no state and changes no record: the page hands it the sheet and hears the
// action. Updating it with the same sheet changes nothing on screen (focus stays).

#include "records/employee_salary_month.h"
#include "ui/kit/chip_roles.h"
#include "ui/kit/text_roles.h"

#include <QFrame>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;

class SalarySummaryCard : public QFrame {
  Q_OBJECT

public:
  explicit SalarySummaryCard(QWidget* parent = nullptr);

  // `mayPay`: the session may process salaries; without it the button shows without an action.
  // `absenceNote` says under the day counts what the absences count.
  void setSheet(const EmployeeSalaryMonth& sheet, bool isMonthEnded, bool mayPay, const QString& absenceNote = {});

  QPushButton* actionButton() const { return action_; }
  QLabel* lockedNotice() const { return locked_; }
  QLabel* statusBadge() const { return badge_; }
  QLabel* absenceNote() const { return absenceNote_; }
  QString figuresText() const;

signals:
  void paySalaryRequested();
  void payRemainingRequested();
  void reversePaymentRequested();

private:
  enum class Action { none, pay, payRemaining, reverse };
  QLabel* addBubble(QHBoxLayout* row, const QString& label, ChipRole role);
  QLabel* addAmountRow(QGridLayout* grid, int row, const QString& label, bool strong, TextRole valueRole);
  void setText(QLabel* label, const QString& text);

  QLabel* period_;
  QLabel* badge_;
  QLabel* present_;
  QLabel* absent_;
  QLabel* halfDays_;
  QLabel* absenceNote_;
  QLabel* monthly_;
  QLabel* calculated_;
  QLabel* paidCaption_;
  QLabel* paid_;
  QLabel* remainingCaption_;
  QLabel* remaining_;
  QLabel* locked_;
  QPushButton* action_;
  Action shownAction_ = Action::none;
};
