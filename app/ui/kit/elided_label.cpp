/*
 * Draws its own text in place of QLabel's painting: the label keeps the whole text, and shownText
 * cuts it to the current width whenever asked. updateTooltip notes the text and width it worked
 * with, and paintEvent compares them to catch changes that came another way.
 */
#include "ui/kit/elided_label.h"

#include <QPainter>
#include <QTextOption>

ElidedLabel::ElidedLabel(QWidget* parent) : ElidedLabel(QString(), parent) {}

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setTextFormat(Qt::PlainText);
  updateTooltip();
}

void ElidedLabel::setText(const QString& text) {
  // The same text again (a page refreshing its header after every write) changes nothing: the
  // tooltip is measured only when the text or the width moves.
  if (text == this->text() && tooltipFor_ == text) return;
  QLabel::setText(text);
  updateTooltip();
}

QString ElidedLabel::shownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidedLabel::paintEvent(QPaintEvent*) {
  if (tooltipFor_ != text() || tooltipWidth_ != contentsRect().width()) updateTooltip();
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  const bool rtl = text().isRightToLeft();
  // AlignAbsolute keeps left and right literal; without it Qt mirrors the alignment for
  // right-to-left text, and an Urdu name would land on the left.
  QTextOption option(Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft));
  option.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
  option.setWrapMode(QTextOption::NoWrap);
  painter.drawText(QRectF(contentsRect()), shownText(), option);
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  updateTooltip();
}

void ElidedLabel::updateTooltip() {
  tooltipFor_ = text();
  tooltipWidth_ = contentsRect().width();
  setAccessibleName(text());
  setToolTip(shownText() == text() ? QString() : text());
}
