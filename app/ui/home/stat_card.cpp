/*
 * Keeps the figure as ready text and paints it with measures taken from one table, so that the
 * fixed height and the painted layout agree. setFigure, setCompact and setOnTap store what
 * paintEvent later reads, and each asks only for the refresh its change needs. Whether onTap_ is
 * set decides the rest: the cursor, the focus, the hover and pressed surfaces, and whether mouse
 * and key events are handled here or passed on to QWidget.
 */
#include "ui/home/stat_card.h"

#include "base/formatting.h"
#include "ui/home/fitted_text.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_contrast.h"
#include "ui/kit/focus_ring.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// Measures in pixels, read by both heightFor and paintEvent; a part added to the painted card must
// be counted in the height too.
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

// Two paddings, the icon row, the gap and a value line of 1.2 times its font size. Compact: 20 +
// 26 + 8 + 19.2 = 73.2, rounded up to 74, plus 2 makes 76; the normal card comes to 89. The last 2
// pixels are the 0.5 above and 1.5 below by which paintEvent insets the card.
int heightFor(bool compact) {
  const CardSizes s = sizesFor(compact);
  return int(std::ceil(s.padding * 2 + s.iconBox + s.rowGap + s.valuePx * 1.2)) + 2;
}

}  // namespace

StatCard::StatCard(QWidget* parent) : QWidget(parent) {
  // The width comes from the layout alone, whatever sizeHint says, while the height is held to the
  // hint.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // Makes Qt repaint the card when the pointer enters or leaves, which the hover surface in
  // paintEvent depends on.
  setAttribute(Qt::WA_Hover);
}

void StatCard::setFigure(const QColor& colour, const QString& icon, const QString& label, double value) {
  const QString text = formatAmount(value);
  // Compares the formatted text and not the number, so a change too small to show causes no
  // repaint.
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
  // The height depends on the compact flag, so the layout has to ask for the size hints again; a
  // repaint alone would keep the old height.
  updateGeometry();
  update();
}

void StatCard::setOnTap(std::function<void()> onTap) {
  onTap_ = std::move(onTap);
  setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
  // A card that opens something is a control: Tab reaches it and Enter or Space presses it.
  setFocusPolicy(onTap_ ? Qt::StrongFocus : Qt::NoFocus);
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
  using namespace theme_colors;
  outline.addRoundedRect(card, theme_metrics::kRadiusCard, theme_metrics::kRadiusCard);
  painter.fillPath(outline.translated(0, 1), QColor::fromRgba(kCardShadow));
  // The surface is settled before any text is drawn, because the label and the amount both take
  // their contrast from it. Pressed wins over hover, and a card without an action keeps the plain
  // surface.
  QColor surface(kSurface);
  if (onTap_ && pressed_) surface = QColor(kPressedSurface);
  else if (onTap_ && underMouse()) surface = QColor(kHoverSurface);
  painter.fillPath(outline, surface);
  painter.setPen(QPen(QColor::fromRgba(kCardEdge), 1));
  painter.drawPath(outline);
  if (hasFocus()) paintFocusRing(painter, card, theme_metrics::kRadiusCard);

  const QRectF inner = card.adjusted(s.padding, s.padding, -s.padding, -s.padding);
  QColor tint = colour_;
  tint.setAlphaF(0.12);
  const QRectF iconBox(inner.left(), inner.top(), s.iconBox, s.iconBox);
  QPainterPath box;
  box.addRoundedRect(iconBox, theme_metrics::kRadiusMedium, theme_metrics::kRadiusMedium);
  painter.fillPath(box, tint);
  // Centres the icon in its box: (30 - 17) / 2 = 6.5 on each side, or 5.5 when compact.
  const double iconInset = (s.iconBox - s.icon) / 2;
  Icons::paint(painter, icon_, iconBox.adjusted(iconInset, iconInset, -iconInset, -iconInset), colour_);

  QFont labelFont = font();
  labelFont.setPixelSize(s.labelPx);
  labelFont.setWeight(QFont::Medium);
  const QFontMetrics labelMetrics(labelFont);
  // The label gets what is left of the icon row. A normal card 240 wide has its inner area from 13
  // to 227 and the icon box ending at 43, so the label starts at 51 and is 176 wide before it is
  // elided.
  const QRectF labelBox(iconBox.right() + s.gap, inner.top(), inner.right() - iconBox.right() - s.gap, s.iconBox);
  painter.setFont(labelFont);
  painter.setPen(readableText(QColor(kHintText), surface));
  painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter,
                   labelMetrics.elidedText(label_, Qt::ElideRight, int(labelBox.width())));

  QFont valueFont = font();
  valueFont.setPixelSize(s.valuePx);
  valueFont.setWeight(QFont::DemiBold);
  const QRectF valueBox(inner.left(), iconBox.bottom() + s.rowGap, inner.width(), s.valuePx * 1.2);
  // The figure keeps the card's hue, darkened where the hue alone is too light to read.
  drawFittedText(painter, valueBox, valueText_, valueFont, figureColour(surface), Qt::AlignLeft);
}

QColor StatCard::figureColour(const QColor& surface) const {
  // The compact amount is only 16 pixels high, so it is held to the contrast for body text; the 19
  // pixel one counts as large text.
  return readableText(colour_, surface, compact_ ? kBodyTextContrast : kLargeTextContrast);
}

void StatCard::keyPressEvent(QKeyEvent* event) {
  if (onTap_ && isPressKey(event)) {
    onTap_();
    return;
  }
  QWidget::keyPressEvent(event);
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
  // The action is the last step, so nothing here touches the card after it has run.
  if (rect().contains(event->position().toPoint())) onTap_();
}
