/*
 * Drives a dialog's panel from an event filter on the dialog: show starts the slide in, resize
 * lays the panel out again, paint draws the backdrop, and a left press and release beside the
 * panel emits backdropClicked. Both slides share one animation that moves the panel's x, so
 * starting one replaces the other. The panel is cut by a mask, and the dialog paints the same
 * outline beneath it.
 */
#include "ui/kit/side_panel.h"

#include "ui/kit/theme_colors.h"

#include <QDialog>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

constexpr int kPanelRadius = 16;
constexpr std::chrono::milliseconds kSlide(260);
constexpr QRgb kPanelScrim = theme_colors::kSidePanelScrim;

// The panel's outline: its left corners rounded.
QPainterPath panelShape(const QRectF& rect) {
  const qreal r = kPanelRadius;
  QPainterPath path;
  path.moveTo(rect.right(), rect.top());
  path.lineTo(rect.left() + r, rect.top());
  // Angles run counter-clockwise from three o'clock: this arc goes from the top (90) to the left
  // (180), the lower one from 180 to the bottom (270).
  path.arcTo(QRectF(rect.left(), rect.top(), 2 * r, 2 * r), 90, 90);
  path.lineTo(rect.left(), rect.bottom() - r);
  path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * r, 2 * r, 2 * r), 180, 90);
  path.lineTo(rect.right(), rect.bottom());
  path.closeSubpath();
  return path;
}

}  // namespace

SidePanel::SidePanel(QDialog& dialog, QWidget& panel, std::function<int(int)> widthFor, UiMotion motion)
    : QObject(&dialog),
      dialog_(dialog),
      panel_(panel),
      widthFor_(std::move(widthFor)),
      motion_(motion),
      animation_(new QVariantAnimation(this)) {
  // Without it the half-transparent scrim would have no window behind it to show through.
  dialog_.setAttribute(Qt::WA_TranslucentBackground);
  animation_->setEasingCurve(QEasingCurve::OutCubic);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& x) {
    panel_.move(x.toInt(), 0);
    // The rounded edge under the panel's cut corners moves with it.
    dialog_.update();
  });
  dialog_.installEventFilter(this);
  layOut();
}

QColor SidePanel::scrim() { return QColor::fromRgba(kPanelScrim); }

QRect SidePanel::restingGeometry() const {
  // Never wider than the dialog: at a dialog width of 600, a wanted 800 becomes 600 and the panel
  // starts at x 0.
  const int width = std::min(widthFor_(dialog_.width()), dialog_.width());
  return {dialog_.width() - width, 0, width, dialog_.height()};
}

bool SidePanel::isSliding() const { return animation_->state() == QAbstractAnimation::Running; }

void SidePanel::layOut() {
  const QRect rest = restingGeometry();
  panel_.resize(rest.size());
  // The children are cut at the rounded corners; the smooth edge is drawn beneath them.
  panel_.setMask(QRegion(panelShape(QRectF(QPointF(0, 0), QSizeF(rest.size()))).toFillPolygon().toPolygon()));
  if (isSliding()) animation_->setEndValue(animation_->endValue().toInt() > rest.x() ? dialog_.width() : rest.x());
  else panel_.move(rest.topLeft());
}

void SidePanel::slide(int toX, std::function<void()> finished) {
  animation_->stop();
  // Drops the callback of an earlier slide, so that an interrupted slide out does not call its
  // `done` when this one ends.
  disconnect(finished_);
  const std::chrono::milliseconds duration = motion_.duration(kSlide);
  if (duration.count() <= 0) {
    panel_.move(toX, 0);
    dialog_.update();
    // With no duration the callback runs before slide returns, so a caller of slideOut must be
    // ready for `done` within the call.
    if (finished) finished();
    return;
  }
  // Starts where the panel stands now, so a slide that replaces a running one turns around without
  // a jump.
  animation_->setStartValue(panel_.x());
  animation_->setEndValue(toX);
  animation_->setDuration(int(duration.count()));
  if (finished) finished_ = connect(animation_, &QVariantAnimation::finished, this, std::move(finished));
  animation_->start();
}

void SidePanel::slideOut(std::function<void()> done) { slide(dialog_.width(), std::move(done)); }

void SidePanel::paintBackdrop() {
  QPainter painter(&dialog_);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(dialog_.rect(), scrim());
  // A mask cuts whole pixels; this antialiased shape in the surface colour softens the steps at
  // the corners.
  painter.fillPath(panelShape(QRectF(panel_.geometry())), QColor::fromRgb(theme_colors::kSurface));
}

bool SidePanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &dialog_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Resize:
      layOut();
      break;
    case QEvent::Show:
      // In from the right edge.
      layOut();
      // layOut has just put the panel at rest, so it is moved out of sight first to give the slide
      // its starting point.
      panel_.move(dialog_.width(), 0);
      slide(restingGeometry().x(), nullptr);
      break;
    case QEvent::Paint:
      paintBackdrop();
      // Ends the event here, so the dialog's own painting does not run over the backdrop.
      return true;
    case QEvent::MouseButtonPress: {
      const auto* press = static_cast<QMouseEvent*>(event);
      // Mouse events the panel leaves unaccepted reach the dialog too, hence the check of the
      // position. Press and release must both fall beside the panel: a drag that starts in it and
      // ends on the dimmed part, as when selecting text, does not count.
      pressedBeside_ = press->button() == Qt::LeftButton && !panel_.geometry().contains(press->position().toPoint());
      break;
    }
    case QEvent::MouseButtonRelease: {
      const auto* release = static_cast<QMouseEvent*>(event);
      const bool beside = pressedBeside_ && !panel_.geometry().contains(release->position().toPoint());
      pressedBeside_ = false;
      if (beside) {
        emit backdropClicked();
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
