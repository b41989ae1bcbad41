#include "ui/home/stat_card.h"

#include "base/formatting.h"
#include "ui/home/fitted_text.h"
#include "ui/shell/shell_icons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

struct CardSizes {
  double padding;
  double iconBox;
  double icon;
  double gap;
  int labelPx;
  double rowGap;
  int valuePx;
};

CardSizes sizesFor(bool compact) {
  if (compact) return {10, 26, 15, 7, 11, 8, 16};
  return {12, 30, 17, 8, 12, 10, 19};
}

int heightFor(bool compact) {
  const CardSizes s = sizesFor(compact);
  return int(std::ceil(s.padding * 2 + s.iconBox + s.rowGap + s.valuePx * 1.2)) + 2;
}

}  // namespace

StatCard::StatCard(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  setAttribute(Qt::WA_Hover);
}

void StatCard::setFigure(const QColor& colour, const QString& icon, const QString& label, double value) {
  const QString text = formatAmount(value);
  if (colour == colour_ && icon == icon_ && label == label_ && text == valueText_) return;
  colour_ = colour;
  icon_ = icon;
  label_ = label;
  valueText_ = text;
  setAccessibleName(label_ + QStringLiteral(": ") + valueText_);
  update();
}

void StatCard::setCompact(bool compact) {
  if (compact == compact_) return;
  compact_ = compact;
  updateGeometry();
  update();
}

void StatCard::setOnTap(std::function<void()> onTap) {
  onTap_ = std::move(onTap);
  setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QSize StatCard::sizeHint() const { return {compact_ ? 160 : 240, heightFor(compact_)}; }
QSize StatCard::minimumSizeHint() const { return {0, heightFor(compact_)}; }

void StatCard::paintEvent(QPaintEvent*) {
  const CardSizes s = sizesFor(compact_);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);

  // A slight elevation: a soft line under the card, then the white card with its corners.
  const QRectF card = QRectF(rect()).adjusted(1, 0.5, -1, -1.5);
  QPainterPath outline;
  outline.addRoundedRect(card, 12, 12);
  painter.fillPath(outline.translated(0, 1), QColor(0, 0, 0, 22));
  QColor surface = Qt::white;
  if (onTap_ && pressed_) surface = QColor(0xEE, 0xEE, 0xEE);
  else if (onTap_ && underMouse()) surface = QColor(0xFA, 0xFA, 0xFA);
  painter.fillPath(outline, surface);
  painter.setPen(QPen(QColor(0, 0, 0, 14), 1));
  painter.drawPath(outline);

  const QRectF inner = card.adjusted(s.padding, s.padding, -s.padding, -s.padding);
  QColor tint = colour_;
  tint.setAlphaF(0.12);
  const QRectF iconBox(inner.left(), inner.top(), s.iconBox, s.iconBox);
  QPainterPath box;
  box.addRoundedRect(iconBox, 8, 8);
  painter.fillPath(box, tint);
  const double iconInset = (s.iconBox - s.icon) / 2;
  ShellIcons::paint(painter, icon_, iconBox.adjusted(iconInset, iconInset, -iconInset, -iconInset), colour_);

  QFont labelFont = font();
  labelFont.setPixelSize(s.labelPx);
  labelFont.setWeight(QFont::Medium);
  const QFontMetrics labelMetrics(labelFont);
  const QRectF labelBox(iconBox.right() + s.gap, inner.top(), inner.right() - iconBox.right() - s.gap, s.iconBox);
  painter.setFont(labelFont);
  painter.setPen(QColor(0x75, 0x75, 0x75));
  painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter,
                   labelMetrics.elidedText(label_, Qt::ElideRight, int(labelBox.width())));

  QFont valueFont = font();
  valueFont.setPixelSize(s.valuePx);
  valueFont.setWeight(QFont::DemiBold);
  const QRectF valueBox(inner.left(), iconBox.bottom() + s.rowGap, inner.width(), s.valuePx * 1.2);
  drawFittedText(painter, valueBox, valueText_, valueFont, colour_, Qt::AlignLeft);
}

void StatCard::mousePressEvent(QMouseEvent* event) {
  if (!onTap_ || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  pressed_ = true;
  update();
}

void StatCard::mouseReleaseEvent(QMouseEvent* event) {
  if (!onTap_ || !pressed_) return QWidget::mouseReleaseEvent(event);
  pressed_ = false;
  update();
  if (rect().contains(event->position().toPoint())) onTap_();
}
