#include "ui/kit/fade.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QWidget>

namespace fade {
namespace {
const char* const kAnimationName = "merovane-fade";

QPropertyAnimation* runningFade(QWidget* widget) {
  return widget->findChild<QPropertyAnimation*>(QLatin1String(kAnimationName), Qt::FindDirectChildrenOnly);
}
}  // namespace

void start(QWidget* widget, double from, double to, std::chrono::milliseconds duration,
           std::function<void()> finished) {
  finish(widget);
  if (duration.count() <= 0) {
    if (finished) finished();
    return;
  }
  auto* effect = new QGraphicsOpacityEffect(widget);
  effect->setOpacity(from);
  widget->setGraphicsEffect(effect);
  auto* animation = new QPropertyAnimation(effect, "opacity", widget);
  animation->setObjectName(QLatin1String(kAnimationName));
  animation->setDuration(int(duration.count()));
  animation->setStartValue(from);
  animation->setEndValue(to);
  QObject::connect(animation, &QPropertyAnimation::finished, widget,
                   [widget, animation, finished = std::move(finished)] {
                     // Renamed first so that a fade started from `finished` does not find this one.
                     animation->setObjectName(QString());
                     animation->deleteLater();
                     // Drawing through the effect costs a pixmap per frame: drop it once still.
                     widget->setGraphicsEffect(nullptr);
                     if (finished) finished();
                   });
  animation->start();
}

void finish(QWidget* widget) {
  QPropertyAnimation* animation = runningFade(widget);
  if (animation == nullptr) return;
  animation->setCurrentTime(animation->totalDuration());  // reaches the end: emits finished
}

}  // namespace fade
