#pragma once

// The application's one icon table: every icon a screen shows is drawn from the Material icon font
// compiled into the application, so it looks the same on every desktop and at every scale. Names
// are the icon set's own ("history", "cloud_off"); an "_outlined" suffix, as the module catalogue
// names its icons, picks the same glyph.

#include <QColor>
#include <QIcon>
#include <QString>

class QPainter;
class QRectF;

namespace Icons {
// The icon font's family (registered on first use).
QString family();
// The glyph of `name`; empty for a name the table does not hold.
QString glyph(const QString& name);
// The icon drawn in `colour` at `size` logical pixels.
QIcon icon(const QString& name, const QColor& colour, int size = 24);
// Draws the icon to fill `box`.
void paint(QPainter& painter, const QString& name, const QRectF& box, const QColor& colour);
}  // namespace Icons
