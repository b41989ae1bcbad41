/*
 * Draws round stamps with QPainter, as vector shapes and fitted text around an origin at the
 * stamp's centre. renderStampToPng resolves a design to a layout and hands it to paintStamp, which
 * sets up a StampCanvas and lets drawTemplate choose the rings, slots, ribbon and centre text.
 * Sizes and distances are fractions of the radius, so a stamp keeps its proportions at different
 * sizes. A distressed stamp is first drawn on a separate transparent layer, worn there, and then
 * laid on the target. Angles are in radians and y grows downwards, so -pi/2 points to the top.
 */
#include "documents/stamp_painter.h"

#include "base/errors.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTextLayout>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
const QChar kEllipsis(0x2026);

// The width of the text on one line, laid out in its direction (shaping differs by direction).
double lineWidth(const QString& text, const QFont& font, bool rightToLeft) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  double width = 0;
  if (line.isValid()) {
    // A practically unlimited line width lets naturalTextWidth report the text's own extent.
    line.setLineWidth(std::numeric_limits<float>::max());
    width = line.naturalTextWidth();
  }
  layout.endLayout();
  return width;
}

// Stamp sizes are in the canvas's pixels, whatever the device's resolution.
QFont sized(QFont font, double size) {
  // A pixel size must be at least 1, so a tiny size such as 0.3, which rounds to 0, is raised to
  // 1.
  font.setPixelSize(std::max(1, int(std::lround(size))));
  return font;
}

bool carriesText(const StampSlot& slot) {
  return slot.render == SlotRender::arcText || slot.render == SlotRender::straightBand;
}

// Everything one paint needs besides the painter: radius, ink and lettering.
struct StampCanvas {
  // The painter, layout and fonts are held by reference, so a canvas must not outlive the call
  // that made it.
  QPainter& painter;
  const StampLayout& layout;
  double r;
  QColor ink;
  const StampFonts& fonts;

  QFont style(QFont::Weight weight, double size) const {
    QFont font;
    QStringList families;
    // The chosen family goes first in the list, so the fallbacks serve only when it is missing or
    // lacks a character.
    if (fonts.family) families << *fonts.family;
    families << fonts.fallback;
    font.setFamilies(families);
    font.setWeight(weight);
    return sized(font, size);
  }

  void ring(double radius, double width) const {
    // The pen is centred on the radius: a ring at 0.96 r with width 0.02 r covers 0.95 r to 0.97
    // r.
    painter.setPen(QPen(ink, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(0, 0), radius, radius);
  }

  void star(const QPointF& centre, double outer) const {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
      // Ten corners, 36 degrees apart, alternate between the outer radius and 0.42 of it; starting
      // at -pi/2 puts the first tip straight up.
      const double angle = i * kPi / 5 - kPi / 2;
      const double radius = i % 2 == 0 ? outer : 0.42 * outer;
      const QPointF point = centre + QPointF(std::cos(angle) * radius, std::sin(angle) * radius);
      if (i == 0) path.moveTo(point);
      else path.lineTo(point);
    }
    path.closeSubpath();
    painter.fillPath(path, ink);
  }

  void dot(const QPointF& centre, double radius) const {
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawEllipse(centre, radius, radius);
    painter.setBrush(Qt::NoBrush);
  }

  // One line of text centred on `centre`, fitted to `maxWidth`.
  void straightText(const QString& text, const QPointF& centre, const QColor& color, bool rightToLeft,
                    QFont::Weight weight, double size, double maxWidth) const {
    if (text.trimmed().isEmpty()) return;
    // Right-to-left text is left as typed; other text is set in capitals, and it is the capitals
    // that must be measured.
    const QString shown = rightToLeft ? text : text.toUpper();
    // The text may shrink to 45 percent of the asked size before fitTextToWidth starts cutting it.
    // The result must be drawn with the returned size and text, not the ones passed in.
    const FittedText fitted = fitTextToWidth(style(weight, size), shown, rightToLeft, maxWidth, 0.45 * size);
    const QFont font = style(weight, fitted.fontSize);
    const QFontMetricsF metrics(font);
    const double width = lineWidth(fitted.text, font, rightToLeft);
    painter.setFont(font);
    painter.setPen(color);
    painter.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // The box is one pixel wider than the text on each side, so a small measuring difference does
    // not clip the outer letters.
    const QRectF box(centre.x() - width / 2 - 1, centre.y() - metrics.height() / 2, width + 2, metrics.height());
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, fitted.text);
    painter.setLayoutDirection(Qt::LeftToRight);
  }

  void arcText(const QString& text, bool top, double f, double radius) const {
    // The text is split into code points, not UTF-16 units, so a character outside the basic plane
    // stays whole. Each one is then drawn alone, which would break the joins of a cursive script.
    const QList<uint> codePoints = text.toUpper().toUcs4();
    if (codePoints.isEmpty()) return;
    const double gap = 0.14 * f;
    QStringList glyphs;
    for (uint cp : codePoints) glyphs << QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
    QFont font = style(QFont::DemiBold, f);
    auto sweepOf = [&](const QFont& glyphFont) {
      const QFontMetricsF metrics(glyphFont);
      double sweep = 0;
      // An advance divided by the radius is the angle it takes on the circle, in radians.
      for (const QString& glyph : glyphs) sweep += (metrics.horizontalAdvance(glyph) + gap) / radius;
      return sweep;
    };
    double sweep = sweepOf(font);
    // The lettering may span about 2.3 radians, or 132 degrees. A sweep of 4.6 halves the font
    // size; since the gap keeps its first size and the font is rounded to whole pixels, the sweep
    // is measured again so that the text stays centred.
    if (sweep > 2.3) {
      font = style(QFont::DemiBold, f * 2.3 / sweep);
      sweep = sweepOf(font);
    }
    const QFontMetricsF metrics(font);
    // Both arcs read from left to right: the top one runs with growing angles, the bottom one with
    // falling angles. For a sweep of 2 the top goes from about -2.57 to -0.57 and the bottom from
    // 2.57 to 0.57.
    const double d = top ? 1 : -1;
    double a = (top ? -kPi / 2 : kPi / 2) - (sweep / 2) * d;
    painter.setFont(font);
    painter.setPen(ink);
    for (const QString& glyph : glyphs) {
      const double width = metrics.horizontalAdvance(glyph);
      const double step = (width + gap) / radius;
      painter.save();
      // The order of the transforms matters: turn to the middle of the glyph's step, move out to
      // the radius, then turn the glyph upright. At the very top -90 + 90 gives 0 degrees, at the
      // very bottom 90 + 270 gives a full turn. The save and restore keep one glyph's turn from
      // adding to the next.
      painter.rotate((a + (step / 2) * d) * 180 / kPi);
      painter.translate(radius, 0);
      painter.rotate(top ? 90 : 270);
      painter.drawText(QRectF(-width / 2, -metrics.height() / 2, width, metrics.height()), Qt::AlignCenter, glyph);
      painter.restore();
      a += step * d;
    }
  }

  void slot(const StampSlot& slot, bool top, double f, double radius) const {
    const double c = top ? -kPi / 2 : kPi / 2;
    switch (slot.render) {
      case SlotRender::arcText:
        arcText(slot.text, top, f, radius);
        break;
      case SlotRender::straightBand:
        // A straight band sits across the ring at the slot's middle; it is laid out right to left,
        // so its text is not put in capitals.
        straightText(slot.text, QPointF(0, top ? -radius : radius), ink, true, QFont::DemiBold, f, 1.3 * radius);
        break;
      case SlotRender::starArc:
        for (int i = 0; i < 5; ++i) {
          // Five stars spread from 0.75 radians before the slot's middle to 0.75 after it, 0.375
          // apart.
          const double angle = c - 0.75 + i * 1.5 / 4;
          star(QPointF(std::cos(angle) * radius, std::sin(angle) * radius), 0.42 * f);
        }
        break;
      case SlotRender::dotRing:
        for (int i = 0; i <= 12; ++i) {
          // Thirteen dots, both ends included, reach 0.85 radians to each side of the slot's
          // middle.
          const double angle = c - 0.85 + i * 1.7 / 12;
          dot(QPointF(std::cos(angle) * radius, std::sin(angle) * radius), 0.16 * f);
        }
        break;
    }
  }

  void ringSlots(double f, double radius) const {
    slot(layout.top, true, f, radius);
    slot(layout.bottom, false, f, radius);
  }

  void centerBlock(double k, double maxWidth) const {
    const double cy = layout.subText.isEmpty() ? 0 : -0.06 * r;
    // With both arcs empty the centre text grows by 22 percent: k = 0.25 gives 0.305 r instead of
    // 0.25 r. The line below follows, as its distance is taken from s.
    const double s = layout.bothArcsEmpty() ? k * r * 1.22 : k * r;
    straightText(layout.centerText, QPointF(0, cy), ink, layout.centerRtl, QFont::ExtraBold, s, maxWidth);
    if (!layout.subText.isEmpty())
      straightText(layout.subText, QPointF(0, cy + 0.62 * s + 0.04 * r), ink, layout.subRtl, QFont::DemiBold, 0.085 * r,
                   0.92 * maxWidth);
  }

  void accentRow(double y) const {
    for (double x : {-0.16 * r, 0.0, 0.16 * r}) {
      if (layout.stars) star(QPointF(x, y), 0.05 * r);
      else dot(QPointF(x, y), 0.022 * r);
    }
  }

  // Lengths are in the canvas's pixels, tilt is in radians and cy moves the band's centre down
  // from the stamp's centre.
  struct Ribbon {
    double fontSize, height, width;
    double tilt = 0, cy = 0;
    bool tails = false;
    std::optional<double> clipRadius{};
  };

  void ribbon(const Ribbon& ribbon) const {
    painter.save();
    // The clip is set before the move and the tilt, so its circle stays centred on the stamp and
    // not on the band.
    if (ribbon.clipRadius) {
      QPainterPath clip;
      clip.addEllipse(QPointF(0, 0), *ribbon.clipRadius, *ribbon.clipRadius);
      painter.setClipPath(clip, Qt::IntersectClip);
    }
    painter.translate(0, ribbon.cy);
    painter.rotate(ribbon.tilt * 180 / kPi);
    const double w = ribbon.width, h = ribbon.height;
    if (ribbon.tails) {
      // Black at alpha 0x59 laid over the ink.
      const double alpha = 0x59 / 255.0;
      // The mix is worked out as an opaque colour, about 65 percent of each ink channel, so the
      // tails do not depend on what lies beneath them.
      const QColor shade = QColor::fromRgbF(float(ink.redF() * (1 - alpha)), float(ink.greenF() * (1 - alpha)),
                                            float(ink.blueF() * (1 - alpha)));
      for (double side : {-1.0, 1.0}) {
        QPainterPath tail;
        tail.moveTo(side * w / 2, -h / 2);
        tail.lineTo(side * (w / 2 + 0.75 * h), -h / 2);
        // The point at mid-height lies 0.42 h back from the tips, which cuts the swallowtail
        // notch; side mirrors the same outline to the left and right.
        tail.lineTo(side * (w / 2 + 0.75 * h - 0.42 * h), 0);
        tail.lineTo(side * (w / 2 + 0.75 * h), h / 2);
        tail.lineTo(side * w / 2, h / 2);
        tail.closeSubpath();
        painter.fillPath(tail, shade);
      }
    }
    QPainterPath band;
    band.addRoundedRect(QRectF(-w / 2, -h / 2, w, h), 0.1 * h, 0.1 * h);
    painter.fillPath(band, ink);
    straightText(layout.centerText, QPointF(0, 0), Qt::white, layout.centerRtl, QFont::Black, ribbon.fontSize,
                 0.82 * w);
    painter.restore();
  }

  void scallop(double base) const {
    QPainterPath path;
    // 208 steps over 26 lobes give 8 points to a lobe, and the radius swings between 0.95 and 1.0
    // of base. Changing one count without the other makes the lobes coarser or uneven.
    for (int i = 0; i <= 208; ++i) {
      const double t = double(i) / 208 * 2 * kPi;
      const double radius = 0.95 * base + 0.05 * base * (0.5 + 0.5 * std::cos(26 * t));
      const QPointF point(std::cos(t) * radius, std::sin(t) * radius);
      if (i == 0) path.moveTo(point);
      else path.lineTo(point);
    }
    path.closeSubpath();
    painter.setPen(QPen(ink, 0.022 * r));
    painter.drawPath(path);
  }

  void drawTemplate() const {
    const bool bothText = carriesText(layout.top) && carriesText(layout.bottom);
    switch (layout.stampTemplate) {
      case StampTemplate::originalRing:
        ring(0.96 * r, 0.022 * r);
        ring(0.895 * r, 0.008 * r);
        ring(0.6 * r, 0.013 * r);
        ringSlots(0.155 * r, 0.785 * r);
        // The side stars separate two lettered arcs; beside a star arc or a dot ring they are left
        // out.
        if (bothText) {
          star(QPointF(0.785 * r, 0), 0.05 * r);
          star(QPointF(-0.785 * r, 0), 0.05 * r);
        }
        centerBlock(0.27, 0.98 * r);
        break;
      case StampTemplate::guaranteeSeal:
        scallop(0.95 * r);
        ring(0.7 * r, 0.011 * r);
        ringSlots(0.135 * r, 0.84 * r);
        accentRow(-0.38 * r);
        accentRow(0.38 * r);
        centerBlock(0.25, 0.92 * r);
        break;
      case StampTemplate::completeBanner: {
        ring(0.96 * r, 0.02 * r);
        ring(0.72 * r, 0.01 * r);
        ringSlots(0.14 * r, 0.84 * r);
        // Empty arcs leave room for a taller ribbon, and its lettering grows with it because the
        // font size is a share of h.
        const double h = layout.bothArcsEmpty() ? 0.46 * r : 0.4 * r;
        const double cy = layout.subText.isEmpty() ? 0 : -0.06 * r;
        ribbon({.fontSize = 0.54 * h, .height = h, .width = 1.38 * r, .cy = cy});
        if (!layout.subText.isEmpty())
          straightText(layout.subText, QPointF(0, cy + h / 2 + 0.11 * r), ink, layout.subRtl, QFont::DemiBold,
                       0.085 * r, 0.72 * r);
        break;
      }
      case StampTemplate::diagonalBanner: {
        ring(0.96 * r, 0.02 * r);
        ring(0.86 * r, 0.008 * r);
        ringSlots(0.135 * r, 0.83 * r);
        const double h = layout.bothArcsEmpty() ? 0.48 * r : 0.42 * r;
        // The tilt of -0.2 radians, about 11.5 degrees, raises the right end, and the clip ends at
        // the inner edge of the outer ring: 0.96 r less half of 0.02 r.
        ribbon(
            {.fontSize = 0.52 * h, .height = h, .width = 1.1 * r, .tilt = -0.2, .tails = true, .clipRadius = 0.95 * r});
        break;
      }
    }
  }

  // Worn rubber: specks and scratches erased from the ink, the same for the same seed.
  void distress() const {
    QRandomGenerator random(quint32(layout.grungeSeed));
    // Each draw takes the next number of the seeded sequence, so adding, dropping or reordering
    // draws changes the wear of existing seeds.
    auto draw = [&] { return random.generateDouble(); };
    painter.save();
    QPainterPath clip;
    clip.addEllipse(QPointF(0, 0), 0.995 * r, 0.995 * r);
    painter.setClipPath(clip, Qt::IntersectClip);
    // Clear mode makes the covered pixels transparent whatever the brush colour. It would also
    // erase a background, so this must run on a layer that holds the stamp alone.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int i = 0; i < 240; ++i) {
      const double angle = draw() * 2 * kPi;
      // The square root spreads the specks evenly over the area; without it they would crowd at
      // the centre. A draw of 0.25 lands at half the reach.
      const double distance = std::sqrt(draw()) * 0.98 * r;
      const double radius = (draw() * 0.011 + 0.003) * r;
      painter.drawEllipse(QPointF(std::cos(angle) * distance, std::sin(angle) * distance), radius, radius);
    }
    for (int i = 0; i < 7; ++i) {
      const double angle = draw() * 2 * kPi;
      const double length = (draw() * 0.6 + 0.25) * r;
      const double x = (draw() * 2 - 1) * 0.55 * r;
      const double y = (draw() * 2 - 1) * 0.55 * r;
      const double width = (draw() * 0.006 + 0.004) * r;
      painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap));
      const QPointF half(std::cos(angle) * length / 2, std::sin(angle) * length / 2);
      painter.drawLine(QPointF(x, y) - half, QPointF(x, y) + half);
    }
    painter.restore();
  }
};

}  // namespace

FittedText fitTextToWidth(const QFont& font, const QString& text, bool rightToLeft, double maxWidth,
                          double minimumSize) {
  auto fits = [&](const QString& candidate, double size) {
    const double width = lineWidth(candidate, sized(font, size), rightToLeft);
    // A NaN limit never fits, so the search below ends with the ellipsis alone.
    return !std::isnan(maxWidth) && width <= maxWidth;
  };
  double size = font.pixelSize() > 0 ? font.pixelSize() : 14;
  // From 20 with a minimum of 9 this tries 20, 19 and so on to 10; the minimum itself is tried
  // after the loop, even when it is not a whole step away.
  while (size > minimumSize) {
    if (fits(text, size)) return {text, size};
    size -= 1;
  }
  if (fits(text, minimumSize)) return {text, minimumSize};
  QString shortened = text;
  while (true) {
    // Ends the search: with fewer than two units left the ellipsis is returned without being
    // measured, so it may be wider than maxWidth.
    if (shortened.size() < 2) return {QString(kEllipsis), minimumSize};
    shortened.chop(1);
    const QString candidate = shortened + kEllipsis;
    if (fits(candidate, minimumSize)) return {candidate, minimumSize};
  }
}

void paintStamp(QPainter& painter, const QSizeF& size, const StampLayout& layout, const StampFonts& fonts) {
  const double r = std::min(size.width(), size.height()) / 2;
  if (r <= 0) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.translate(size.width() / 2, size.height() / 2);
  const StampCanvas canvas{painter, layout, r, QColor::fromRgba(stampInk(layout.color)), fonts};
  if (!layout.distressed) {
    canvas.drawTemplate();
    painter.restore();
    return;
  }
  // The texture erases ink only: it works on a layer of its own, then the layer is laid on.
  const int side = int(std::ceil(2 * r * 1.04));
  // The side leaves 4 percent beyond the diameter, so strokes near the rim are not cut: r = 512
  // gives 1065 pixels.
  QImage layer(side, side, QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    // The inner block ends this painter before the layer is drawn onto the target.
    QPainter layerPainter(&layer);
    layerPainter.setRenderHint(QPainter::Antialiasing);
    layerPainter.setRenderHint(QPainter::TextAntialiasing);
    layerPainter.translate(side / 2.0, side / 2.0);
    const StampCanvas onLayer{layerPainter, layout, r, canvas.ink, fonts};
    onLayer.drawTemplate();
    onLayer.distress();
  }
  // The painter's origin is still the stamp's centre, so half the side back on both axes lines the
  // layer up with it.
  painter.drawImage(QPointF(-side / 2.0, -side / 2.0), layer);
  painter.restore();
}

QByteArray renderStampToPng(const StampDesign& design, const StampFonts& fonts) {
  const StampLayout layout = resolveStampLayout(design);
  QImage image(1024, 1024, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The painter must be gone before the image is saved, hence the block.
    QPainter painter(&image);
    paintStamp(painter, QSizeF(1024, 1024), layout, fonts);
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG") || png.isEmpty()) throw StateError(QStringLiteral("Failed to encode stamp PNG."));
  return png;
}
