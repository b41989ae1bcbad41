#pragma once

#include "ui/kit/stock_level.h"

#include <QWidget>

class QPainter;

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

  // The pill as the badge paints it, for a list that paints its rows: its size with `font` (the
  // badge's text font is taken from it), and the pill drawn in `area`.
  static QSize pillSize(const StockLevel& level, const QFont& font);
  static void paintPill(QPainter& painter, const QRectF& area, const StockLevel& level, const QFont& font);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  static QFont textFont(const QFont& base);

  double quantity_;
  StockLevel level_;
};
