#pragma once

// The pieces a RowPainter draws a folded card with, so that a painted row looks as the card
// widget it stands for: fonts at the theme's sizes, the card's rounded surface (with the focus
// ring of the row the keyboard stands on) and an action's icon with its hover shade and keyboard
// ring. Icons are made once per name, colour and size (PaintedIcons); texts are drawn through
// PaintedTexts, which keeps them laid out.

#include "ui/kit/row_painter.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QRect>
#include <QString>

class QPainter;

namespace PaintedRowParts {

// `base` at `pixels` and `weight`.
QFont sizedFont(const QFont& base, int pixels, int weight);
int textHeight(const QFont& font);
// The card's surface tinted by `tint` when it is valid, as EditorCard paints it, with the focus
// ring when `focused`.
void paintCardSurface(QPainter& painter, const QRect& rect, const QColor& tint, bool focused);
// An action's hover shade and keyboard ring, then its icon of `iconSize` in the middle.
void paintActionIcon(QPainter& painter, const PaintedAction& action, int iconSize, bool hovered, bool keyed);

}  // namespace PaintedRowParts

// The icons of painted rows, made once per name, colour and size: a list paints the same few
// icons on every row.
class PaintedIcons {
public:
  const QIcon& of(const QString& name, QRgb colour, int size) const;

private:
  mutable QHash<QString, QIcon> icons_;
};
