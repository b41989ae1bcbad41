#pragma once

// The few symbols of the access screens, painted as vector shapes so they look the same on every
// desktop and at every scale (no icon theme is assumed).

#include <QColor>
#include <QIcon>

namespace AccessSymbols {

// A circle crossed by a diagonal bar.
QIcon blocked(const QColor& color);
// A padlock, shut or open.
QIcon lock(const QColor& color);
QIcon openLock(const QColor& color);
// An eye; `crossed` strikes it through (the text is shown and can be hidden again).
QIcon eye(const QColor& color, bool crossed);
// An arrow pointing left: back.
QIcon arrowBack(const QColor& color);
// A circle with an "i" or an "!".
QIcon info(const QColor& color);
QIcon error(const QColor& color);

}  // namespace AccessSymbols
