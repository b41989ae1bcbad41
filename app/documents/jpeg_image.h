#pragma once

// The JPEG form every receipt and out pass is saved in: baseline, quality 90, every colour
// component at full resolution (no chroma subsampling), no transparency (a
// transparent pixel is laid on white first).

#include <QByteArray>
#include <QImage>
#include <QString>

inline constexpr int kJpegQuality = 90;

// The JPEG bytes of `image`; empty when it cannot be encoded (a null image).
QByteArray encodeJpeg(const QImage& image, int quality = kJpegQuality);
// Writes `bytes` to `path` whole, replacing any file there, or leaves it untouched; says which.
bool writeFileReplacing(const QString& path, const QByteArray& bytes);
