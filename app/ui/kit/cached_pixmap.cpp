/*
 * Draws a pixmap once per key, size and pixel ratio, then hands out copies from Qt's cache.
 */
#include "ui/kit/cached_pixmap.h"

#include <QPainter>
#include <QPixmapCache>

QPixmap cachedPixmap(const QString& key, QSize size, qreal pixelRatio, const std::function<void(QPainter&)>& draw) {
  const QString fullKey =
      QStringLiteral("merovane|") + key + QStringLiteral("|%1x%2@%3").arg(size.width()).arg(size.height()).arg(pixelRatio);
  QPixmap made;
  if (QPixmapCache::find(fullKey, &made)) return made;
  // A 10x10 size at ratio 1.5 becomes 15x15 device pixels, while `draw` keeps working in logical
  // ones.
  made = QPixmap((QSizeF(size) * pixelRatio).toSize());
  made.setDevicePixelRatio(pixelRatio);
  made.fill(Qt::transparent);
  {
    QPainter painter(&made);
    draw(painter);
  }
  QPixmapCache::insert(fullKey, made);
  return made;
}
