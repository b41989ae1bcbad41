/*
 * Paints the whole panel by hand from the widget's current size, so the circle, arrow and text
 * have no child widgets. The mouse and key handlers share two members with the painter: pressed_,
 * which selects the darker surface, and onTap_, the action to run. A mouse click takes two steps,
 * a press that sets pressed_ and a release that clears it and runs the action if the pointer is
 * still inside; a key runs the action at once and leaves pressed_ alone.
 */
#include "ui/home/retail_sale_box.h"

#include "ui/kit/icons.h"
#include "ui/kit/home_texts.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_contrast.h"
#include "ui/kit/focus_ring.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

RetailSaleBox::RetailSaleBox(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("retailSaleBox"));
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleName(HomeTexts::kAddSale);
  setFocusPolicy(Qt::StrongFocus);
}

void RetailSaleBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF panel = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath outline;
  outline.addRoundedRect(panel, theme_metrics::kRadiusButton, theme_metrics::kRadiusButton);
  const QColor surface(pressed_ ? theme_colors::kGreen100 : theme_colors::kGreen50);
  painter.fillPath(outline, surface);
  painter.setPen(QPen(QColor(theme_colors::kGreen300), 1.5));
  painter.drawPath(outline);
  if (hasFocus()) paintFocusRing(painter, panel, theme_metrics::kRadiusButton);

  // Both text colours are worked out against the surface chosen above, so they follow the change
  // of background while the box is pressed.
  const QColor darkGreen = readableText(QColor(theme_colors::kGreen800), surface, kLargeTextContrast);
  const QRectF circle(20, (height() - 56) / 2.0, 56, 56);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(theme_colors::kGreen));
  painter.drawEllipse(circle);
  Icons::paint(painter, QStringLiteral("point_of_sale"), circle.adjusted(14, 14, -14, -14), Qt::white);

  const QRectF arrow(width() - 20 - 24, (height() - 24) / 2.0, 24, 24);
  Icons::paint(painter, QStringLiteral("arrow_forward"), arrow, darkGreen);

  const double left = circle.right() + 16;
  // At a width of 360 the circle ends at 76, so the text starts at 92; the arrow starts at 316,
  // which leaves 316 - 12 - 92 = 212. The minimum width is 0, so without the clamp a narrow box
  // would give a negative width.
  const double textWidth = std::max(0.0, arrow.left() - 12 - left);
  QFont title = font();
  title.setPixelSize(theme_metrics::kTextTitle);
  title.setBold(true);
  painter.setFont(title);
  painter.setPen(darkGreen);
  // The title fills the 26 pixels above the middle and the hint starts 2 below it: at a height of
  // 96 they take 22 to 48 and 50 to 70.
  painter.drawText(QRectF(left, height() / 2.0 - 26, textWidth, 26), Qt::AlignLeft | Qt::AlignVCenter,
                   HomeTexts::kAddSale);
  QFont hint = font();
  hint.setPixelSize(theme_metrics::kTextLabel);
  painter.setFont(hint);
  painter.setPen(readableText(QColor(theme_colors::kHintText), surface));
  painter.drawText(QRectF(left, height() / 2.0 + 2, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(hint).elidedText(HomeTexts::kAddSaleHint, Qt::ElideRight, int(textWidth)));
}

void RetailSaleBox::mousePressEvent(QMouseEvent* event) {
  // Other buttons go to QWidget, which ignores the press so that the parent can have it, and
  // pressed_ stays as it was.
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  pressed_ = true;
  update();
}

void RetailSaleBox::keyPressEvent(QKeyEvent* event) {
  if (isPressKey(event) && onTap_) {
    onTap_();
    return;
  }
  QWidget::keyPressEvent(event);
}

void RetailSaleBox::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_) return QWidget::mouseReleaseEvent(event);
  pressed_ = false;
  update();
  // Letting go outside the box cancels the click. The action comes last, after the pressed look is
  // cleared, because it may open another page.
  if (rect().contains(event->position().toPoint()) && onTap_) onTap_();
}
