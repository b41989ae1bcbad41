#include "ui/kit/stock_level.h"

#include "base/number_text.h"

StockLevel StockLevel::of(double quantity, double lowThreshold, double criticalThreshold) {
  const QString count = numberTextFixed(quantity, 0);
  const QString left = count + QStringLiteral(" left");
  if (quantity <= 0) return StockLevel{Kind::OutOfStock, 0xFFF44336, QStringLiteral("Out of Stock"), false};
  if (quantity <= criticalThreshold) return StockLevel{Kind::Critical, 0xFFD32F2F, left, false};
  if (quantity <= lowThreshold) return StockLevel{Kind::Low, 0xFFFF9800, left, false};
  return StockLevel{Kind::Enough, 0xFF4CAF50, count, true};
}
