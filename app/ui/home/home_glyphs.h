#pragma once

// The home body's icons, drawn from the same Material icon font as the shell's. Names are the icon
// set's own ("shopping_cart", "trending_up").

#include <QColor>
#include <QString>

class QPainter;
class QRectF;

namespace HomeGlyphs {
// The glyph of `name`; empty for a name the home body does not use.
QString glyph(const QString& name);
// Draws the icon to fill `box`.
void paint(QPainter& painter, const QString& name, const QRectF& box, const QColor& colour);
}  // namespace HomeGlyphs
