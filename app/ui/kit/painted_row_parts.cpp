#include "ui/kit/painted_row_parts.h"

#include "ui/kit/cached_pixmap.h"
#include "ui/kit/focus_ring.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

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
  painter.drawPixmap(rect.topLeft(), surface);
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
