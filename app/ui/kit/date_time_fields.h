#pragma once

// The date and time fields of the forms.
//   DateField: "2025-03-05" with a calendar popup, bounded by the form's first and last date;
//     the bounds always stretch to hold the date shown, so an older record's date is never
//     silently moved to the nearest bound.
//   TimeField: the 12-hour clock, "03:05 PM".
// Both select their text when entered from the keyboard, as the number fields do.

#include <QDateEdit>
#include <QTimeEdit>

class DateField : public QDateEdit {
  Q_OBJECT

public:
  explicit DateField(QWidget* parent = nullptr);

  // The dates the user may choose from, widened to hold the date shown now.
  void setBounds(const QDate& first, const QDate& last);
  // Shows `date`, widening the bounds when it lies outside them.
  void setValue(const QDate& date);
  QDate value() const { return date(); }

private:
  QDate first_;
  QDate last_;
};

class TimeField : public QTimeEdit {
  Q_OBJECT

public:
  explicit TimeField(QWidget* parent = nullptr);
  void setValue(const QTime& time) { setTime(time); }
  QTime value() const { return time(); }
};
