#include "ui/kit/painted_row_parts.h"

#include "ui/kit/cached_pixmap.h"
#include "ui/kit/focus_ring.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// Copies the surface drawn by paintCardSurface to `rect`. Only its rounded ends are blended: the
// rows between them are alike (the outline's column at each side and the fill between, every pixel
// opaque), so they are filled, which costs a fraction of blending a list-wide row pixel by pixel
// and gives the same pixels. Wherever that does not hold exactly (a scaled device, a painter that
// transforms or blends otherwise, rows that differ), the whole pixmap is drawn.
void drawSurface(QPainter& painter, const QRect& rect, const QPixmap& surface) {
  const int end = theme_metrics::kRadiusMedium + 1;
  const int width = rect.width();
  const int height = rect.height();
  const bool plain = surface.devicePixelRatio() == 1 && surface.size() == rect.size() &&
                     painter.transform().type() <= QTransform::TxTranslate && painter.opacity() == 1 &&
                     painter.compositionMode() == QPainter::CompositionMode_SourceOver;
  if (!plain || height <= 2 * end || width < 3) {
    painter.drawPixmap(rect.topLeft(), surface);
    return;
  }
  // The colours of the first row between the ends, which the last one must share.
  const QImage image = surface.toImage();
  const QRgb left = image.pixel(0, end);
  const QRgb fill = image.pixel(1, end);
  const QRgb right = image.pixel(width - 1, end);
  const int last = height - end - 1;
  const bool alike = image.pixel(0, last) == left && image.pixel(1, last) == fill &&
                     image.pixel(width - 2, last) == fill && image.pixel(width - 1, last) == right;
  if (!alike || qAlpha(left) != 255 || qAlpha(fill) != 255 || qAlpha(right) != 255) {
    painter.drawPixmap(rect.topLeft(), surface);
    return;
  }
  painter.drawPixmap(QRect(rect.left(), rect.top(), width, end), surface, QRect(0, 0, width, end));
  painter.drawPixmap(QRect(rect.left(), rect.top() + height - end, width, end), surface,
                     QRect(0, height - end, width, end));
  const int top = rect.top() + end;
  const int rows = height - 2 * end;
  painter.fillRect(QRect(rect.left(), top, 1, rows), QColor::fromRgba(left));
  painter.fillRect(QRect(rect.left() + 1, top, width - 2, rows), QColor::fromRgba(fill));
  painter.fillRect(QRect(rect.right(), top, 1, rows), QColor::fromRgba(right));
}

}  // namespace

namespace PaintedRowParts {

QFont sizedFont(const QFont& base, int pixels, int weight) {
  QFont font = base;
  font.setPixelSize(pixels);
  font.setWeight(QFont::Weight(weight));
  return font;
}

int textHeight(const QFont& font) { return QFontMetrics(font).height(); }

void paintCardSurface(QPainter& painter, const QRect& rect, const QColor& tint, bool focused) {
  using theme_metrics::kRadiusMedium;
  // Stroking the antialiased rounded outline is the dearest part of a row, and the rows of a list
  // come in few sizes: the surface is drawn once per size and tint, then copied.
  const QString key = QStringLiteral("paintedRow|%1").arg(tint.isValid() ? QString::number(tint.rgba()) : QString());
  const QPixmap surface =
      cachedPixmap(key, rect.size(), painter.device()->devicePixelRatioF(), [&rect, &tint](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(rect.size())).adjusted(0.5, 0.5, -0.5, -0.5), kRadiusMedium,
                             kRadiusMedium);
        p.fillPath(shape, QColor(theme_colors::kSurface));
        if (tint.isValid()) p.fillPath(shape, tint);
        p.setPen(QColor(theme_colors::kDivider));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
      });
  drawSurface(painter, rect, surface);
  if (focused) paintFocusRing(painter, QRectF(rect), kRadiusMedium);
}

void paintActionIcon(QPainter& painter, const PaintedAction& action, int iconSize, bool hovered, bool keyed) {
  const QRectF round = QRectF(action.rect).adjusted(2, 2, -2, -2);
  if (hovered) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(theme_colors::kHoverShade));
    painter.drawEllipse(round);
  }
  if (keyed) paintFocusRing(painter, round, round.height() / 2);
  const QRect glyph(action.rect.center() - QPoint(iconSize / 2 - 1, iconSize / 2 - 1), QSize(iconSize, iconSize));
  action.action.icon.paint(&painter, glyph, Qt::AlignCenter, action.action.enabled ? QIcon::Normal : QIcon::Disabled);
}

}  // namespace PaintedRowParts

const QIcon& PaintedIcons::of(const QString& name, QRgb colour, int size) const {
  const QString key = name + QLatin1Char('|') + QString::number(colour, 16) + QLatin1Char('|') + QString::number(size);
  auto found = icons_.find(key);
  if (found == icons_.end()) found = icons_.insert(key, Icons::icon(name, QColor::fromRgba(colour), size));
  return *found;
}
