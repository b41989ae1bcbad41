#include "documents/jpeg_image.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

QByteArray encodeJpeg(const QImage& image, int quality) {
  if (image.isNull()) return {};
  // JPEG keeps no transparency: what is see-through shows as the paper it is printed on.
  QImage opaque = image;
  if (image.hasAlphaChannel()) {
    opaque = QImage(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpg");
  writer.setQuality(quality);
  if (!writer.write(opaque)) return {};
  return bytes;
}

bool writeFileReplacing(const QString& path, const QByteArray& bytes) {
  if (path.isEmpty() || bytes.isEmpty()) return false;
  // Written beside the target and moved over it: a failed write leaves the old file whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}
