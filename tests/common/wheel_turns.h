#pragma once

// Turning the mouse wheel over a widget as the window system delivers it: a spontaneous wheel
// event to the widget under the pointer, which the application gives focus by and passes on to
// the parents while nobody takes it. Also the value a drop-down or spin box shows, to see whether
// a turn changed it.

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

// One notch of the wheel (up when `notches` is positive) with the pointer at `at` in `widget`.
inline void turnWheel(QWidget* widget, QPoint at, int notches) {
  QWidget* target = widget->childAt(at);
  if (!target) target = widget;
  const QPointF local = target->mapFrom(widget, QPointF(at));
  QWheelEvent turn(local, target->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&turn);
  QApplication::instance()->notify(target, &turn);
  QApplication::processEvents();
}

// What a box shows: a drop-down's chosen entry, a spin box's text.
inline QString boxValue(const QWidget* box) {
  if (const auto* combo = qobject_cast<const QComboBox*>(box))
    return QString::number(combo->currentIndex()) + QLatin1Char(' ') + combo->currentText();
  if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(box)) return spin->text();
  return QString();
}
