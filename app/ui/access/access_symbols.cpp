/*
 * Makes icons whose shapes are drawn by code at the size asked for. The public functions wrap
 * their drawing in a function object, symbol() puts that into a SymbolEngine, and Qt calls the
 * engine when the icon is painted. The shapes use coordinates from 0 to 24; paint() alone turns
 * them into real pixels.
 */
#include "ui/access/access_symbols.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

// Paints a symbol drawn on a 24 x 24 grid at any size the icon is asked for.
class SymbolEngine final : public QIconEngine {
public:
  using Draw = std::function<void(QPainter&)>;
  explicit SymbolEngine(Draw draw) : draw_(std::move(draw)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rect.topLeft());
    // Dividing by 24.0 keeps the fraction: a 36 pixel rect scales by 1.5, so (12, 12) lands at
    // (18, 18), where whole numbers would give a scale of 1. Pen widths scale along.
    painter->scale(rect.width() / 24.0, rect.height() / 24.0);
    if (mode == QIcon::Disabled) painter->setOpacity(0.4);
    draw_(*painter);
    painter->restore();
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pixmap(size);
    // A new pixmap's content is undefined, so without this the gaps between the strokes could show
    // garbage.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
  }
  QIconEngine* clone() const override { return new SymbolEngine(draw_); }

private:
  Draw draw_;
};

QIcon symbol(SymbolEngine::Draw draw) { return QIcon(new SymbolEngine(std::move(draw))); }

QPen strokeOf(const QColor& color, double width) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawPadlock(QPainter& p, const QColor& color, bool open) {
  p.setPen(strokeOf(color, 2.2));
  p.setBrush(Qt::NoBrush);
  QPainterPath shackle;
  shackle.moveTo(7.5, 11);
  shackle.lineTo(7.5, 7.5);
  // Half circle from the left leg's top at (7.5, 7.5) clockwise over y 3 to the right side at
  // (16.5, 7.5); a positive sweep would run through the bottom.
  shackle.arcTo(QRectF(7.5, 3, 9, 9), 180, -180);
  shackle.lineTo(16.5, open ? 6.5 : 11);
  // Raised by 1.5, the left foot ends at y 9.5, clear of the body's top edge at 11.
  if (open) shackle.translate(0, -1.5);
  p.drawPath(shackle);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
}

void drawCircleMark(QPainter& p, const QColor& color, bool exclamation) {
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawEllipse(QRectF(2, 2, 20, 20));
  p.setPen(strokeOf(Qt::white, 2.4));
  if (exclamation) {
    p.drawLine(QPointF(12, 7), QPointF(12, 13));
    p.drawPoint(QPointF(12, 17));
  } else {
    p.drawPoint(QPointF(12, 7.5));
    p.drawLine(QPointF(12, 11), QPointF(12, 17));
  }
}

}  // namespace

namespace AccessSymbols {

QIcon blocked(const QColor& color) {
  return symbol([color](QPainter& p) {
    p.setPen(strokeOf(color, 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(3, 3, 18, 18));
    // The ring crosses the diagonal at 12 - 9 x 0.707, about 5.64, so a bar starting at 5.8 meets
    // it.
    p.drawLine(QPointF(5.8, 5.8), QPointF(18.2, 18.2));
  });
}

QIcon lock(const QColor& color) {
  return symbol([color](QPainter& p) { drawPadlock(p, color, false); });
}

QIcon openLock(const QColor& color) {
  return symbol([color](QPainter& p) { drawPadlock(p, color, true); });
}

QIcon eye(const QColor& color, bool crossed) {
  return symbol([color, crossed](QPainter& p) {
    p.setPen(strokeOf(color, 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath outline;
    outline.moveTo(2, 12);
    // The curve does not reach its control point: the upper lid peaks at y 7, halfway between 12
    // and 2.
    outline.quadTo(12, 2, 22, 12);
    outline.quadTo(12, 22, 2, 12);
    p.drawPath(outline);
    p.setBrush(color);
    p.drawEllipse(QPointF(12, 12), 3, 3);
    if (crossed) p.drawLine(QPointF(4, 20), QPointF(20, 4));
  });
}

QIcon arrowBack(const QColor& color) {
  return symbol([color](QPainter& p) {
    p.setPen(strokeOf(color, 2.2));
    p.drawLine(QPointF(4.5, 12), QPointF(19.5, 12));
    p.drawLine(QPointF(4.5, 12), QPointF(11, 5.5));
    p.drawLine(QPointF(4.5, 12), QPointF(11, 18.5));
  });
}

QIcon info(const QColor& color) {
  return symbol([color](QPainter& p) { drawCircleMark(p, color, false); });
}

QIcon error(const QColor& color) {
  return symbol([color](QPainter& p) { drawCircleMark(p, color, true); });
}

}  // namespace AccessSymbols
