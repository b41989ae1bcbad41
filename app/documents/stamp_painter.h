#pragma once

#include "domain/stamp_design.h"

#include <QByteArray>
#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

class QPainter;

// The font a stamp is lettered in: a family (none: the default) and its fallbacks in order.
struct StampFonts {
  std::optional<QString> family{};
  QStringList fallback = {QStringLiteral("Roboto"), QStringLiteral("Arial"), QStringLiteral("sans-serif")};
};

struct FittedText {
  QString text{};
  double fontSize = 0;
};

// The largest whole-unit step down from `font`'s size (14 when it has none) at which `text`
// fits `maxWidth` on one line; at `minimumSize`, the text shortened with "…" until it fits.
FittedText fitTextToWidth(const QFont& font, const QString& text, bool rightToLeft, double maxWidth,
                          double minimumSize);

// Draws the stamp of `layout` centred in an area of `size` (radius: half the shorter side).
void paintStamp(QPainter& painter, const QSizeF& size, const StampLayout& layout, const StampFonts& fonts);

// The design as a 1024 × 1024 PNG on a transparent background. Throws StateError "Failed to
// encode stamp PNG." when the encoder gives no data.
QByteArray renderStampToPng(const StampDesign& design, const StampFonts& fonts);
