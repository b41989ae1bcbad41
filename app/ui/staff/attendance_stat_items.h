#pragma once

// The attendance summary's four figures: how many of the month's records are present, absent,
// half day and leave, each count in a square tinted with its status colour and its label below.

#include "domain/staff/attendance_days.h"

#include <QWidget>

class QLabel;

class AttendanceStatItems : public QWidget {
  Q_OBJECT

public:
  explicit AttendanceStatItems(QWidget* parent = nullptr);

  void setCounts(const AttendanceDayCounts& counts);
  // "present absent half-day leave", as shown.
  QString countsText() const;

private:
  QList<QLabel*> counts_;
};
