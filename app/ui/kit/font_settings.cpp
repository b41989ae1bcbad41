/*
 * Builds the fonts and family lists for the text settings, passing the chosen names through the
 * normalize functions first.
 */
#include "ui/kit/font_settings.h"

#include <algorithm>
#include <cmath>

QString englishFamily(const QString& name) { return normalizeEnglishFont(name); }

QFont scaledFont(QFont font, qreal factor) {
  // pixelSize is -1 for a font sized in points. Pixel sizes are whole, so the result is rounded
  // and held at 1 or more: 10 times 1.25 gives 13.
  if (font.pixelSize() > 0) font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * factor))));
  else if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * factor);
  return font;
}

QFont englishTextTheme(const QString& name, const QStringList& fallback) {
  QFont font;
  font.setFamilies(QStringList{englishFamily(name)} + fallback);
  return font;
}

// The lists are static, so the returned reference stays valid. A normalized key that is neither
// noto nor system gets the jameel list.
const QStringList& urduFallback(const QString& key) {
  static const QStringList jameel{QStringLiteral("Jameel Noori Nastaleeq"), QStringLiteral("Noto Nastaliq Urdu")};
  static const QStringList noto{QStringLiteral("Noto Nastaliq Urdu")};
  static const QStringList system;
  const QString normalized = normalizeUrduFont(key);
  if (normalized == QLatin1String("noto")) return noto;
  if (normalized == QLatin1String("system")) return system;
  return jameel;
}

QStringList urduCanvasFallback(const QString& key) {
  return urduFallback(key) + QStringList{QStringLiteral("Poppins")};
}
