/*
 * Draws a single line of text and shrinks its font when the text is wider than the box.
 * FittedLabel keeps the text, font and colour and hands them to drawFittedText on each paint, so a
 * resize refits the text from the original size.
 */
#include "ui/home/fitted_text.h"

#include <QFontMetricsF>
#include <QPainter>

void drawFittedText(QPainter& painter, const QRectF& box, const QString& text, QFont font, const QColor& colour,
                    Qt::Alignment alignment) {
  const double natural = QFontMetricsF(font).horizontalAdvance(text);
  if (natural > box.width() && box.width() > 0) {
    // Scale the whole text, never cut it: the amount must stay readable in full.
    font.setPixelSize(std::max(1, int(font.pixelSize() * box.width() / natural)));
  }
  painter.save();
  painter.setFont(font);
  painter.setPen(colour);
  painter.drawText(box, int(alignment | Qt::AlignVCenter) | Qt::TextSingleLine, text);
  painter.restore();
}

FittedLabel::FittedLabel(int pixelSize, QFont::Weight weight, QWidget* parent) : QWidget(parent) {
  font_ = font();
  font_.setPixelSize(pixelSize);
  font_.setWeight(weight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FittedLabel::setText(const QString& text) {
  // An unchanged text costs neither a new layout nor a repaint.
  if (text == text_) return;
  text_ = text;
  updateGeometry();
  update();
}

void FittedLabel::setColour(const QColor& colour) {
  colour_ = colour;
  update();
}

QSize FittedLabel::sizeHint() const {
  const QFontMetrics metrics(font_);
  return {metrics.horizontalAdvance(text_), int(metrics.height() * 1.2)};
}

void FittedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  drawFittedText(painter, QRectF(rect()), text_, font_, colour_, Qt::AlignLeft);
}
