#pragma once

#include <QRgb>
#include <QString>

// How much of an item is left, as the stock badge tells it.
struct StockLevel {
  enum class Kind { OutOfStock, Critical, Low, Enough };

  Kind kind = Kind::Enough;
  QRgb colour = 0;
  QString text;
  // The quiet look of a level that needs no attention.
  bool subtle = false;

  static constexpr double kLowThreshold = 10;
  static constexpr double kCriticalThreshold = 5;

  // The first level that applies, in the order out of stock (quantity <= 0), critical
  // (<= criticalThreshold), low (<= lowThreshold), enough; not-a-number fails every comparison
  // and is enough. The number is the quantity rounded to a whole number, half away from zero.
  static StockLevel of(double quantity, double lowThreshold = kLowThreshold,
                       double criticalThreshold = kCriticalThreshold);
};
