#pragma once

// One month of an employee's attendance as a Monday-first grid, painted by this one widget (no
// widget per day): each day's status as a tinted cell with a dot, today ringed in blue, weekends
// greyed, and under the date rules future days and days before joining greyed (those struck
// through with a lock) and unmarked days beyond the grace period flagged for an override.
//
// A tappable day is pressed with the mouse, or chosen with the arrow keys (Home/End for the
// month's ends) and pressed with Enter or Space; the page hears `dayTapped`. The widget keeps no
// records and changes none: the page hands it each month's grid (AttendancePageRules::monthGrid).

#include "ui/staff/attendance_page_rules.h"

#include <QDate>
#include <QWidget>

class AttendanceCalendar : public QWidget {
  Q_OBJECT

public:
  explicit AttendanceCalendar(QWidget* parent = nullptr);

  // Repaints only when the grid differs from the one shown.
  void setGrid(AttendancePageRules::MonthGrid grid);
  const AttendancePageRules::MonthGrid& grid() const { return grid_; }
  // Without taps (the session may not mark attendance) the calendar only shows.
  void setTapsEnabled(bool enabled);
  bool tapsEnabled() const { return tapsEnabled_; }

  // Where the day is drawn (empty for a day of another month).
  QRect dayRect(const QDate& day) const;
  // The day the keyboard has chosen.
  QDate currentDay() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  void dayTapped(const QDate& day);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  double cellSize() const;
  QRectF cellBox(int index) const;
  void paintHeader(QPainter& painter) const;
  void paintDay(QPainter& painter, const AttendancePageRules::CalendarCell& cell, const QRectF& box) const;
  void tap(int index);
  void moveCurrent(int to);
  void describeCurrent();

  AttendancePageRules::MonthGrid grid_;
  bool tapsEnabled_ = true;
  // Index into grid_.days of the day the keyboard has chosen.
  int current_ = 0;
};
