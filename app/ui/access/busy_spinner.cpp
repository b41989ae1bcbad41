/*
 * Draws a three-quarter arc that a timer turns in steps, and can place it centred inside a button.
 * Showing the widget starts the timer and hiding it stops it, so callers steer the animation
 * through visibility alone.
 */
#include "ui/access/busy_spinner.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>

namespace {

// Keeps a spinner centred in its button whatever size the button takes.
class CentreInParent final : public QObject {
public:
  // The filter is a child of the spinner, so it is deleted together with the widget it moves.
  CentreInParent(QWidget* child, QWidget* parent) : QObject(child), child_(child) { parent->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
      const QWidget* parent = static_cast<QWidget*>(watched);
      child_->move((parent->width() - child_->width()) / 2, (parent->height() - child_->height()) / 2);
    }
    // The event is only observed; returning true would keep it from the button itself.
    return false;
  }

private:
  QWidget* child_;
};

}  // namespace

BusySpinner::BusySpinner(const QColor& color, int diameter, QWidget* parent) : QWidget(parent), color_(color) {
  setFixedSize(diameter, diameter);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  turn_.setInterval(80);
  connect(&turn_, &QTimer::timeout, this, [this] {
    // Twelve steps of 30 degrees at 80 ms make one turn in 960 ms.
    angle_ = (angle_ + 30) % 360;
    update();
  });
}

BusySpinner* BusySpinner::insideButton(QAbstractButton* button, const QColor& color) {
  auto* spinner = new BusySpinner(color, 18, button);
  new CentreInParent(spinner, button);
  spinner->hide();
  return spinner;
}

void BusySpinner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double pen = std::max(2.0, width() / 9.0);
  painter.setPen(QPen(color_, pen, Qt::SolidLine, Qt::RoundCap));
  // The inset keeps the stroke inside the widget: at diameter 18 the pen is 2 and the circle 14
  // wide.
  const QRectF circle = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
  // Qt takes sixteenths of a degree, counter-clockwise, so the negated start turns the arc
  // clockwise.
  painter.drawArc(circle, -angle_ * 16, 270 * 16);
}

void BusySpinner::showEvent(QShowEvent* event) {
  turn_.start();
  QWidget::showEvent(event);
}

void BusySpinner::hideEvent(QHideEvent* event) {
  turn_.stop();
  QWidget::hideEvent(event);
}
