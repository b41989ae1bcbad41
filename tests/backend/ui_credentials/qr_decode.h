#pragma once

// Reads a QR code back from a picture with zbar, as a scanning device would.

#include <QImage>
#include <QString>
#include <zbar.h>

#include <algorithm>
#include <optional>
#include <vector>

// The text of the first QR code found in `image`, or none.
inline std::optional<QString> decodeQrCode(const QImage& image) {
  // zbar's C interface, which its C++ header puts in a namespace.
  using namespace zbar;
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  const int width = grey.width(), height = grey.height();
  std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height));
  for (int y = 0; y < height; ++y)
    std::copy_n(grey.constScanLine(y), width, pixels.begin() + std::ptrdiff_t(y) * width);
  zbar_image_scanner_t* scanner = zbar_image_scanner_create();
  zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
  zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
  zbar_image_t* picture = zbar_image_create();
  zbar_image_set_format(picture, zbar_fourcc('Y', '8', '0', '0'));
  zbar_image_set_size(picture, unsigned(width), unsigned(height));
  zbar_image_set_data(picture, pixels.data(), pixels.size(), nullptr);
  std::optional<QString> text;
  if (zbar_scan_image(scanner, picture) > 0) {
    const zbar_symbol_t* symbol = zbar_image_first_symbol(picture);
    text = QString::fromUtf8(zbar_symbol_get_data(symbol), int(zbar_symbol_get_data_length(symbol)));
  }
  zbar_image_destroy(picture);
  zbar_image_scanner_destroy(scanner);
  return text;
}
