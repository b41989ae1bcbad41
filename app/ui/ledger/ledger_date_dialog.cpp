/*
 * Shows a calendar limited to a range of days and turns OK, a double click or Enter into
 * acceptance; the caller reads chosen() once the dialog has closed, while it still exists.
 */
#include "ui/ledger/ledger_date_dialog.h"

#include "ui/kit/keyboard_rules.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QVBoxLayout>

LedgerDateDialog::LedgerDateDialog(const QString& title, const DatePickerRange& range, QWidget* parent)
    : QDialog(parent), calendar_(new QCalendarWidget(this)) {
  setWindowTitle(title);
  calendar_->setDateRange(range.first, range.last);
  calendar_->setSelectedDate(range.initial);
  calendar_->setGridVisible(false);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A double click or Enter on a day chooses it.
  connect(calendar_, &QCalendarWidget::activated, this, &QDialog::accept);
  auto* column = new QVBoxLayout(this);
  column->addWidget(calendar_);
  column->addWidget(buttons);
  setStartingFocus(this, calendar_);
}

// The selection follows each click, so it can differ from the opening day after Cancel too: check
// the dialog's result first.
QDate LedgerDateDialog::chosen() const { return calendar_->selectedDate(); }
