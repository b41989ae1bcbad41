/*
 * Sets up the date and time editors, selects their text on keyboard entry and keeps a date field's
 * range wide enough for its value.
 */
#include "ui/kit/date_time_fields.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <algorithm>

namespace {

// Selects the whole text of a spin box entered from the keyboard.
class SelectSpinBoxOnEntry : public QObject {
public:
  explicit SelectSpinBoxOnEntry(QAbstractSpinBox* box) : QObject(box), box_(box) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != box_ || event->type() != QEvent::FocusIn) return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::MouseFocusReason || reason == Qt::PopupFocusReason) return false;
    // The box handles the focus first, so the selection comes last and stays; returning true then
    // keeps the event from being delivered twice.
    box_->event(event);
    box_->selectAll();
    return true;
  }

private:
  QAbstractSpinBox* box_;
};

}  // namespace

DateField::DateField(QWidget* parent) : QDateEdit(parent) {
  setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  setCalendarPopup(true);
  installEventFilter(new SelectSpinBoxOnEntry(this));
}

void DateField::setBounds(const QDate& first, const QDate& last) {
  first_ = first;
  last_ = last;
  const QDate shown = date();
  setDateRange(std::min(first, shown), std::max(last, shown));
  setDate(shown);
}

void DateField::setValue(const QDate& value) {
  if (!value.isValid()) return;
  // Widens from the bounds asked for, not from the current range: with a first date of 2025-01-01,
  // showing 2024-06-10 lowers the minimum to that day, and showing 2025-03-05 later restores
  // 2025-01-01.
  const QDate first = first_.isValid() ? std::min(first_, value) : value.addYears(-100);
  const QDate last = last_.isValid() ? std::max(last_, value) : value.addYears(100);
  setDateRange(first, last);
  setDate(value);
}

TimeField::TimeField(QWidget* parent) : QTimeEdit(parent) {
  setDisplayFormat(QStringLiteral("hh:mm AP"));
  installEventFilter(new SelectSpinBoxOnEntry(this));
}
