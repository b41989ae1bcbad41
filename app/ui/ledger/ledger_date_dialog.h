#pragma once

// The calendar a From or To button opens: the days of the picker's range, opening on its day.

#include "ui/ledger/ledger_page_rules.h"

#include <QDialog>

class QCalendarWidget;

class LedgerDateDialog : public QDialog {
  Q_OBJECT

public:
  LedgerDateDialog(const QString& title, const DatePickerRange& range, QWidget* parent = nullptr);

  QCalendarWidget* calendar() const { return calendar_; }
  QDate chosen() const;

private:
  QCalendarWidget* calendar_;
};
