#pragma once

// Pixmaps that are slow to draw and drawn again and again alike, such as the antialiased rounded
// outline of every card in a list: each is drawn once per key and size and then only copied. They
// are kept in Qt's own pixmap cache, so every list of the window shares them and the cache's limit
// bounds them.

#include <QPixmap>
#include <QString>

#include <functional>

class QPainter;

// The pixmap of `size` (logical pixels, at `pixelRatio`) that `draw` paints into a transparent
// pixmap, drawn only when no pixmap of `key` at this size is kept. `key` must tell apart
// everything `draw` depends on.
QPixmap cachedPixmap(const QString& key, QSize size, qreal pixelRatio, const std::function<void(QPainter&)>& draw);
