#pragma once

// Keyboard rules of painted controls (tiles and cards drawn in paintEvent): the same focus ring
// the theme's style sheets draw around a focused button, and the keys that press a control.

#include <QRectF>

class QKeyEvent;
class QPainter;

// A ring of the theme's focus colour and width just inside `box`, with corner radius `radius`.
void paintFocusRing(QPainter& painter, const QRectF& box, double radius);
// Enter or Return (the keypad's too) without another modifier.
bool isEnterKey(const QKeyEvent* event);
// Enter, Return and Space press a focused control.
bool isPressKey(const QKeyEvent* event);
