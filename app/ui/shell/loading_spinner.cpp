/*
 * Paints a three-quarter arc at an angle that a timer advances, with the timer running only
 * between show and hide events.
 */
#include "ui/shell/loading_spinner.h"

#include <QPainter>
#include <QTimer>

LoadingSpinner::LoadingSpinner(int diameter, double stroke, const QColor& colour, bool animated, QWidget* parent)
    : QWidget(parent), diameter_(diameter), stroke_(stroke), colour_(colour) {
  setFixedSize(diameter, diameter);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (animated) {
    timer_ = new QTimer(this);
    timer_->setInterval(16);
    connect(timer_, &QTimer::timeout, this, [this] {
      // At 6 degrees per 16 ms tick, 60 ticks make a full turn in about a second.
      angle_ = (angle_ + 6) % 360;
      update();
    });
  }
}

void LoadingSpinner::showEvent(QShowEvent*) {
  if (timer_) timer_->start();
}

void LoadingSpinner::hideEvent(QHideEvent*) {
  if (timer_) timer_->stop();
}

void LoadingSpinner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(colour_, stroke_);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  const double inset = stroke_ / 2;
  const QRectF circle = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  // Angles are in sixteenths of a degree and grow counter-clockwise, so the minus sign turns the
  // arc clockwise.
  painter.drawArc(circle, -angle_ * 16, 270 * 16);
}
