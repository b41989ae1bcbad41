/*
 * Lets the user pick a day and a time on two separate widgets and joins them into one DateTime on
 * request. The constructor splits the given value between the widgets, and chosen reads them back.
 */
#include "ui/expenses/expense_date_time_dialog.h"

#include "ui/kit/keyboard_rules.h"
#include "ui/kit/theme_metrics.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

ExpenseDateTimeDialog::ExpenseDateTimeDialog(const DateTime& current, QWidget* parent) : QDialog(parent) {
  using namespace theme_metrics;
  setWindowTitle(QStringLiteral("Date and time"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kSpaceXLarge, kSpaceXLarge, kSpaceXLarge, kSpaceLarge);
  layout->setSpacing(kSpaceMedium);
  const QDate day(current.year(), current.month(), current.day());
  calendar_ = new QCalendarWidget(this);
  calendar_->setObjectName(QStringLiteral("expenseCalendar"));
  // Set before the selection, because the calendar clamps a selected date to its range. A row
  // dated 12 March 1998 lowers the minimum to that day and leaves the maximum alone.
  calendar_->setDateRange(std::min(QDate(2000, 1, 1), day), std::max(QDate(2100, 1, 1), day));
  calendar_->setSelectedDate(day);
  time_ = new QTimeEdit(QTime(current.hour(), current.minute()), this);
  time_->setObjectName(QStringLiteral("expenseTime"));
  time_->setDisplayFormat(QStringLiteral("hh:mm AP"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(calendar_);
  layout->addWidget(time_);
  layout->addWidget(buttons);
  setStartingFocus(this, calendar_);
}

// Reads the widgets as they stand, so the caller should use it only after the dialog was accepted.
DateTime ExpenseDateTimeDialog::chosen() const {
  const QDate day = calendar_->selectedDate();
  const QTime time = time_->time();
  return DateTime::local(day.year(), day.month(), day.day(), time.hour(), time.minute(), 0);
}
