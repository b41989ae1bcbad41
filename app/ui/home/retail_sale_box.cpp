#include "ui/home/retail_sale_box.h"

#include "ui/home/home_colours.h"
#include "ui/shell/shell_icons.h"
#include "ui/shell/home_texts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

RetailSaleBox::RetailSaleBox(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("retailSaleBox"));
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleName(HomeTexts::kAddSale);
}

void RetailSaleBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF panel = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath outline;
  outline.addRoundedRect(panel, 16, 16);
  painter.fillPath(outline, pressed_ ? QColor(home_colours::kGreen100) : QColor(home_colours::kGreen50));
  painter.setPen(QPen(QColor(home_colours::kGreen300), 1.5));
  painter.drawPath(outline);

  const QColor darkGreen(home_colours::kGreen800);
  const QRectF circle(20, (height() - 56) / 2.0, 56, 56);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(home_colours::kGreen));
  painter.drawEllipse(circle);
  ShellIcons::paint(painter, QStringLiteral("point_of_sale"), circle.adjusted(14, 14, -14, -14), Qt::white);

  const QRectF arrow(width() - 20 - 24, (height() - 24) / 2.0, 24, 24);
  ShellIcons::paint(painter, QStringLiteral("arrow_forward"), arrow, darkGreen);

  const double left = circle.right() + 16;
  const double textWidth = std::max(0.0, arrow.left() - 12 - left);
  QFont title = font();
  title.setPixelSize(20);
  title.setBold(true);
  painter.setFont(title);
  painter.setPen(darkGreen);
  painter.drawText(QRectF(left, height() / 2.0 - 26, textWidth, 26), Qt::AlignLeft | Qt::AlignVCenter,
                   HomeTexts::kAddSale);
  QFont hint = font();
  hint.setPixelSize(13);
  painter.setFont(hint);
  painter.setPen(QColor(home_colours::kGrey600));
  painter.drawText(QRectF(left, height() / 2.0 + 2, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(hint).elidedText(HomeTexts::kAddSaleHint, Qt::ElideRight, int(textWidth)));
}

void RetailSaleBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  pressed_ = true;
  update();
}

void RetailSaleBox::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_) return QWidget::mouseReleaseEvent(event);
  pressed_ = false;
  update();
  if (rect().contains(event->position().toPoint()) && onTap_) onTap_();
}
