#pragma once

#include "ui/kit/stock_level.h"

#include <QWidget>

// A small pill that tells at a glance how much of an item is left: the level's icon and text in
// its colour, on a pale fill of that colour with a thin border of it (StockLevel).
class StockWarningBadge : public QWidget {
  Q_OBJECT

public:
  explicit StockWarningBadge(double quantity, QWidget* parent = nullptr,
                             double lowThreshold = StockLevel::kLowThreshold,
                             double criticalThreshold = StockLevel::kCriticalThreshold);

  double quantity() const { return quantity_; }
  const StockLevel& level() const { return level_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QFont textFont() const;

  double quantity_;
  StockLevel level_;
};
