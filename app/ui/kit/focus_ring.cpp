/*
 * Draws the focus ring and tests which key presses count as pressing a control.
 */
#include "ui/kit/focus_ring.h"

#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

void paintFocusRing(QPainter& painter, const QRectF& box, double radius) {
  // A pen is centred on its path, so the path moves in by half the width: a width of 2 is inset by
  // 1 and stays inside the box.
  const double half = theme_metrics::kFocusRingWidth / 2.0;
  QPainterPath ring;
  ring.addRoundedRect(box.adjusted(half, half, -half, -half), radius, radius);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor::fromRgba(theme_colors::kFocusRing), theme_metrics::kFocusRingWidth));
  painter.drawPath(ring);
  painter.restore();
}

bool isEnterKey(const QKeyEvent* event) {
  // The keypad's Enter carries KeypadModifier, so that one is allowed.
  if (event->modifiers() & ~Qt::KeypadModifier) return false;
  return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

bool isPressKey(const QKeyEvent* event) {
  return isEnterKey(event) || (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier);
}
