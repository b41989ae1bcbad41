#include "ui/kit/focus_ring.h"
#include "ui/kit/painted_row_parts.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

QColor tinted(QRgb colour, double alpha) {
  QColor tint(colour);
  tint.setAlphaF(alpha);
  return tint;
}

}  // namespace

// A card's surface painted straight onto the list is the surface painted on its own and then laid
// over the list whole: the straight middle filled rather than blended must not move a single pixel,
// at any size (a row too low for a middle included), with or without a review tint or the focus
// ring, on a scaled screen, and over any background.
TEST(PaintedRowParts, TheCardSurfacePaintsTheSamePixelsAsItsWholeImageLaidOver) {
  const struct {
    QSize size;
    QColor tint;
    bool focused;
    qreal scale;
  } cases[] = {
      {{1242, 48}, {}, false, 1},
      {{1242, 202}, {}, false, 1},
      {{400, 140}, tinted(theme_colors::kRed, 0.06), false, 1},
      {{1242, 48}, tinted(theme_colors::kOrange, 0.07), true, 1},
      {{300, 18}, {}, false, 1},
      {{301, 19}, {}, true, 1},
      {{640, 60}, tinted(theme_colors::kOrange, 0.07), false, 2},
  };
  for (const QRgb background : {theme_colors::kPageBackground, theme_colors::kSurface, theme_colors::kSnackBackground})
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " tint " << c.tint.isValid()
                                      << " focused " << c.focused << " scale " << c.scale << " background "
                                      << std::hex << background);
      const auto canvas = [&c](QImage::Format format, const QColor& fill) {
        QImage image(c.size * c.scale, format);
        image.setDevicePixelRatio(c.scale);
        image.fill(fill);
        return image;
      };
      // The surface alone (copied whole onto a transparent image: nothing is filled, whatever it
      // holds), then laid over the background as one image, the focus ring over it.
      QImage alone = canvas(QImage::Format_ARGB32_Premultiplied, Qt::transparent);
      {
        QPainter painter(&alone);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        PaintedRowParts::paintCardSurface(painter, QRect(QPoint(0, 0), c.size), c.tint, false);
      }
      QImage expected = canvas(QImage::Format_RGB32, QColor::fromRgba(background));
      {
        QPainter painter(&expected);
        painter.drawImage(QPoint(0, 0), alone);
        if (c.focused) paintFocusRing(painter, QRectF(QPoint(0, 0), c.size), theme_metrics::kRadiusMedium);
      }
      // Painted straight onto the background, where a list paints it: at an offset, as a row below
      // others.
      QImage list(QSize(c.size.width(), c.size.height() + 37) * c.scale, QImage::Format_RGB32);
      list.setDevicePixelRatio(c.scale);
      list.fill(QColor::fromRgba(background));
      {
        QPainter painter(&list);
        PaintedRowParts::paintCardSurface(painter, QRect(QPoint(0, 37), c.size), c.tint, c.focused);
      }
      QImage painted = list.copy(QRect(QPoint(0, 37 * c.scale), c.size * c.scale));
      painted.setDevicePixelRatio(c.scale);
      EXPECT_EQ(painted, expected);
    }
}
