#include "ui/shell/first_frame.h"

#include "async/signal_awaiter.h"
#include "ui/shell/first_frame_watch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

FirstFrameWatch::FirstFrameWatch(QWidget* widget) : QObject(widget), widget_(widget) {
  // Every widget of the window: the ones a page covers are not painted at all.
  QCoreApplication::instance()->installEventFilter(this);
}

bool FirstFrameWatch::widgetOnScreen() const {
  const QWindow* handle = widget_->window()->windowHandle();
  return widget_->isVisible() && handle != nullptr && handle->isExposed();
}

bool FirstFrameWatch::eventFilter(QObject* watched, QEvent* event) {
  // Seen before the paint itself: the awaiting task resumes from a posted event, after it.
  if (event->type() == QEvent::Paint && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == widget_->window() && widgetOnScreen())
    emit painted();
  return false;
}

Task<> firstFrameOnScreen(QWidget* widget) {
  auto* watch = new FirstFrameWatch(widget);
  // Already on screen: its next paint is the one to wait for.
  if (watch->widgetOnScreen()) widget->window()->update();
  co_await awaitSignal(watch, &FirstFrameWatch::painted, widget);
  watch->deleteLater();
}
