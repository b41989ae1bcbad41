#pragma once

// Contrast of text against its background, as the Web Content Accessibility Guidelines define it:
// (L1 + 0.05) / (L2 + 0.05) of the relative luminances, lighter over darker, from 1 to 21.
// Body text needs 4.5:1, large text (figures, titles from 18 px bold or 24 px) 3:1.

#include <QColor>
#include <QRgb>

inline constexpr double kBodyTextContrast = 4.5;
inline constexpr double kLargeTextContrast = 3.0;

double relativeLuminance(const QColor& colour);
double contrastRatio(const QColor& a, const QColor& b);

// `colour` itself when it reaches `minimum` against `background`; otherwise the same hue and
// saturation made darker (on a light background) or lighter (on a dark one), just far enough.
QColor readableText(const QColor& colour, const QColor& background, double minimum = kBodyTextContrast);

// What shows where a translucent `top` is laid over an opaque `below` (a hover shade over the
// page, a tint over a card): the background a text on it is read against.
constexpr QRgb laidOver(QRgb top, QRgb below) {
  const int a = qAlpha(top);
  const auto channel = [a](int over, int under) { return (over * a + under * (255 - a) + 127) / 255; };
  return qRgb(channel(qRed(top), qRed(below)), channel(qGreen(top), qGreen(below)), channel(qBlue(top), qBlue(below)));
}

// Each colour the theme uses for text, with the background it is drawn on (shades laid over the
// surface below them, as they are seen) and the contrast it must reach there.
struct ThemeTextPair {
  const char* name;
  QRgb text;
  QRgb background;
  double minimum;
};
extern const ThemeTextPair kThemeTextPairs[];
extern const int kThemeTextPairCount;
