/*
 * Grades a quantity against two thresholds and picks the colour and text for the grade.
 */
#include "ui/kit/stock_level.h"

#include "base/number_text.h"
#include "ui/kit/theme_colors.h"

StockLevel StockLevel::of(double quantity, double lowThreshold, double criticalThreshold) {
  const QString count = numberTextFixed(quantity, 0);
  const QString left = count + QStringLiteral(" left");
  if (quantity <= 0) return StockLevel{Kind::OutOfStock, theme_colors::kRed, QStringLiteral("Out of Stock"), false};
  // With the default thresholds 5 is critical, 5.5 and 10 are low, and 10.5 is enough.
  if (quantity <= criticalThreshold) return StockLevel{Kind::Critical, theme_colors::kRed700, left, false};
  if (quantity <= lowThreshold) return StockLevel{Kind::Low, theme_colors::kOrange, left, false};
  return StockLevel{Kind::Enough, theme_colors::kGreen, count, true};
}
