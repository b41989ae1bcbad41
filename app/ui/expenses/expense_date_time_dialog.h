#pragma once

// The date and time of an unsaved expense row: a calendar from 1 January 2000 to 1 January 2100
// (widened to take in the row's own date, so no date is ever moved by the picker) and the time in
// the 12-hour form, opening on the row's date and time. Shown through the DialogPresenter.

#include "base/date_time.h"

#include <QDialog>

class QCalendarWidget;
class QTimeEdit;

class ExpenseDateTimeDialog : public QDialog {
  Q_OBJECT

public:
  ExpenseDateTimeDialog(const DateTime& current, QWidget* parent = nullptr);

  QCalendarWidget* calendar() const { return calendar_; }
  QTimeEdit* timeField() const { return time_; }
  // The chosen day at the chosen hour and minute, seconds 0, local time.
  DateTime chosen() const;

private:
  QCalendarWidget* calendar_;
  QTimeEdit* time_;
};
