#include "ui/kit/editor_card.h"

#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"

#include <QLayout>
#include <QPainter>
#include <QPainterPath>

void EditorCard::paintSurface(const QColor& tint) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme_metrics::kRadiusMedium,
                       theme_metrics::kRadiusMedium);
  painter.fillPath(shape, QColor(theme_colors::kSurface));
  if (tint.isValid()) painter.fillPath(shape, tint);
  painter.setPen(QColor(theme_colors::kDivider));
  painter.drawPath(shape);
}

void EditorCard::emitHeightIfChanged() {
  if (layout()) layout()->activate();
  const int height = sizeHint().height();
  if (height == lastHeight_) return;
  lastHeight_ = height;
  emit heightChanged();
}
