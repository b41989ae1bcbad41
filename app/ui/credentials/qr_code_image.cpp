#include "ui/credentials/qr_code_image.h"

#include <QPainter>
#include <memory>
#include <qrencode.h>

namespace {
constexpr int kQuietZoneModules = 4;
}  // namespace

QImage qrCodeImage(const QString& text, int size) {
  const QByteArray bytes = text.toUtf8();
  if (bytes.isEmpty() || size <= 0) return QImage();
  // Eight-bit mode keeps the text exactly as given; version 0 lets the library pick the smallest.
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0, QR_ECLEVEL_L),
      &QRcode_free);
  if (!code) return QImage();
  const int modules = code->width + 2 * kQuietZoneModules;
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  const double scale = double(size) / modules;
  for (int y = 0; y < code->width; ++y) {
    for (int x = 0; x < code->width; ++x) {
      if ((code->data[y * code->width + x] & 1) == 0) continue;
      // Edges rounded to whole pixels so neighbouring modules meet without seams.
      const int left = int((x + kQuietZoneModules) * scale);
      const int top = int((y + kQuietZoneModules) * scale);
      const int right = int((x + kQuietZoneModules + 1) * scale);
      const int bottom = int((y + kQuietZoneModules + 1) * scale);
      painter.drawRect(left, top, right - left, bottom - top);
    }
  }
  return image;
}
