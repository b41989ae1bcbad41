#pragma once

// One row of the recent-activity list: the kind's mark, the title with the quantity × rate, the
// party or customer with the receipt number, and the amount in the kind's colour over the time.

#include "ui/home/activity_rows.h"

#include <QColor>
#include <QWidget>

struct ActivityLook {
  QString icon{};
  QColor colour{};
};

// The mark and colour of a kind of row.
ActivityLook activityLook(ActivityType type);

class ActivityLine : public QWidget {
  Q_OBJECT

public:
  explicit ActivityLine(QWidget* parent = nullptr);
  void setItem(const ActivityItem& item);
  const ActivityItem& item() const { return item_; }
  QSize sizeHint() const override { return {320, 56}; }
  QSize minimumSizeHint() const override { return {0, 56}; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  ActivityItem item_;
};
